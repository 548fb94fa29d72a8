// The wait before the first frame: a bar of the bytes fetched against the whole, and a failed
// load said in words with a way to try again.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const game = require('./support/game.js');

// Notes the bar's value at every change, and where it stood when the first frame was shown.
const WATCH_BAR = () => {
  window.barSeen = [];
  const note = () => {
    const bar = document.getElementById('loading-bar');
    if (bar) {
      window.barSeen.push([Number(bar.getAttribute('aria-valuenow')), Number(bar.getAttribute('aria-valuemax'))]);
    }
  };
  new MutationObserver(note).observe(document, { subtree: true, attributes: true, attributeFilter: ['aria-valuenow'] });
  const mark = performance.mark.bind(performance);
  performance.mark = (name, ...rest) => {
    if (name === 'glassfall-first-frame') {
      const bar = document.getElementById('loading-bar');
      window.barAtFirstFrame = [Number(bar.getAttribute('aria-valuenow')), Number(bar.getAttribute('aria-valuemax'))];
    }
    return mark(name, ...rest);
  };
};

let session;
before(async () => {
  session = await game.startSession();
});
after(async () => {
  await session.close();
});

describe('loading', () => {
  test('the bar counts every byte of the program, its wasm and data, and is full before the first frame', async () => {
    const total = ['glassfall.js', 'glassfall.wasm', 'glassfall.data']
      .reduce((sum, name) => sum + fs.statSync(path.join(game.DIST, name)).size, 0);
    const context = await session.browser.newContext(game.PHONE);
    await context.addInitScript(WATCH_BAR);
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    try {
      // A slow line (a first visit: nothing kept yet), so the bytes come in many pieces.
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 4 * 1024 * 1024, uploadThroughput: 1024 * 1024 });
      await page.goto(session.url);
      await page.waitForFunction(() => window.barAtFirstFrame !== undefined, null, { timeout: 120000 });
      const { seen, atFirstFrame, hidden } = await page.evaluate(() => ({
        seen: window.barSeen,
        atFirstFrame: window.barAtFirstFrame,
        hidden: getComputedStyle(document.getElementById('loading')).display === 'none',
      }));
      assert.deepEqual(atFirstFrame, [total, total]);
      assert.ok(hidden, 'the bar is gone with the first frame');
      const between = seen.filter(([now, max]) => now > 0 && now < max);
      assert.ok(between.length >= 3, `values on the way: ${JSON.stringify(seen.slice(0, 20))}`);
      for (let i = 1; i < seen.length; ++i) {
        assert.ok(seen[i][0] >= seen[i - 1][0] || seen[i][0] === 0, `the bar never goes back: ${JSON.stringify(seen)}`);
      }
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  test('a load that fails says so in words, and trying again starts the game', async () => {
    const context = await session.browser.newContext(game.PHONE);
    const page = await context.newPage();
    try {
      let failing = true;
      await context.route('**/glassfall.wasm', (route) => (failing ? route.abort('connectionreset') : route.continue()));
      await page.goto(session.url + '?test');
      const retry = page.locator('#loading-retry');
      await retry.waitFor({ state: 'visible', timeout: 60000 });
      const words = await page.locator('#loading-words').textContent();
      assert.match(words, /could not be loaded/);
      assert.match(words, /try again/i);
      assert.equal(await page.locator('#loading-bar').isVisible(), false);

      failing = false;
      await retry.click();
      await game.reachHome(page);
      assert.equal(await retry.isVisible(), false);
    } finally {
      await context.close();
    }
  });
});
