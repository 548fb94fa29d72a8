// The page on a phone: real touches through a whole stage, saves in IndexedDB, the hidden page,
// sound, and what the canvas shows.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const game = require('./support/game.js');
const { canvasColours, mixedSquares } = require('./support/canvas.js');

const TOUCH = { touch: true };
const SAVE_FILE = '/data/BaseSystemPlayerPrefs.dat';
const SOUND_OFF_SAVE = path.join(__dirname, '..', '..', 'fuzz', 'corpus', 'PlayerPrefsLoadFuzz', 'mixed.dat');

// Counts every sound the page starts (Web Audio buffer sources are what OpenAL plays through).
// Counts the effects started (a second or less each); a music track (many seconds) is handed to
// Web Audio even with the switch off, held from its first moment, so it does not count here.
const COUNT_SOUNDS = () => {
  window.soundsStarted = 0;
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    if (!this.buffer || this.buffer.duration < 5) {
      ++window.soundsStarted;
    }
    return start.apply(this, args);
  };
};

let session;
before(async () => {
  session = await game.startSession();
});
after(async () => {
  await session.close();
});

describe('a phone', () => {
  test('plays stage 1 by touch to the win, and the next visit starts at stage 2', async () => {
    const { context, page, problems } = await game.openGame(session, game.PHONE);
    try {
      await game.reachHome(page);
      // The canvas is in device pixels: CSS size times the pixel ratio, capped at 1.75.
      const size = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        return { width: canvas.width, height: canvas.height, css: [canvas.clientWidth, canvas.clientHeight] };
      });
      assert.deepEqual(size, { width: 683, height: 1477, css: [390, 844] });
      const stage = await game.waitForEvent(page, 'stage');
      assert.equal(stage.event.stageId, 1);
      await game.shootStageOneLegs(page, TOUCH);
      const result = await game.waitForEvent(page, 'result');
      assert.equal(result.event.outcome, 'win');
      const save = await game.tapClearView(page, result, TOUCH);
      assert.equal(save.event.stageId, 2);
      await game.waitForEvent(page, 'storage', { op: 'written', ok: true }, { from: save.index });
      const next = await game.waitForEvent(page, 'stage', {}, { from: save.index });
      assert.equal(next.event.stageId, 2);
      assert.deepEqual((await game.trace(page)).filter((e) => e.event === 'log' && e.level === 'error'), []);

      await page.reload();
      const again = await game.waitForEvent(page, 'stage');
      assert.equal(again.event.stageId, 2);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  test('ignores a second finger and follows the canvas through a turn of the phone', async () => {
    const { context, page } = await game.openGame(session, game.PHONE);
    try {
      await game.reachHome(page);
      const size = page.viewportSize();
      await game.press(page, { x: size.width / 2, y: size.height * 0.7 }, TOUCH);
      const playing = await game.waitForEvent(page, 'state', { state: 'Playing' });
      await game.waitForPlayTime(page, 0.5);

      // One finger rests on the water at the top; a second one taps a tile and lifts.
      const tile = await game.tileScreenPoint(page, 9, 4);
      const water = { x: 20, y: 20 };
      const cdp = await context.newCDPSession(page);
      const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
      await touch('touchStart', [{ ...water, id: 1 }]);
      await touch('touchStart', [{ ...water, id: 1 }, { ...tile, id: 2 }]);
      await game.waitForPlayTime(page, 0.2);
      await touch('touchEnd', [{ ...water, id: 1 }]);
      await game.waitForPlayTime(page, 0.2);
      await touch('touchEnd', []);
      await game.waitForPlayTime(page, 0.5);
      const shots = (await game.trace(page)).slice(playing.index).filter((e) => e.event === 'shot');
      assert.deepEqual(shots, [], 'a shot from the second finger');
      // The same tile under the one finger is shot.
      await game.pressTile(page, 9, 4, TOUCH);
      await game.waitForEvent(page, 'shot', { tile: [9, 4] }, { from: playing.index });

      // Turned sideways: the canvas follows its new CSS size, still at 1.75 pixels to the CSS pixel.
      await page.setViewportSize({ width: 844, height: 390 });
      await page.waitForFunction(() => document.getElementById('canvas').height === 683);
      const canvas = await page.evaluate(() => {
        const element = document.getElementById('canvas');
        const box = element.getBoundingClientRect();
        return { width: element.width, height: element.height, css: [box.width, box.height] };
      });
      // A 9:16 column in the middle of the wide viewport.
      assert.deepEqual(canvas, { width: Math.round(390 * 9 / 16 * 1.75), height: 683, css: [390 * 9 / 16, 390] });
    } finally {
      await context.close();
    }
  });

  test('keeps the game clear of a notch and rounded corners (the screen\'s safe area)', async () => {
    const { context, page } = await game.openGame(session, game.PHONE);
    try {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
      await game.reachHome(page);
      await page.waitForFunction(() => document.getElementById('canvas').height === Math.round((844 - 47 - 34) * 1.75));
      const canvas = await page.evaluate(() => {
        const element = document.getElementById('canvas');
        const box = element.getBoundingClientRect();
        return { box: [box.left, box.top, box.width, box.height], pixels: [element.width, element.height] };
      });
      assert.deepEqual(canvas, { box: [0, 47, 390, 844 - 47 - 34], pixels: [683, Math.round((844 - 47 - 34) * 1.75)] });
      // Taps still land where the board shows.
      await game.press(page, { x: 195, y: 47 + (844 - 81) * 0.7 }, TOUCH);
      const playing = await game.waitForEvent(page, 'state', { state: 'Playing' });
      const tile = await game.tileScreenPoint(page, 9, 4);
      assert.ok(tile.y > 47 && tile.y < 844 - 34, JSON.stringify(tile));
      await game.pressTile(page, 9, 4, TOUCH);
      await game.waitForEvent(page, 'shot', { tile: [9, 4] }, { from: playing.index });
    } finally {
      await context.close();
    }
  });

  test('shows the board over the water', async () => {
    const { context, page } = await game.openGame(session, game.PHONE);
    try {
      await game.reachHome(page);
      // The page made the music after its first frame, in time for the home view's track.
      await game.waitForEvent(page, 'music', { track: 11, op: 'start' });
      const colours = await canvasColours(page);
      assert.ok(colours.water > colours.total * 0.2, `water-blue pixels: ${JSON.stringify(colours)}`);
      assert.ok(colours.glass > colours.total * 0.05, `glass pixels: ${JSON.stringify(colours)}`);
      assert.ok(colours.colours > 50, `distinct colours: ${JSON.stringify(colours)}`);
    } finally {
      await context.close();
    }
  });

  test('draws the 3D scene at half the dense screen\'s pixels and the text at all of them', async () => {
    for (const [query, side, scene] of [['', 2, 'halved'], ['&pixelRatio=3', 3, 'a third'], ['&scenePixels=0', 2, 'whole']]) {
      const { context, page } = await game.openGame(session, game.PHONE, { query: '?test' + query });
      try {
        await game.reachHome(page);
        await game.waitForEvent(page, 'music', { track: 11, op: 'start' });
        // A scene drawn at a fraction of the screen comes in squares of one colour; the UI's
        // edges, drawn at the screen's own pixels, cut through some of them.
        const { squares, mixed } = await mixedSquares(page, side);
        const share = mixed / squares;
        if (scene === 'whole') {
          assert.ok(share > 0.3, `${query}: ${mixed} of ${squares} squares mixed`);
        } else {
          assert.ok(share < 0.1, `${query}: ${mixed} of ${squares} squares mixed: the scene is not drawn ${scene}`);
          assert.ok(share > 0.005, `${query}: ${mixed} of ${squares} squares mixed: the UI is not at full size`);
        }
      } finally {
        await context.close();
      }
    }
  });

  test('pauses while the page is hidden and comes back under the pause menu until Resume', async () => {
    const { context, page } = await game.openGame(session, game.PHONE);
    try {
      await game.reachHome(page);
      const size = page.viewportSize();
      await game.press(page, { x: size.width / 2, y: size.height * 0.7 }, TOUCH);
      const playing = await game.waitForEvent(page, 'state', { state: 'Playing' });
      await game.waitForEvent(page, 'enemy', { state: 'MovingPath' }, { from: playing.index });

      await game.setHidden(page, true);
      const paused = await game.waitForEvent(page, 'app', { paused: true }, { from: playing.index });
      await game.waitForEvent(page, 'pause-menu', { op: 'open', by: 'platform' }, { from: paused.index });
      // Never shooting loses within seconds of play; hidden, nothing at all goes on.
      await page.waitForTimeout(6000);
      const hidden = (await game.trace(page)).slice(paused.index + 1);
      // The pause holds the play track; the menu opens by itself, and nothing else goes on.
      assert.deepEqual(hidden.filter((e) => e.event !== 'storage' && e.event !== 'pause-menu')
        .map((e) => `${e.event} ${e.op} ${e.track}`), ['music pause 12'], 'events while hidden');

      // Back in sight the match still waits, under the menu: no result, however long.
      await game.setHidden(page, false);
      await game.waitForPlayTime(page, 6);
      const back = (await game.trace(page)).slice(paused.index + 1);
      assert.deepEqual(back.filter((e) => e.event === 'result' || e.event === 'app'), [], 'ran under the menu');
      assert.notEqual(await game.buttonScreenPoint(page, 'resume'), null);

      await game.pressButton(page, 'resume', TOUCH);
      await game.waitForEvent(page, 'pause-menu', { op: 'resume' }, { from: paused.index });
      await game.waitForEvent(page, 'app', { paused: false }, { from: paused.index });
      const result = await game.waitForEvent(page, 'result', {}, { from: paused.index });
      assert.equal(result.event.outcome, 'lose');

      // Leaving the page (pagehide) pauses too, and the data folder goes out to IndexedDB.
      await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true })));
      const left = await game.waitForEvent(page, 'app', { paused: true }, { from: result.index });
      await game.waitForEvent(page, 'storage', { op: 'written', ok: true }, { from: left.index });
    } finally {
      await context.close();
    }
  });

  test('plays the shot with sound on, and nothing with the sound switch off', async () => {
    for (const soundOn of [true, false]) {
      const { context, page } = await game.openGame(session, game.PHONE, { initScript: COUNT_SOUNDS });
      try {
        await game.reachHome(page);
        if (!soundOn) {
          await game.writeDataFile(page, SAVE_FILE, fs.readFileSync(SOUND_OFF_SAVE));
          await page.reload();
          await game.reachHome(page);
        }
        const size = page.viewportSize();
        await game.press(page, { x: size.width / 2, y: size.height * 0.7 }, TOUCH);
        const playing = await game.waitForEvent(page, 'state', { state: 'Playing' });
        await game.pressTile(page, 9, 4, TOUCH);
        const shot = await game.waitForEvent(page, 'shot', { tile: [9, 4] }, { from: playing.index });
        await game.waitForPlayTime(page, 0.5);
        const started = await page.evaluate(() => window.soundsStarted);
        if (soundOn) {
          assert.ok(started > 0, 'the shot is heard');
        } else {
          assert.equal(started, 0, 'sounds with the switch off');
        }
      } finally {
        await context.close();
      }
    }
  });
});

describe('the page without ?test', () => {
  test('has no test hooks', async () => {
    const { context, page } = await game.openGame(session, game.PHONE, { query: '' });
    try {
      await page.waitForFunction(() => document.getElementById('loading').style.display === 'none');
      assert.equal(await page.evaluate(() => typeof window.glassfall), 'undefined');
    } finally {
      await context.close();
    }
  });
});
