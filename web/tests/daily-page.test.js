// The daily board on the page: made by the same program in a Web Worker while the page's frames
// go on, offered as "Daily" once ready, played and shared.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const game = require('./support/game.js');

const ROOT = path.join(__dirname, '..', '..');
const NATIVE = process.env.GLASSFALL_NATIVE || path.join(ROOT, 'build', 'glassfall');
const NATIVE_ASSETS = process.env.GLASSFALL_NATIVE_ASSETS || path.join(ROOT, 'build', 'assets');
const DATE = '2027-01-05';
const TOUCH = { touch: true };

// The CSS-pixel point of a spot of the UI's 1080 x 1920 layout (x from its middle, y from its
// top), which the game fits inside the canvas.
async function layoutPoint(page, x, y) {
  return page.evaluate(([x, y]) => {
    const rect = document.getElementById('canvas').getBoundingClientRect();
    const scale = Math.min(rect.width / 1080, rect.height / 1920);
    return {
      x: rect.left + rect.width / 2 + x * scale,
      y: rect.top + (rect.height - 1920 * scale) / 2 + y * scale,
    };
  }, [x, y]);
}

let session;
before(async () => {
  session = await game.startSession();
});
after(async () => {
  await session.close();
});

test('the daily board is made beside the frames, played from "Daily" and shared', async () => {
  const proof = JSON.parse(execFileSync(NATIVE, ['daily', '--date', DATE, '--assets-dir', NATIVE_ASSETS],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }));
  const { context, page, problems } = await game.openGame(session, game.PHONE, { query: `?test&dailyDate=${DATE}` });
  // The program's files the page asks for once it has loaded (the service worker's own copies
  // for offline play aside).
  const fetchedAgain = [];
  context.on('request', (request) => {
    const name = new URL(request.url()).pathname;
    if (/^\/glassfall\.(js|wasm|data)$/.test(name) && !request.serviceWorker()) {
      fetchedAgain.push(name);
    }
  });
  try {
    const home = await game.waitForEvent(page, 'state', { state: 'Home' });
    const ready = await game.waitForEvent(page, 'daily', { op: 'ready', date: DATE });
    // The worker starts from the program, wasm and data the page already holds.
    assert.deepEqual(fetchedAgain, []);
    // The proof plays whole matches; on the page's own thread no frame would run meanwhile.
    assert.ok(ready.event.frame - home.event.frame >= 10,
      `frames went on while the board was made (${home.event.frame} to ${ready.event.frame})`);
    assert.equal(ready.event.par, proof.par);
    await game.reachHome(page);

    // Daily: right of the board select's button, under the subtitle.
    await game.press(page, await layoutPoint(page, 225, 800), TOUCH);
    const play = await game.waitForEvent(page, 'daily', { op: 'play', date: DATE }, { from: ready.index });
    const fade = await game.waitForEvent(page, 'fade', { direction: 'hide', phase: 'end' }, { from: play.index });
    await game.waitForPlayTime(page, 0.3);
    const size = page.viewportSize();
    await game.press(page, { x: size.width / 2, y: size.height * 0.7 }, TOUCH);
    let at = (await game.waitForEvent(page, 'state', { state: 'Playing' }, { from: fade.index })).index;
    for (const shot of proof.plan) {
      await game.pressTile(page, shot.tile[0], shot.tile[1], TOUCH);
      at = (await game.waitForEvent(page, 'shot', { tile: shot.tile }, { from: at })).index;
      await game.waitForPlayTime(page, 0.4);
    }
    const par = await game.waitForEvent(page, 'par', {}, { from: play.index });
    assert.equal(par.event.shots, proof.par);
    assert.equal(par.event.stars, 3);
    await game.waitForPlayTime(page, 2.5);
    // Share: under the score, above the prompt.
    await game.press(page, await layoutPoint(page, 0, 1560), TOUCH);
    const shared = await game.waitForEvent(page, 'share', {}, { from: par.index });
    const line = `Glassfall daily ${DATE}: ${proof.par} shots, par ${proof.par} \u2605\u2605\u2605`;
    assert.equal(shared.event.text, line);
    assert.equal(await page.evaluate(() => window.glassfall.shared), line);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
