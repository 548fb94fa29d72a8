// One game to a save in the page: the first tab holds the save's Web Lock; a second tab of the
// same page says so and writes nothing back to the saves, and once the first tab has gone the
// next one owns the save again.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { DESKTOP, startSession, reachHome, trace, setHidden, waitForEvent } = require('./support/game.js');

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session.close();
});

function saysAnotherCopy(events) {
  return events.some((e) => e.event === 'log' && e.level === 'warning' &&
    e.text.includes('Another copy of the game is using the data folder'));
}

// A page of `context` (tabs of one browser profile share its storage and its locks) at its home
// view.
async function openTab(context) {
  const page = await context.newPage();
  await page.goto(session.url + '?test');
  await reachHome(page);
  return page;
}

test('a second tab plays without saving and the first keeps its save', async () => {
  const context = await session.browser.newContext(DESKTOP);
  try {
    const first = await openTab(context);
    const second = await openTab(context);
    assert.equal(saysAnotherCopy(await trace(first)), false, 'the first tab owns the save');
    assert.equal(saysAnotherCopy(await trace(second)), true, 'the second tab says it does not');
    assert.equal(await second.evaluate(() => Module.glassfallSaveLock.held), false);

    // Hidden, a tab writes its saves folder back to IndexedDB; the second one does not.
    const secondFrom = (await trace(second)).length;
    await setHidden(second, true);
    await second.waitForTimeout(500);
    const secondWrites = (await trace(second)).slice(secondFrom).filter((e) => e.event === 'storage');
    assert.deepEqual(secondWrites, [], 'the second tab writes nothing back');
    const firstFrom = (await trace(first)).length;
    await setHidden(first, true);
    await waitForEvent(first, 'storage', { op: 'written', ok: true }, { from: firstFrom });

    // Once the first tab has gone, a new one owns the save.
    await first.close();
    await second.close();
    const third = await openTab(context);
    assert.equal(saysAnotherCopy(await trace(third)), false, 'the next tab owns the save');
  } finally {
    await context.close();
  }
});
