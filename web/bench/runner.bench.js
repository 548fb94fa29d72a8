// The game's code under node beside the native program: the headless runner's --autoplay frame
// (every stage played with the solver's plans), from the difference of a long and a short run so
// that start-up and the plans' search drop out. Prints both and their ratio, median of 3 each.
//   node web/bench/runner.bench.js    (after ./run web-build and the native build)
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.join(__dirname, '..', '..');
const NODE_RUNNER = process.env.GLASSFALL_NODE_RUNNER || path.join(ROOT, 'build-web', 'glassfall_node.js');
const NODE_ASSETS = process.env.GLASSFALL_ASSETS || path.join(ROOT, 'build-web', 'assets');
const NATIVE = process.env.GLASSFALL_NATIVE || path.join(ROOT, 'build', 'glassfall');
const NATIVE_ASSETS = process.env.GLASSFALL_NATIVE_ASSETS || path.join(ROOT, 'build', 'assets');
const SHORT = 600;
const LONG = 6600;
const REPEATS = 3;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function runSeconds(command, args, frames) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'glassfall-runner-bench-'));
  try {
    const start = process.hrtime.bigint();
    execFileSync(command, [...args, '--headless', '--autoplay', '--seed', '1', '--frames', String(frames),
      '--data-dir', path.join(folder, 'data')], { stdio: 'ignore' });
    return Number(process.hrtime.bigint() - start) / 1e9;
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// Microseconds a frame.
function frameMicros(command, args) {
  const samples = [];
  for (let i = 0; i < REPEATS; ++i) {
    const short = runSeconds(command, args, SHORT);
    const long = runSeconds(command, args, LONG);
    samples.push((long - short) / (LONG - SHORT) * 1e6);
  }
  return { median: median(samples), samples };
}

const native = frameMicros(NATIVE, ['--assets-dir', NATIVE_ASSETS]);
const node = frameMicros(process.execPath, [NODE_RUNNER, '--assets-dir', NODE_ASSETS]);
const show = (run) => `${run.median.toFixed(1)} us (${run.samples.map((v) => v.toFixed(1)).join(', ')})`;
console.log(`native --autoplay frame: ${show(native)}`);
console.log(`node --autoplay frame: ${show(node)}`);
console.log(`node / native: ${(node.median / native.median).toFixed(2)}x`);
