// The compressed copies the build writes beside each file of dist/, and the server sending them.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const { serve } = require('../serve.js');
const { pageFiles } = require('../../tools/web/seal-dist.js');
const { DIST } = require('./support/game.js');

const hasBrotli = (() => {
  try {
    execFileSync('sh', ['-c', 'command -v brotli'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
})();

// The raw response (no decoding) of GET `url` with `acceptEncoding`.
function get(url, acceptEncoding) {
  return new Promise((resolve, reject) => {
    const headers = acceptEncoding === null ? {} : { 'Accept-Encoding': acceptEncoding };
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const DECODE = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };

describe('the compressed copies', () => {
  const files = pageFiles(DIST);

  test('sit beside every file of the page and decompress to the same bytes', () => {
    for (const name of ['index.html', 'glassfall.js', 'glassfall.wasm', 'glassfall.data']) {
      assert.ok(files.includes(name), `${name} is in dist/`);
    }
    for (const name of files) {
      const original = fs.readFileSync(path.join(DIST, name));
      const gzip = fs.readFileSync(path.join(DIST, `${name}.gz`));
      assert.ok(zlib.gunzipSync(gzip).equals(original), `${name}.gz decompresses to ${name}`);
      const brotliCopy = path.join(DIST, `${name}.br`);
      assert.equal(fs.existsSync(brotliCopy), hasBrotli, `${name}.br exists exactly when brotli is installed`);
      if (hasBrotli) {
        assert.ok(zlib.brotliDecompressSync(fs.readFileSync(brotliCopy)).equals(original), `${name}.br decompresses to ${name}`);
      }
    }
    const wasm = fs.statSync(path.join(DIST, 'glassfall.wasm')).size;
    assert.ok(fs.statSync(path.join(DIST, 'glassfall.wasm.gz')).size < wasm / 2, 'the wasm shrinks to under half');
  });

  describe('served', () => {
    let server;
    let url;
    before(async () => {
      ({ server, url } = await serve(DIST));
    });
    after(() => new Promise((resolve) => server.close(resolve)));

    // [Accept-Encoding, the encoding sent]
    const CASES = [
      ['gzip, deflate, br', hasBrotli ? 'br' : 'gzip'],
      ['gzip', 'gzip'],
      ['br;q=0, gzip;q=0.5', 'gzip'],
      ['*', hasBrotli ? 'br' : 'gzip'],
      ['gzip;q=0, br;q=0', undefined],
      ['identity', undefined],
      [null, undefined],
    ];
    test('as the encoding the browser accepts, with Vary, and decoded to the file itself', async () => {
      for (const name of ['index.html', 'glassfall.wasm', 'glassfall.data']) {
        const original = fs.readFileSync(path.join(DIST, name));
        for (const [accept, encoding] of CASES) {
          const response = await get(url + name, accept);
          const what = `${name} with Accept-Encoding ${JSON.stringify(accept)}`;
          assert.equal(response.status, 200, what);
          assert.equal(response.headers['content-encoding'], encoding, what);
          assert.equal(response.headers.vary, 'Accept-Encoding', what);
          assert.equal(Number(response.headers['content-length']), response.body.length, what);
          const decoded = encoding ? DECODE[encoding](response.body) : response.body;
          assert.ok(decoded.equals(original), `${what} decodes to the file`);
        }
      }
      const wasm = await get(url + 'glassfall.wasm', 'gzip');
      assert.equal(wasm.headers['content-type'], 'application/wasm');
    });

    test('as not modified when the browser already holds that copy', async () => {
      const first = await get(url + 'glassfall.wasm', 'gzip');
      const tag = first.headers.etag;
      assert.ok(tag, 'a tag');
      const again = await new Promise((resolve, reject) => {
        http.get(url + 'glassfall.wasm', { headers: { 'Accept-Encoding': 'gzip', 'If-None-Match': tag } }, (response) => {
          const chunks = [];
          response.on('data', (chunk) => chunks.push(chunk));
          response.on('end', () => resolve({ status: response.statusCode, length: Buffer.concat(chunks).length }));
        }).on('error', reject);
      });
      assert.deepEqual(again, { status: 304, length: 0 });
      // Another encoding is another copy, with a tag of its own.
      const plain = await get(url + 'glassfall.wasm', null);
      assert.notEqual(plain.headers.etag, tag);
    });

    test('never the copy of a file that is not there, nor anything outside dist/', async () => {
      assert.equal((await get(url + 'missing.js', 'gzip, br')).status, 404);
      assert.equal((await get(url + '..%2fserve.js', 'gzip')).status, 403);
      assert.equal((await get(url + '%E0%A4%A', 'gzip')).status, 400);
    });
  });
});
