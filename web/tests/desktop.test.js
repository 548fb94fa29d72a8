// The page in a desktop browser: the mouse plays, and a damaged save gets the desktop's handling.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const game = require('./support/game.js');
const { canvasColours, mixedSquares } = require('./support/canvas.js');

const MOUSE = { touch: false };
const SAVE_FILE = '/data/BaseSystemPlayerPrefs.dat';

let session;
before(async () => {
  session = await game.startSession();
});
after(async () => {
  await session.close();
});

test('a desktop browser plays stage 1 by mouse clicks over a damaged save, which is kept aside', async () => {
  const { context, page, problems } = await game.openGame(session, game.DESKTOP);
  try {
    await game.reachHome(page);
    const damaged = Buffer.from('this is not a save file, just some damaged bytes');
    await game.writeDataFile(page, SAVE_FILE, damaged);
    await page.reload();

    // A save that cannot be read: the desktop's log line, and a first run's settings.
    const home = await game.reachHome(page);
    const logs = (await game.trace(page)).filter((e) => e.event === 'log');
    assert.deepEqual(logs.map((e) => [e.level, e.text]), [['error', 'PlayerPrefs Load Error.']]);
    const stage = await game.waitForEvent(page, 'stage');
    assert.equal(stage.event.stageId, 1);

    // The game's column is 9:16 in the middle of the wide window; clicks land on its tiles.
    const point = await game.tileScreenPoint(page, 9, 4);
    assert.ok(point.x > (1280 - 800 * 9 / 16) / 2 && point.x < (1280 + 800 * 9 / 16) / 2, JSON.stringify(point));
    await game.shootStageOneLegs(page, MOUSE);
    const result = await game.waitForEvent(page, 'result', {}, { from: home.index });
    assert.equal(result.event.outcome, 'win');
    const save = await game.tapClearView(page, result, MOUSE);
    assert.equal(save.event.stageId, 2);
    await game.waitForEvent(page, 'storage', { op: 'written', ok: true }, { from: save.index });

    // The new save replaced the damaged file, which is kept beside it untouched.
    const files = await game.readDataFiles(page);
    assert.deepEqual(files[SAVE_FILE + '.bad'], Array.from(damaged));
    assert.ok(files[SAVE_FILE].length > 0);
    await page.reload();
    const again = await game.waitForEvent(page, 'stage');
    assert.equal(again.event.stageId, 2);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('a lost WebGL context pauses the game, and a restored one draws the board again, its scene drawn straight or in a buffer of its own', async () => {
  // 450x800 is within the page's scene budget; a budget of 100,000 pixels puts it in its own buffer.
  for (const query of ['?test', '?test&scenePixels=100000']) {
    const { context, page, problems } = await game.openGame(session, game.DESKTOP, { query });
    try {
      const home = await game.reachHome(page);
      await page.evaluate(() => {
        window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
        window.loseContext.loseContext();
      });
      const paused = await game.waitForEvent(page, 'app', { paused: true }, { from: home.index });
      const lost = await game.waitForEvent(page, 'log', { level: 'warning' }, { from: home.index });
      assert.match(lost.event.text, /WebGL context was lost/);
      await page.waitForTimeout(1000);
      const whileLost = (await game.trace(page)).slice(paused.index + 1).filter((e) => e.event !== 'log' && e.event !== 'storage');
      // The pause holds the home track; no game frame runs without a context.
      assert.deepEqual(whileLost.map((e) => `${e.event} ${e.op} ${e.track}`), ['music pause 11'], 'no game frame without a context');

      await page.evaluate(() => window.loseContext.restoreContext());
      const resumed = await game.waitForEvent(page, 'app', { paused: false }, { from: paused.index });
      await game.waitForPlayTime(page, 0.5);
      const colours = await canvasColours(page);
      assert.ok(colours.water > colours.total * 0.2, JSON.stringify(colours));
      assert.ok(colours.glass > colours.total * 0.05, JSON.stringify(colours));
      if (query.includes('scenePixels')) {
        // The new context's scene is in its buffer again, a half of the screen's each way.
        const { squares, mixed } = await mixedSquares(page, 2);
        assert.ok(mixed / squares < 0.1, `${mixed} of ${squares} squares mixed`);
      }
      const errors = (await game.trace(page)).filter((e) => e.event === 'log' && e.level === 'error');
      assert.deepEqual(errors, []);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  }
});

test('a press released beyond the game column does not hold the finger down', async () => {
  const { context, page } = await game.openGame(session, game.DESKTOP);
  try {
    await game.reachHome(page);
    await game.press(page, { x: 640, y: 560 }, MOUSE);
    const playing = await game.waitForEvent(page, 'state', { state: 'Playing' });
    await game.waitForPlayTime(page, 0.5);
    // Down on the water in the column, dragged out to the black margin and let go there.
    await page.mouse.move(640, 60);
    await page.mouse.down();
    await game.waitForPlayTime(page, 0.1);
    await page.mouse.move(100, 60, { steps: 4 });
    await page.mouse.up();
    await game.waitForPlayTime(page, 0.2);
    // The next click on a tile is a shot.
    await game.pressTile(page, 9, 4, MOUSE);
    await game.waitForEvent(page, 'shot', { tile: [9, 4] }, { from: playing.index, timeout: 15000 });
  } finally {
    await context.close();
  }
});
