// Serves the built page (build-web/dist) on 127.0.0.1, for `./run web` and the browser tests.
// A file with a compressed copy beside it (NAME.br, NAME.gz, written by the build) goes out as
// that copy when the browser accepts its encoding.
//   node web/serve.js [DIST_DIR] [PORT]   (port 0 picks a free one; the URL is printed)
'use strict';
const crypto = require('node:crypto');
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.json': 'application/json',
};

// Best first: brotli is the smaller where both exist.
const ENCODINGS = [{ name: 'br', suffix: '.br' }, { name: 'gzip', suffix: '.gz' }];

// Whether an Accept-Encoding header allows `encoding`: named with a q above 0, or covered by `*`
// without being refused by name (q=0).
function accepts(header, encoding) {
  let named = null;
  let any = false;
  for (const part of (header || '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    const allowed = q === undefined || Number(q.slice(2)) > 0;
    if (name === encoding) {
      named = allowed;
    } else if (name === '*') {
      any = allowed;
    }
  }
  return named === null ? any : named;
}

// The file to send for `file` and its encoding: the first accepted copy that exists, else itself.
function pickEncoding(file, acceptHeader) {
  for (const { name, suffix } of ENCODINGS) {
    if (accepts(acceptHeader, name) && fs.existsSync(file + suffix)) {
      return { body: file + suffix, encoding: name, hasCopies: true };
    }
  }
  const hasCopies = ENCODINGS.some(({ suffix }) => fs.existsSync(file + suffix));
  return { body: file, encoding: null, hasCopies };
}

// Starts serving `root`; resolves to { server, url }.
function serve(root, port = 0) {
  const base = path.resolve(root);
  const server = http.createServer((request, response) => {
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const file = path.resolve(base, '.' + (pathname === '/' ? '/index.html' : pathname));
    if (!file.startsWith(base + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    const { body, encoding, hasCopies } = pickEncoding(file, request.headers['accept-encoding']);
    fs.readFile(body, (error, bytes) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      // The browser's copy is checked by its tag: a file unchanged since costs no second download
      // (the service worker's first filling of its cache asks for what the page just fetched).
      const tag = `"${crypto.createHash('sha1').update(bytes).digest('hex')}"`;
      const validator = { ETag: tag, 'Cache-Control': 'no-cache' };
      if (hasCopies) {
        validator.Vary = 'Accept-Encoding';
      }
      if ((request.headers['if-none-match'] || '').split(',').map((t) => t.trim()).includes(tag)) {
        response.writeHead(304, validator).end();
        return;
      }
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': bytes.length,
        // Every load asks again (the service worker keeps the page for offline use).
        ...validator,
      };
      if (encoding) {
        headers['Content-Encoding'] = encoding;
      }
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

module.exports = { serve, accepts };

if (require.main === module) {
  const root = process.argv[2] || path.join(__dirname, '..', 'build-web', 'dist');
  const port = Number(process.argv[3] || 8080);
  serve(root, port).then(({ url }) => {
    console.log(`Glassfall is served at ${url} (Ctrl-C stops it)`);
  }, (error) => {
    console.error(`glassfall: cannot serve ${root} on port ${port}: ${error.message}`);
    process.exit(1);
  });
}
