// The node build of the headless runner beside the native program: the same scripts give the
// same trace, byte for byte, and a save written by one is read by the other.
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

const START_PLAY = [
  'wait-event state state=Home',
  'wait-event fade direction=hide phase=end',
  'tap 360 900',
  'wait-event state state=Playing',
];
const GO_ON_AFTER_RESULT = ['wait-seconds 2.5', 'tap 360 900', 'wait-event state state=Home'];

const SCRIPTS = {
  'shots and sinks': [
    ...START_PLAY,
    'tap-tile 10 10', 'wait-event shot tile=[10,10] bullets=5', 'wait-seconds 0.4',
    'tap-tile 8 2        # goal floor: nothing', 'wait-seconds 0.4',
    'tap-tile 9 4', 'wait-seconds 0.4', 'tap-tile 10 4', 'wait-seconds 0.4',
    'tap-tile 13 4', 'wait-seconds 0.4', 'tap-tile 14 4', 'wait-event sink cause=unreachable',
  ],
  'the stage-1 win': [
    ...START_PLAY,
    'tap-tile 9 4', 'wait-seconds 0.4', 'tap-tile 10 4', 'wait-seconds 0.4',
    'tap-tile 13 4', 'wait-seconds 0.4', 'tap-tile 14 4', 'wait-event result',
    ...GO_ON_AFTER_RESULT,
  ],
  'a lost stage': [...START_PLAY, 'wait-event result', ...GO_ON_AFTER_RESULT],
  'a pause in play': [...START_PLAY, 'wait-seconds 1', 'pause', 'wait-frames 30', 'resume', 'wait-seconds 1'],
};

function scratch() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'glassfall-traces-'));
}

// One run: its trace on stdout; the exit status must be 0.
function run(kind, scriptLines, dataDir, folder) {
  const script = path.join(folder, 'script.txt');
  fs.writeFileSync(script, scriptLines.join('\n') + '\n');
  const options = ['--headless', '--trace', '--seed', '11', '--frames', '4000', '--data-dir', dataDir, '--script', script];
  if (kind === 'native') {
    return execFileSync(NATIVE, [...options, '--assets-dir', NATIVE_ASSETS], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  }
  return execFileSync(process.execPath, [NODE_RUNNER, ...options, '--assets-dir', WEB_ASSETS], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
}

test('the node runner and the native program trace the same scripts identically', () => {
  assert.ok(fs.existsSync(NATIVE), `the native program is missing: ${NATIVE} (./run test builds it)`);
  for (const [name, lines] of Object.entries(SCRIPTS)) {
    const folder = scratch();
    try {
      const native = run('native', lines, path.join(folder, 'native'), folder);
      const web = run('node', lines, path.join(folder, 'node'), folder);
      assert.ok(native.split('\n').length > 20, `${name}: a real trace`);
      // The traces carry the state hashes, so the two builds agree to the last bit of every
      // object's position, rotation and scale, not only on what happened.
      assert.ok(native.includes('"event":"state-hash"'), `${name}: state hashes in the trace`);
      assert.equal(web, native, name);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }
});

test('both builds compute the same trigonometry, bit for bit', () => {
  const native = execFileSync(NATIVE, ['math-check'], { encoding: 'utf8' });
  const web = execFileSync(process.execPath, [NODE_RUNNER, 'math-check'], { encoding: 'utf8' });
  assert.match(native, /"trigTableHash":"[0-9a-f]{16}"/);
  assert.equal(web, native);
});

test('a save written by either build opens in the other', () => {
  for (const [writer, reader] of [['node', 'native'], ['native', 'node']]) {
    const folder = scratch();
    try {
      const data = path.join(folder, 'data');
      run(writer, SCRIPTS['the stage-1 win'], data, folder);
      const trace = run(reader, ['wait-event stage'], data, folder);
      const stage = trace.split('\n').filter(Boolean).map((line) => JSON.parse(line)).find((e) => e.event === 'stage');
      assert.equal(stage.stageId, 2, `${writer} wrote, ${reader} read`);
      assert.equal(trace.includes('"event":"log"'), false, trace);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }
});
