// Times `glassfall daily` (the date's boards generated and proven in the real match) in the node
// build beside the native program, over a run of dates. Prints a table; the goal is in
// docs/performance.md (at most 1 s natively; the page's worker runs the node figure's code).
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
