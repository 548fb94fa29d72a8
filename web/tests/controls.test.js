// A phone player's controls on the page: the pause button and its menu, the first-play lesson,
// and the prompt to hold the phone upright.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const game = require('./support/game.js');

const TOUCH = { touch: true };

let session;
before(async () => {
  session = await game.startSession();
});
after(async () => {
  await session.close();
});

async function startPlay(page, options = TOUCH) {
  await game.reachHome(page);
  await game.pressButton(page, 'start', options);
  return game.waitForEvent(page, 'state', { state: 'Playing' });
}

describe('a phone player', () => {
  test('pauses with the button, and the menu resumes, switches, restarts and goes home', async () => {
    const { context, page, problems } = await game.openGame(session, game.PHONE);
    try {
      let at = (await startPlay(page)).index;
      assert.equal(await game.buttonScreenPoint(page, 'resume'), null, 'the menu shows in play');
      await game.pressButton(page, 'pause', TOUCH);
      at = (await game.waitForEvent(page, 'pause-menu', { op: 'open', by: 'button' }, { from: at })).index;
      await game.waitForEvent(page, 'app', { paused: true }, { from: at });
      assert.equal(await game.buttonScreenPoint(page, 'pause'), null, 'the pause button over the menu');

      await game.pressButton(page, 'menu-sound', TOUCH);
      at = (await game.waitForEvent(page, 'save', { isSoundOn: false }, { from: at })).index;
      await game.waitForEvent(page, 'storage', { op: 'written', ok: true }, { from: at });
      await game.pressButton(page, 'menu-vibration', TOUCH);
      at = (await game.waitForEvent(page, 'save', { isVibrationOn: false }, { from: at })).index;

      await game.pressButton(page, 'resume', TOUCH);
      at = (await game.waitForEvent(page, 'app', { paused: false }, { from: at })).index;
      // The finger on Resume is no shot.
      await game.waitForPlayTime(page, 0.3);
      assert.deepEqual((await game.trace(page)).slice(at).filter((e) => e.event === 'shot' || e.event === 'refused'), []);

      await game.pressButton(page, 'pause', TOUCH);
      await game.pressButton(page, 'restart', TOUCH);
      at = (await game.waitForEvent(page, 'pause-menu', { op: 'restart' }, { from: at })).index;
      const restarted = await game.waitForEvent(page, 'stage', {}, { from: at });
      assert.equal(restarted.event.stageId, 1);
      at = (await game.waitForEvent(page, 'state', { state: 'Playing' }, { from: restarted.index })).index;

      await game.pressButton(page, 'pause', TOUCH);
      await game.pressButton(page, 'home', TOUCH);
      at = (await game.waitForEvent(page, 'pause-menu', { op: 'home' }, { from: at })).index;
      const home = await game.waitForEvent(page, 'stage', {}, { from: at });
      assert.equal(home.event.stageId, 1);
      await game.waitForEvent(page, 'state', { state: 'Home' }, { from: home.index });
      await game.waitForPlayTime(page, 1);
      const after = (await game.trace(page)).slice(home.index);
      assert.deepEqual(after.filter((e) => e.event === 'state' && e.state === 'Playing'), [], 'home started play');
      assert.deepEqual((await game.trace(page)).filter((e) => e.event === 'result'), []);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  test('is taught a first play once, can skip it, and gets it back from the menu', async () => {
    const { context, page } = await game.openGame(session, game.PHONE, { query: '?test&lesson' });
    try {
      let at = (await startPlay(page)).index;
      at = (await game.waitForEvent(page, 'lesson', { op: 'step', step: 1 }, { from: at })).index;
      await game.waitForEvent(page, 'app', { paused: true }, { from: at });
      await game.pressButton(page, 'lesson-next', TOUCH);
      at = (await game.waitForEvent(page, 'lesson', { op: 'step', step: 2 }, { from: at })).index;
      await game.pressButton(page, 'lesson-skip', TOUCH);
      at = (await game.waitForEvent(page, 'lesson', { op: 'skip' }, { from: at })).index;
      const saved = await game.waitForEvent(page, 'save', {}, { from: at });
      await game.waitForEvent(page, 'storage', { op: 'written', ok: true }, { from: saved.index });
      await game.waitForEvent(page, 'app', { paused: false }, { from: at });

      await game.pressButton(page, 'pause', TOUCH);
      await game.pressButton(page, 'how-to-play', TOUCH);
      at = (await game.waitForEvent(page, 'lesson', { op: 'step', step: 1 }, { from: at })).index;
      await game.pressButton(page, 'lesson-skip', TOUCH);
      at = (await game.waitForEvent(page, 'pause-menu', { op: 'open', by: 'lesson' }, { from: at })).index;
      await game.pressButton(page, 'resume', TOUCH);
      await game.waitForEvent(page, 'app', { paused: false }, { from: at });

      // Seen and saved: the next visit plays stage 1 without it.
      await page.reload();
      const again = await startPlay(page);
      await game.waitForPlayTime(page, 1);
      assert.deepEqual((await game.trace(page)).slice(again.index).filter((e) => e.event === 'lesson'), []);
    } finally {
      await context.close();
    }
  });

  test('turning the phone sideways pauses the match under "Turn your phone upright"', async () => {
    const { context, page } = await game.openGame(session, game.PHONE);
    try {
      let at = (await startPlay(page)).index;
      await page.setViewportSize({ width: 844, height: 390 });
      at = (await game.waitForEvent(page, 'orientation', { upright: false }, { from: at })).index;
      await game.waitForEvent(page, 'app', { paused: true }, { from: at });
      await game.waitForEvent(page, 'pause-menu', { op: 'open', by: 'platform' }, { from: at });
      const prompt = await page.evaluate(() => {
        const element = document.getElementById('upright');
        return element && { text: element.textContent, shown: getComputedStyle(element).display !== 'none' };
      });
      assert.deepEqual(prompt, { text: 'Turn your phone upright', shown: true });

      await page.setViewportSize({ width: 390, height: 844 });
      at = (await game.waitForEvent(page, 'orientation', { upright: true }, { from: at })).index;
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('upright')).display), 'none');
      // Upright again, the match waits under the menu for Resume.
      await game.waitForPlayTime(page, 1);
      assert.deepEqual((await game.trace(page)).slice(at).filter((e) => e.event === 'app'), []);
      await game.pressButton(page, 'resume', TOUCH);
      await game.waitForEvent(page, 'app', { paused: false }, { from: at });
    } finally {
      await context.close();
    }
  });
});

describe('a desktop browser', () => {
  test('keeps its landscape window without the prompt', async () => {
    const { context, page } = await game.openGame(session, game.DESKTOP);
    try {
      await startPlay(page, { touch: false });
      await game.waitForPlayTime(page, 0.5);
      assert.deepEqual((await game.trace(page)).filter((e) => e.event === 'orientation' || e.event === 'app'), []);
    } finally {
      await context.close();
    }
  });
});
