// Measures the page in headless Chromium (SwiftShader): what it fetches (gzipped), the first
// frame after navigation, and the frame of play beside the desktop program's offscreen frame in
// the same run. Prints a table; the goals are in docs/performance.md.
//   node web/bench/page.bench.js    (after ./run web-build and the native build)
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const game = require('../tests/support/game.js');

const ROOT = path.join(__dirname, '..', '..');
const NATIVE = process.env.GLASSFALL_NATIVE || path.join(ROOT, 'build', 'glassfall');
const LOADS = 5;
const PLAY_SECONDS = 6;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Every file the page fetched (each once), gzipped as the server sends it to a browser that takes
// gzip: the build's .gz copy, or zlib's best where the build wrote none.
function fetchedBytes(urls, origin) {
  const rows = [];
  const names = new Set(urls.filter((url) => url.startsWith(origin))
    .map((url) => new URL(url).pathname.replace(/^\//, '') || 'index.html'));
  for (const name of names) {
    const file = path.join(game.DIST, name);
    const body = fs.readFileSync(file);
    const gzipped = fs.existsSync(`${file}.gz`) ? fs.statSync(`${file}.gz`).size
      : zlib.gzipSync(body, { level: 9 }).length;
    rows.push({ name, bytes: body.length, gzipped });
  }
  return rows;
}

// The CPU time Chromium's GPU process has spent so far, in ms (it runs SwiftShader's drawing).
async function gpuProcessCpuMs(browserCdp) {
  const { processInfo } = await browserCdp.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'GPU').reduce((sum, p) => sum + p.cpuTime * 1000, 0);
}

// Lines to load the page over (first visit, nothing kept): bytes a second down and up, round trip.
const LINES = [
  { name: 'a 9 Mbit/s line, 60 ms round trip', down: 9e6 / 8, up: 1.5e6 / 8, latency: 60 },
  { name: 'a 1.6 Mbit/s line, 150 ms round trip', down: 1.6e6 / 8, up: 0.75e6 / 8, latency: 150 },
];

// Navigation to the first frame over `line`, with the bytes that came over the wire.
async function firstFrameOver(session, line) {
  const context = await session.browser.newContext(game.PHONE);
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, downloadThroughput: line.down, uploadThroughput: line.up, latency: line.latency,
    });
    let wire = 0;
    cdp.on('Network.loadingFinished', (event) => {
      wire += event.encodedDataLength;
    });
    await page.goto(session.url);
    await page.waitForFunction(() => performance.getEntriesByName('glassfall-first-frame').length > 0, null, { timeout: 120000 });
    const ms = await page.evaluate(() => performance.getEntriesByName('glassfall-first-frame')[0].startTime);
    return { ms, wire };
  } finally {
    await context.close();
  }
}

// Frame statistics of the stage-1 match with five enemies walking, on `profile`.
async function playFrames(session, profile, browserCdp, query = '') {
  const { context, page } = await game.openGame(session, profile, { query: '?test&frameStats' + query });
  try {
    await game.reachHome(page);
    const size = page.viewportSize();
    await game.press(page, { x: size.width / 2, y: size.height * 0.7 }, { touch: profile.hasTouch });
    const playing = await game.waitForEvent(page, 'enemy', { state: 'MovingPath' });
    const gpuBefore = await gpuProcessCpuMs(browserCdp);
    const intervals = await page.evaluate((seconds) => new Promise((resolve) => {
      const gaps = [];
      let last = null;
      const end = performance.now() + seconds * 1000;
      const step = (now) => {
        if (last !== null) {
          gaps.push(now - last);
        }
        last = now;
        if (now < end) {
          requestAnimationFrame(step);
        } else {
          resolve(gaps);
        }
      };
      requestAnimationFrame(step);
    }), PLAY_SECONDS);
    const gpuMs = (await gpuProcessCpuMs(browserCdp)) - gpuBefore;
    const buffer = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    const stats = (await game.trace(page)).slice(playing.index + 1).filter((e) => e.event === 'frameStats');
    const frames = stats.reduce((n, e) => n + e.frames, 0);
    const stepMs = stats.reduce((n, e) => n + e.meanMs * e.frames, 0) / Math.max(frames, 1);
    // A window of frame statistics is 60 frames; a slow frame may leave none in the play time.
    return {
      frameMs: median(intervals), frames: intervals.length, stepMs: frames > 0 ? stepMs : null,
      drawCalls: stats.length ? stats[0].maxDrawCalls : null, gpuMsPerFrame: gpuMs / Math.max(intervals.length, 1), buffer,
    };
  } finally {
    await context.close();
  }
}

// The desktop program's offscreen frame of the same match (its `frameStats`), for comparison.
function desktopOffscreenFrame() {
  if (!fs.existsSync(NATIVE)) {
    return null;
  }
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'glassfall-bench-'));
  try {
    const script = path.join(folder, 'play.script');
    fs.writeFileSync(script, ['wait-event state state=Home', 'wait-event fade direction=hide phase=end',
      'tap 360 900', 'wait-event enemy state=MovingPath', `wait-seconds ${PLAY_SECONDS}`, 'quit', ''].join('\n'));
    const out = execFileSync(NATIVE, ['--screenshot', path.join(folder, 'shots'), '--trace', '--data-dir',
      path.join(folder, 'data'), '--script', script], { encoding: 'utf8', env: { ...process.env, GLASSFALL_FRAME_STATS: '1' }, stdio: ['ignore', 'pipe', 'ignore'] });
    const events = out.split('\n').filter(Boolean).map((line) => JSON.parse(line));
    const moving = events.findIndex((e) => e.event === 'enemy' && e.state === 'MovingPath');
    const stats = events.slice(moving + 1).filter((e) => e.event === 'frameStats');
    const frames = stats.reduce((n, e) => n + e.frames, 0);
    return stats.reduce((n, e) => n + e.meanMs * e.frames, 0) / Math.max(frames, 1);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

(async () => {
  const session = await game.startSession();
  try {
    const firstFrames = [];
    let fetched = [];
    for (let i = 0; i < LOADS; ++i) {
      const context = await session.browser.newContext(game.PHONE);
      const page = await context.newPage();
      const urls = [];
      // The page's own requests and its service worker's.
      context.on('request', (request) => urls.push(request.url()));
      await page.goto(session.url);
      await page.waitForFunction(() => performance.getEntriesByName('glassfall-first-frame').length > 0, null, { timeout: 60000 });
      firstFrames.push(await page.evaluate(() => performance.getEntriesByName('glassfall-first-frame')[0].startTime));
      fetched = fetchedBytes(urls, session.url);
      await context.close();
    }
    const overLines = [];
    for (const line of LINES) {
      const loads = [];
      for (let i = 0; i < 3; ++i) {
        loads.push(await firstFrameOver(session, line));
      }
      overLines.push({ line, ms: median(loads.map((l) => l.ms)), wire: median(loads.map((l) => l.wire)) });
    }
    const browserCdp = await session.browser.newBrowserCDPSession();
    // Taken in turns, twice, so a machine busier for a while weighs on both alike.
    // The phone as the page draws it (the scene within its pixel budget, scaled up under the UI),
    // with the scene at the drawing buffer's full size as before that budget, and at pixel ratio 3.
    const runs = { phone: [], fullScene: [], uncapped: [], small: [] };
    for (let round = 0; round < 2; ++round) {
      runs.phone.push(await playFrames(session, game.PHONE, browserCdp));
      runs.fullScene.push(await playFrames(session, game.PHONE, browserCdp, '&scenePixels=0'));
      runs.uncapped.push(await playFrames(session, game.PHONE, browserCdp, '&pixelRatio=3'));
      runs.small.push(await playFrames(session, game.DESKTOP, browserCdp));
    }
    const gpu = (list) => list.reduce((sum, run) => sum + run.gpuMsPerFrame, 0) / list.length;
    const [phone, fullScene, uncapped, desktopPage] = [runs.phone[1], runs.fullScene[1], runs.uncapped[1], runs.small[1]];
    const offscreen = desktopOffscreenFrame();

    const total = fetched.reduce((n, row) => n + row.gzipped, 0);
    for (const row of fetched) {
      console.log(`fetched ${row.name}: ${(row.bytes / 1024).toFixed(1)} KB, ${(row.gzipped / 1024).toFixed(1)} KB gzipped`);
    }
    console.log(`everything fetched, gzipped: ${(total / 1024).toFixed(1)} KB`);
    console.log(`first frame after navigation (median of ${LOADS}): ${median(firstFrames).toFixed(0)} ms ` +
      `(${firstFrames.map((v) => v.toFixed(0)).join(', ')})`);
    for (const { line, ms, wire } of overLines) {
      console.log(`first frame over ${line.name} (median of 3 first visits): ${ms.toFixed(0)} ms, ${(wire / 1024).toFixed(1)} KB over the wire`);
    }
    const describe = (name, run, list) => console.log(`${name} (${run.buffer.join('x')} px): frame ${run.frameMs.toFixed(1)} ms (median of ${run.frames}), ` +
      `step ${run.stepMs === null ? 'n/a' : run.stepMs.toFixed(1) + ' ms'}, draw calls ${run.drawCalls === null ? 'n/a' : run.drawCalls}, ` +
      `GPU process CPU ${gpu(list).toFixed(1)} ms a frame (${list.map((r) => r.gpuMsPerFrame.toFixed(1)).join(', ')})`);
    describe('phone 390x844 @3, pixel ratio capped at 1.75, scene within its budget', phone, runs.phone);
    describe('phone 390x844 @3, pixel ratio capped at 1.75, scene at full size (?scenePixels=0)', fullScene, runs.fullScene);
    describe('phone 390x844 @3, uncapped (?pixelRatio=3), scene within its budget', uncapped, runs.uncapped);
    describe('desktop page 450x800', desktopPage, runs.small);
    console.log(`GPU process CPU a frame, phone / 450x800: ${(gpu(runs.phone) / gpu(runs.small)).toFixed(2)}x ` +
      `(scene at full size: ${(gpu(runs.fullScene) / gpu(runs.small)).toFixed(2)}x; ` +
      `uncapped: ${(gpu(runs.uncapped) / gpu(runs.small)).toFixed(2)}x)`);
    console.log(`desktop program offscreen 720x1280 px: frame ${offscreen === null ? 'n/a (no native build)' : offscreen.toFixed(1) + ' ms'}`);
  } finally {
    await session.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
