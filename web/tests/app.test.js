// The page as an app a phone keeps: installable with the game's own icons, playing offline after
// one visit, and a new build taking over all at once at the next start, saves untouched.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const game = require('./support/game.js');
const { serve } = require('../serve.js');
const { launchBrowser, launchProfileContext } = require('./support/browser.js');
const { seal } = require('../../tools/web/seal-dist.js');

const TOUCH = { touch: true };
// What the worker keeps for offline play: the whole page but the launcher's icons.
const KEPT = ['favicon.png', 'glassfall.data', 'glassfall.js', 'glassfall.wasm', 'index.html', 'load.js', 'manifest.webmanifest'];
const WORKER_TEMPLATE = path.join(__dirname, '..', 'sw.js');

// The width and height a PNG's header gives.
function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

async function waitForController(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
}

// The page's caches: { name: [file names] }.
async function cacheContents(page) {
  return page.evaluate(async () => {
    const contents = {};
    for (const key of await caches.keys()) {
      const cache = await caches.open(key);
      contents[key] = (await cache.keys()).map((request) => new URL(request.url).pathname.slice(1)).sort();
    }
    return contents;
  });
}

describe('installing', () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'glassfall-profile-'));
  let server;
  let url;
  before(async () => {
    ({ server, url } = await serve(game.DIST));
  });
  after(async () => {
    await new Promise((resolve) => server.close(resolve));
    fs.rmSync(profile, { recursive: true, force: true });
  });

  test('the manifest is served and parsed with the game\'s icons, and the page can be installed', async () => {
    const context = await launchProfileContext(profile, game.PHONE);
    const page = context.pages()[0] || await context.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    const missing = [];
    page.on('response', (response) => {
      if (response.status() >= 400) {
        missing.push(`${response.status()} ${response.url()}`);
      }
    });
    try {
      await page.goto(url);
      await page.waitForFunction(() => document.getElementById('loading').style.display === 'none', null, { timeout: 60000 });
      const cdp = await context.newCDPSession(page);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.equal(new URL(manifest.url).pathname, '/manifest.webmanifest');
      assert.deepEqual(manifest.errors, []);
      const data = JSON.parse(manifest.data);
      assert.equal(data.name, 'Glassfall');
      assert.equal(data.short_name, 'Glassfall');
      assert.ok(['standalone', 'fullscreen'].includes(data.display), data.display);
      assert.equal(data.orientation, 'portrait');
      assert.equal(data.theme_color, '#08101a');
      assert.equal(data.background_color, '#08101a');

      // Each icon is a PNG of its stated size, the board over the water as the game draws it.
      const icons = data.icons.map((icon) => [icon.sizes, icon.purpose]).sort();
      assert.deepEqual(icons, [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]);
      for (const icon of data.icons) {
        const response = await page.request.get(new URL(icon.src, manifest.url).href);
        assert.equal(response.status(), 200, icon.src);
        assert.equal(response.headers()['content-type'], 'image/png', icon.src);
        const bytes = await response.body();
        assert.deepEqual(pngSize(bytes), icon.sizes.split('x').map(Number), icon.src);
      }
      const colours = await page.evaluate(async (src) => {
        const bitmap = await createImageBitmap(await (await fetch(src)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        let water = 0;
        let glass = 0;
        for (let i = 0; i < pixels.length; i += 4) {
          const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
          water += b >= 60 && b > r + 40 && b > g + 15 ? 1 : 0;
          glass += b >= 120 && g >= 100 && r >= 60 && b > r ? 1 : 0;
        }
        return { water: water / (pixels.length / 4), glass: glass / (pixels.length / 4) };
      }, 'icon-512.png');
      assert.ok(colours.water > 0.3 && colours.glass > 0.05, JSON.stringify(colours));

      // The favicon is the game's icon, not a missing file.
      const favicon = await page.evaluate(() => document.querySelector('link[rel=icon]').href);
      assert.equal((await page.request.get(favicon)).status(), 200);
      await waitForController(page);
      const installable = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installable.installabilityErrors, []);
      assert.deepEqual(missing, []);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});

describe('offline and updates', () => {
  // A copy of dist/ of its own: the second build is made in it.
  const dist = fs.mkdtempSync(path.join(os.tmpdir(), 'glassfall-dist-'));
  let server;
  let url;
  let browser;
  let context;
  let page;
  let problems;
  before(async () => {
    fs.cpSync(game.DIST, dist, { recursive: true });
    ({ server, url } = await serve(dist));
    browser = await launchBrowser();
    context = await browser.newContext(game.PHONE);
    page = await context.newPage();
    problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
  });
  after(async () => {
    await browser.close();
    await new Promise((resolve) => server.close(resolve));
    fs.rmSync(dist, { recursive: true, force: true });
  });

  let firstVersion;
  test('after the first load a service worker controls the page and holds every file', async () => {
    await page.goto(url + '?test');
    await game.reachHome(page);
    await waitForController(page);
    const caches = await cacheContents(page);
    const names = Object.keys(caches);
    assert.equal(names.length, 1, JSON.stringify(names));
    firstVersion = names[0];
    assert.match(firstVersion, /^glassfall-[0-9a-f]{16}$/);
    assert.deepEqual(caches[firstVersion], KEPT);
  });

  test('offline, a reload plays stage 1 to the win and the save is kept', async () => {
    await context.setOffline(true);
    try {
      await page.reload();
      await game.reachHome(page);
      const stage = await game.waitForEvent(page, 'stage');
      assert.equal(stage.event.stageId, 1);
      await game.shootStageOneLegs(page, TOUCH);
      const result = await game.waitForEvent(page, 'result');
      assert.equal(result.event.outcome, 'win');
      const save = await game.tapClearView(page, result, TOUCH);
      assert.equal(save.event.stageId, 2);
      await game.waitForEvent(page, 'storage', { op: 'written', ok: true }, { from: save.index });

      await page.reload();
      const again = await game.waitForEvent(page, 'stage');
      assert.equal(again.event.stageId, 2);
    } finally {
      await context.setOffline(false);
    }
    assert.deepEqual(problems, []);
  });

  test('a second build replaces the whole cache at the next start; the page runs its files only', async () => {
    const savesBefore = await game.readDataFiles(page);
    // The second build: a changed page, sealed again (a new worker and version).
    const pagePath = path.join(dist, 'index.html');
    fs.writeFileSync(pagePath, fs.readFileSync(pagePath, 'utf8').replace('</head>', '<meta name="glassfall-build" content="second">\n</head>'));
    const secondVersion = `glassfall-${seal(dist, WORKER_TEMPLATE)}`;
    assert.notEqual(secondVersion, firstVersion);

    // The running page finds the new worker; it waits, and the page goes on with the old files.
    // (Headless Chromium takes up to a minute to look for it here.)
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) => registration.update()));
    const waiting = await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => new Promise((resolve) => {
      const end = Date.now() + 120000;
      const check = () => {
        if (r.waiting || Date.now() > end) {
          resolve(r.waiting ? r.waiting.state : null);
        } else {
          setTimeout(check, 100);
        }
      };
      check();
    })));
    assert.equal(waiting, 'installed');
    assert.deepEqual(Object.keys(await cacheContents(page)).sort(), [firstVersion, secondVersion].sort());
    assert.equal(await page.evaluate(() => document.querySelector('meta[name=glassfall-build]')), null);

    // The next start: the new worker takes over before anything is fetched.
    const fromWorker = [];
    page.on('response', (response) => fromWorker.push([new URL(response.url()).pathname, response.fromServiceWorker()]));
    // (A worker slow to take over leaves this start on the old version and the next one on the
    // new; headless Chromium is sometimes that slow here.)
    for (let start = 0; start < 3; ++start) {
      // Only the start that runs the second build is held to the new cache: one given up on the
      // way (the old worker still handing over) may fetch from the server, which holds the
      // second build alone.
      fromWorker.length = 0;
      // The page may start itself again on the new worker before its load event (the reload is
      // then reported aborted: the new document loads in its place), and a start that meets the
      // old worker still handing over can hold the load event (that start is given up).
      try {
        await page.reload({ timeout: 60000 });
      } catch (error) {
        const message = error instanceof Error ? error.message : '';
        if (message.includes('ERR_ABORTED')) {
          await page.waitForLoadState('load', { timeout: 60000 });
        } else if (message.includes('Timeout')) {
          continue;
        } else {
          throw error;
        }
      }
      await game.reachHome(page);
      if (await page.evaluate(() => document.querySelector('meta[name=glassfall-build]') !== null)) {
        break;
      }
    }
    assert.ok(await page.evaluate(() => document.querySelector('meta[name=glassfall-build]') !== null), 'the second build runs');
    const again = await game.waitForEvent(page, 'stage');
    assert.equal(again.event.stageId, 2, 'the save is untouched by the update');
    const caches = await cacheContents(page);
    assert.deepEqual(Object.keys(caches), [secondVersion]);
    assert.deepEqual(caches[secondVersion], KEPT);

    // Every file of the new page came from the new cache, byte for byte the second build's.
    const served = await page.evaluate(async (version) => {
      const cache = await caches.open(version);
      const files = {};
      for (const request of await cache.keys()) {
        const body = new Uint8Array(await (await cache.match(request)).arrayBuffer());
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
        files[new URL(request.url).pathname.slice(1)] = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
      }
      return files;
    }, secondVersion);
    for (const [name, digest] of Object.entries(served)) {
      assert.equal(digest, crypto.createHash('sha256').update(fs.readFileSync(path.join(dist, name))).digest('hex'), name);
    }
    const pageFetches = fromWorker.filter(([pathname]) => pathname !== '/sw.js');
    for (const name of ['/', '/load.js', '/glassfall.js', '/glassfall.wasm', '/glassfall.data']) {
      const fetches = pageFetches.filter(([pathname]) => pathname === name);
      assert.ok(fetches.length > 0 && fetches.every(([, cached]) => cached), `${name}: ${JSON.stringify(fetches)}`);
    }
    // The saves folder keeps its files (each save is encrypted afresh, so the bytes may differ).
    const savesAfter = await game.readDataFiles(page);
    assert.deepEqual(Object.keys(savesAfter).sort(), Object.keys(savesBefore).sort());
    assert.ok(Object.keys(savesAfter).includes('/data/BaseSystemPlayerPrefs.dat'));
    assert.deepEqual(problems, []);
  });
});

describe('a server caught between two builds', () => {
  const dist = fs.mkdtempSync(path.join(os.tmpdir(), 'glassfall-dist-'));
  let server;
  let url;
  let browser;
  before(async () => {
    fs.cpSync(game.DIST, dist, { recursive: true });
    // A file of the next build is already there; the worker is still this build's.
    fs.appendFileSync(path.join(dist, 'load.js'), '\n// the next build\n');
    for (const copy of ['load.js.gz', 'load.js.br']) {
      fs.rmSync(path.join(dist, copy), { force: true });
    }
    ({ server, url } = await serve(dist));
    browser = await launchBrowser();
  });
  after(async () => {
    await browser.close();
    await new Promise((resolve) => server.close(resolve));
    fs.rmSync(dist, { recursive: true, force: true });
  });

  test('gives no offline copy rather than a mix of the two', async () => {
    const context = await browser.newContext(game.PHONE);
    try {
      const page = await context.newPage();
      await page.goto(url + '?test');
      await game.reachHome(page);
      // The worker's install checks every file against its own digests and gives up.
      const outcome = await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => new Promise((resolve) => {
        const end = Date.now() + 60000;
        const check = () => {
          const worker = r && (r.installing || r.waiting || r.active);
          if (!worker || worker.state === 'redundant' || r.active || Date.now() > end) {
            resolve({ active: Boolean(r && r.active), controlled: navigator.serviceWorker.controller !== null });
          } else {
            setTimeout(check, 100);
          }
        };
        if (r && r.installing) {
          r.installing.addEventListener('statechange', check);
        }
        check();
      })));
      assert.deepEqual(outcome, { active: false, controlled: false });
      assert.deepEqual(await cacheContents(page), {});
    } finally {
      await context.close();
    }
  });
});
