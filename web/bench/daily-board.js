// Times `glassfall daily` (the date's boards generated and proven in the real match) in the node
// build beside the native program over a run of dates, then the page's worker on Chromium's
// phone profile (from the home view to "Daily", with the frames that ran meanwhile). Prints a
// table; the goals are in docs/performance.md (1 s natively, 5 s on the phone profile).
//   node web/bench/daily-board.js [DAYS]    (after ./run web-build and the native build)
'use strict';
const { execFileSync } = require('node:child_process');
const path = require('node:path');

const ROOT = path.join(__dirname, '..', '..');
const NATIVE = process.env.GLASSFALL_NATIVE || path.join(ROOT, 'build', 'glassfall');
const NODE_RUNNER = process.env.GLASSFALL_NODE_RUNNER || path.join(ROOT, 'build-web', 'glassfall_node.js');
const NATIVE_ASSETS = path.join(ROOT, 'build', 'assets');
const WEB_ASSETS = path.join(ROOT, 'build-web', 'assets');
const DAYS = Number(process.argv[2] || 10);

function seconds(command, args) {
  const start = process.hrtime.bigint();
  const out = execFileSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  return { seconds: Number(process.hrtime.bigint() - start) / 1e9, par: JSON.parse(out).par };
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${sorted[Math.floor(sorted.length / 2)].toFixed(2)} s, worst ${sorted[sorted.length - 1].toFixed(2)} s`;
}

const nativeTimes = [];
const nodeTimes = [];
for (let day = 0; day < DAYS; ++day) {
  const date = new Date(Date.UTC(2027, 0, 4 + day)).toISOString().slice(0, 10);
  const n = seconds(NATIVE, ['daily', '--date', date, '--assets-dir', NATIVE_ASSETS]);
  const w = seconds(process.execPath, [NODE_RUNNER, 'daily', '--date', date, '--assets-dir', WEB_ASSETS]);
  nativeTimes.push(n.seconds);
  nodeTimes.push(w.seconds);
  console.log(`${date}  par ${n.par}  native ${n.seconds.toFixed(2)} s  node ${w.seconds.toFixed(2)} s`);
}
console.log(`native: ${summary(nativeTimes)}`);
console.log(`node:   ${summary(nodeTimes)}`);

(async () => {
  const game = require('../tests/support/game.js');
  const session = await game.startSession();
  const pageTimes = [];
  try {
    for (let day = 0; day < Math.min(DAYS, 5); ++day) {
      const date = new Date(Date.UTC(2027, 0, 4 + day)).toISOString().slice(0, 10);
      const { context, page } = await game.openGame(session, game.PHONE, { query: `?test&dailyDate=${date}` });
      const home = await game.waitForEvent(page, 'state', { state: 'Home' });
      const ready = await game.waitForEvent(page, 'daily', { op: 'ready' });
      const seconds = ready.event.time - home.event.time;
      pageTimes.push(seconds);
      console.log(`${date}  page worker ${seconds.toFixed(2)} s, ${ready.event.frame - home.event.frame} frames meanwhile`);
      await context.close();
    }
  } finally {
    await session.close();
  }
  console.log(`page:   ${summary(pageTimes)}`);
})();
