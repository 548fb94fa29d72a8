// The daily board in the node build beside the native program: the same date gives the same
// board, plan and par, and the board played with the same taps gives the same trace, state
// hashes and all.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.join(__dirname, '..', '..');
const NATIVE = process.env.GLASSFALL_NATIVE || path.join(ROOT, 'build', 'glassfall');
const NODE_RUNNER = process.env.GLASSFALL_NODE_RUNNER || path.join(ROOT, 'build-web', 'glassfall_node.js');
const NATIVE_ASSETS = process.env.GLASSFALL_NATIVE_ASSETS || path.join(ROOT, 'build', 'assets');
const WEB_ASSETS = process.env.GLASSFALL_ASSETS || path.join(ROOT, 'build-web', 'assets');

const DATES = ['2027-01-04', '2027-01-05', '2027-03-01'];

function native(args) {
  return execFileSync(NATIVE, [...args, '--assets-dir', NATIVE_ASSETS],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
}

function node(args) {
  return execFileSync(process.execPath, [NODE_RUNNER, ...args, '--assets-dir', WEB_ASSETS],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
}

// Shows the daily board, plays its plan and taps on through the clear view.
function playScript(plan) {
  const lines = [
    'wait-event state state=Home', 'wait-event fade direction=hide phase=end',
    'wait-seen daily op=ready', 'tap-button daily', 'wait-event daily op=play',
    'wait-event fade direction=hide phase=end', 'tap-button start',
    'wait-event state state=Playing', 'wait-seconds 0.1',
  ];
  for (const shot of plan) {
    lines.push(`tap-tile ${shot.tile[0]} ${shot.tile[1]}`, 'wait-seconds 0.35');
  }
  lines.push('wait-seen result', 'wait-seconds 3', 'tap-button share', 'wait-event share',
    'tap-button continue', 'wait-event state state=Home');
  return lines.join('\n') + '\n';
}

test('both builds make and prove the same daily board, and play it the same', () => {
  for (const date of DATES) {
    const fromNative = native(['daily', '--date', date]);
    const fromNode = node(['daily', '--date', date]);
    assert.equal(fromNode, fromNative, date);
    const proof = JSON.parse(fromNative);
    assert.equal(proof.wins, true, date);
    assert.equal(proof.par, proof.plan.length, date);

    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'glassfall-daily-'));
    try {
      const board = path.join(folder, 'daily.json');
      const script = path.join(folder, 'daily.script');
      fs.writeFileSync(board, fromNative);
      fs.writeFileSync(script, playScript(proof.plan));
      const run = (runner, data) => runner(['--headless', '--trace', '--seed', '3', '--frames', '3000',
        '--daily-board', board, '--data-dir', path.join(folder, data), '--script', script]);
      const nativeTrace = run(native, 'native');
      const nodeTrace = run(node, 'node');
      assert.ok(nativeTrace.includes('"event":"state-hash"'), `${date}: state hashes in the trace`);
      assert.ok(nativeTrace.includes(`"event":"par","shots":${proof.par}`), `${date}: won at par`);
      assert.ok(nativeTrace.includes('"event":"share"'), `${date}: shared`);
      assert.equal(nodeTrace, nativeTrace, date);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }
});
