// Driving the game's test page (?test): serving the build, waiting on its trace, tapping and
// clicking its board, and reaching the saves it keeps in IndexedDB.
'use strict';
const path = require('node:path');
const { serve } = require('../../serve.js');
const { launchBrowser } = require('./browser.js');

const DIST = process.env.GLASSFALL_DIST || path.join(__dirname, '..', '..', '..', 'build-web', 'dist');

// A phone held upright, and a desktop browser window.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const DESKTOP = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// SwiftShader draws a phone-sized frame in a fraction of a second; a whole stage takes a while.
const EVENT_TIMEOUT_MS = 120000;

// The server and the browser that a test file shares.
async function startSession() {
  const { server, url } = await serve(DIST);
  const browser = await launchBrowser();
  return {
    url,
    browser,
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// A new browser context (its own IndexedDB) with one page on the test page.
async function openGame(session, profile, { query = '?test', initScript } = {}) {
  const context = await session.browser.newContext(profile);
  if (initScript) {
    await context.addInitScript(initScript);
  }
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(session.url + query);
  return { context, page, problems };
}

// Whether trace event `event` has name `name` and every field in `fields` (compared as JSON).
function matches(event, name, fields) {
  if (event.event !== name) {
    return false;
  }
  return Object.entries(fields || {}).every(([key, value]) => JSON.stringify(event[key]) === JSON.stringify(value));
}

// The first trace event at index `from` or later that matches; its index is `index`.
async function waitForEvent(page, name, fields = {}, { from = 0, timeout = EVENT_TIMEOUT_MS } = {}) {
  let handle;
  try {
    handle = await waitForMatch(page, name, fields, from, timeout);
  } catch (error) {
    // Say what the game did instead.
    const tail = await page.evaluate(() => (window.glassfall ? window.glassfall.trace.slice(-12) : [])).catch(() => []);
    throw new Error(`no ${name} ${JSON.stringify(fields)} from trace index ${from}: ${error.message}\n` +
      `last events:\n${tail.map((e) => JSON.stringify(e)).join('\n')}`);
  }
  return handle.jsonValue();
}

function waitForMatch(page, name, fields, from, timeout) {
  return page.waitForFunction(
    ({ name, fields, from }) => {
      const trace = (window.glassfall && window.glassfall.trace) || [];
      for (let i = from; i < trace.length; ++i) {
        const event = trace[i];
        if (event.event === name &&
            Object.entries(fields).every(([key, value]) => JSON.stringify(event[key]) === JSON.stringify(value))) {
          return { index: i, event };
        }
      }
      return false;
    },
    { name, fields, from },
    { timeout, polling: 50 },
  );
}

async function trace(page) {
  return page.evaluate(() => window.glassfall.trace.slice());
}

// Waits until `seconds` of the game's unscaled clock have passed from now: the page's animation
// frames add up as the engine's clock does, each frame's time capped at 1/3 s.
async function waitForPlayTime(page, seconds) {
  await page.evaluate((seconds) => new Promise((resolve) => {
    let total = 0;
    let last = null;
    const step = (now) => {
      if (last !== null) {
        total += Math.min((now - last) / 1000, 1 / 3);
      }
      last = now;
      if (total >= seconds) {
        resolve();
      } else {
        requestAnimationFrame(step);
      }
    };
    requestAnimationFrame(step);
  }), seconds);
}

// The CSS-pixel point of board cell (x, y), or null without a match.
async function tileScreenPoint(page, x, y) {
  return page.evaluate(([x, y]) => window.glassfall.tileScreenPoint(x, y), [x, y]);
}

// A finger (touch profile) or a click (desktop profile) at a CSS-pixel point.
async function press(page, point, { touch }) {
  if (touch) {
    await page.touchscreen.tap(point.x, point.y);
  } else {
    await page.mouse.click(point.x, point.y);
  }
}

// What a tap on board cell (x, y) would do now, as the match answers it: 'none' when it shoots
// that tile, else why not ('notInPlay', 'coolTime', 'goal', ...); null without a match.
async function tileShotRefusal(page, x, y) {
  return page.evaluate(([x, y]) => window.glassfall.tileShotRefusal(x, y), [x, y]);
}

// The CSS-pixel centre of the game's button `name` (the runner's tap-button names), or null
// when it does not show.
async function buttonScreenPoint(page, name) {
  return page.evaluate((name) => window.glassfall.buttonScreenPoint(name), name);
}

// A finger (or a click) on the game's button `name`, once it shows.
async function pressButton(page, name, options) {
  const handle = await page.waitForFunction((name) => window.glassfall.buttonScreenPoint(name), name,
    { timeout: EVENT_TIMEOUT_MS, polling: 50 });
  await press(page, await handle.jsonValue(), options);
}

async function pressTile(page, x, y, options) {
  const point = await tileScreenPoint(page, x, y);
  if (point === null) {
    throw new Error(`tile (${x}, ${y}) has no screen point: no match is loaded`);
  }
  await press(page, point, options);
}

// From the first frame to the home view that takes taps (the loading screen gone).
async function reachHome(page) {
  await waitForEvent(page, 'state', { state: 'Home' });
  const loadingGone = await waitForEvent(page, 'scene', { op: 'unload', name: 'Loading' });
  return waitForEvent(page, 'fade', { direction: 'hide', phase: 'end' }, { from: loadingGone.index });
}

// The four legs of the stage-1 board: cutting them traps every enemy.
const STAGE_ONE_LEGS = [[9, 4], [10, 4], [13, 4], [14, 4]];

// Home tap, then the four legs shot one by one (each after the one before was fired and the
// 0.3 s cool time has passed); resolves to the trace index of the last shot.
async function shootStageOneLegs(page, options) {
  const size = page.viewportSize();
  await press(page, { x: size.width / 2, y: size.height * 0.7 }, options);
  let at = (await waitForEvent(page, 'state', { state: 'Playing' })).index;
  let bullets = 6;
  for (const [x, y] of STAGE_ONE_LEGS) {
    // Each tap comes after the cool time, on a tile no enemy has reached: the match says it
    // shoots, and the goal row below says why it would not.
    for (const [cell, expected] of [[[x, y], 'none'], [[9, 2], 'goal']]) {
      const answer = await tileShotRefusal(page, cell[0], cell[1]);
      if (answer !== expected) {
        throw new Error(`a tap on (${cell}) would give '${answer}', not '${expected}'`);
      }
    }
    await pressTile(page, x, y, options);
    const shot = await waitForEvent(page, 'shot', { tile: [x, y], bullets: --bullets }, { from: at });
    at = shot.index;
    await waitForPlayTime(page, 0.4);
  }
  return at;
}

// After a win: the clear view takes a tap once its sequence has run (2.5 s of the game's clock
// is plenty); resolves to the `save` event of the next stage.
async function tapClearView(page, resultEvent, options) {
  await waitForPlayTime(page, 2.5);
  const size = page.viewportSize();
  await press(page, { x: size.width / 2, y: size.height * 0.7 }, options);
  return waitForEvent(page, 'save', {}, { from: resultEvent.index });
}

// The IndexedDB database where the page keeps its data folder, as emscripten's IDBFS lays it
// out: one record per path, { timestamp, mode, contents }.
async function readDataFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/data');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve({});
        return;
      }
      const store = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
      const files = {};
      store.openCursor().onsuccess = (event) => {
        const cursor = event.target.result;
        if (!cursor) {
          db.close();
          resolve(files);
          return;
        }
        const contents = cursor.value.contents;
        files[cursor.key] = contents ? Array.from(contents) : null;
        cursor.continue();
      };
    };
  }));
}

// Writes `bytes` as the file at `filePath` (under /data) into the page's IndexedDB, as a page
// run that saved it would have. The page must have run once (the database exists).
async function writeDataFile(page, filePath, bytes) {
  await page.evaluate(([filePath, bytes]) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/data');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction('FILE_DATA', 'readwrite');
      transaction.objectStore('FILE_DATA').put(
        { timestamp: new Date(), mode: 0o100600, contents: new Uint8Array(bytes) }, filePath);
      transaction.oncomplete = () => {
        db.close();
        resolve();
      };
      transaction.onerror = () => reject(transaction.error);
    };
  }), [filePath, Array.from(bytes)]);
}

// Makes the page hidden or visible as a browser would (document.hidden, visibilityState and
// the visibilitychange event); headless Chromium has no tab to switch away from.
async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

module.exports = {
  DIST, PHONE, DESKTOP, startSession, openGame, matches, waitForEvent, trace, waitForPlayTime,
  tileScreenPoint, tileShotRefusal, buttonScreenPoint, press, pressButton, pressTile, reachHome, shootStageOneLegs, tapClearView, readDataFiles,
  writeDataFile, setHidden, STAGE_ONE_LEGS,
};
