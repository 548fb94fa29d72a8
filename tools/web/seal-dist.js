// The last step of the page's build, run on build-web/dist once everything in it is in place:
//   1. each program file's size goes into index.html (its #glassfall-files block), for the
//      loading bar's whole;
//   2. the service worker (from its template) gets each file's SHA-256 and the version, named
//      from those digests, so any changed file makes a new worker and a new cache;
//   3. a gzip copy (NAME.gz; made by zopfli where Debian's zopfli is installed, which packs the
//      same format about 5 % tighter than zlib's best) and, where Debian's brotli is installed, a
//      brotli copy (NAME.br) beside every file, for servers that send them as they are.
// It may run again on a sealed folder (after a file changed): it reads only what it rewrites.
//   node tools/web/seal-dist.js DIST_DIR WORKER_TEMPLATE
'use strict';
const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const COPY_SUFFIXES = ['.gz', '.br'];
const WORKER = 'sw.js';
// The launcher's icons are not kept for offline play: the browser keeps its own copies when the
// page is installed.
const NOT_KEPT = /^icon-/;
const PAGE = 'index.html';
// What the loading bar counts: the program, its wasm and its data package.
const COUNTED = ['glassfall.js', 'glassfall.wasm', 'glassfall.data'];
const SIZES_BLOCK = /(<script id="glassfall-files" type="application\/json">)[^<]*(<\/script>)/;

function isCopy(name) {
  return COPY_SUFFIXES.some((suffix) => name.endsWith(suffix));
}

// The page's own files (not the compressed copies), sorted, as paths relative to `dist`.
function pageFiles(dist) {
  const files = [];
  const walk = (folder) => {
    for (const entry of fs.readdirSync(path.join(dist, folder), { withFileTypes: true })) {
      const name = folder ? `${folder}/${entry.name}` : entry.name;
      if (entry.isDirectory()) {
        walk(name);
      } else if (entry.isFile() && !isCopy(name)) {
        files.push(name);
      }
    }
  };
  walk('');
  return files.sort();
}

// A program on PATH, or null.
function findTool(name) {
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not here
    }
  }
  return null;
}

// Copies left from files that are gone would otherwise be served for a name the page no longer has.
function removeStaleCopies(dist, files) {
  const kept = new Set(files);
  const walk = (folder) => {
    for (const entry of fs.readdirSync(path.join(dist, folder), { withFileTypes: true })) {
      const name = folder ? `${folder}/${entry.name}` : entry.name;
      if (entry.isDirectory()) {
        walk(name);
      } else if (isCopy(name) && !kept.has(name.slice(0, -3))) {
        fs.rmSync(path.join(dist, name));
      }
    }
  };
  walk('');
}

// zopfli's header carries no name and no time either, so its copies are as reproducible.
function gzipCopy(zopfli, file) {
  if (zopfli === null) {
    // No name or time in the header: the same file always gives the same copy.
    return zlib.gzipSync(fs.readFileSync(file), { level: 9 });
  }
  return execFileSync(zopfli, ['-c', '--gzip', file], { maxBuffer: 1 << 30 });
}

function compress(dist, files) {
  const brotli = findTool('brotli');
  if (brotli === null) {
    console.log('seal-dist: no brotli on PATH (Debian: brotli), only gzip copies are written');
  }
  const zopfli = findTool('zopfli');
  if (zopfli === null) {
    console.log('seal-dist: no zopfli on PATH (Debian: zopfli), the gzip copies are zlib\'s');
  }
  for (const name of files) {
    const file = path.join(dist, name);
    fs.writeFileSync(`${file}.gz`, gzipCopy(zopfli, file));
    if (brotli !== null) {
      execFileSync(brotli, ['--force', '--quality=11', `--output=${file}.br`, file]);
    } else {
      fs.rmSync(`${file}.br`, { force: true });
    }
  }
}

// What the service worker keeps: every file of the page but itself and the launcher's icons.
function keptFiles(files) {
  return files.filter((name) => name !== WORKER && !NOT_KEPT.test(name));
}

function writeSizes(dist) {
  const page = path.join(dist, PAGE);
  const html = fs.readFileSync(page, 'utf8');
  if (!SIZES_BLOCK.test(html)) {
    throw new Error(`${page} has no #glassfall-files block for the sizes`);
  }
  const sizes = {};
  for (const name of COUNTED) {
    sizes[name] = fs.statSync(path.join(dist, name)).size;
  }
  fs.writeFileSync(page, html.replace(SIZES_BLOCK, `$1${JSON.stringify(sizes)}$2`));
}

function sha256(bytes) {
  return crypto.createHash('sha256').update(bytes).digest('hex');
}

// The worker, with the digest of each file it keeps and the version named from the digests of
// every other file (a new icon is a new version too).
function writeWorker(dist, template, files) {
  const all = {};
  for (const name of files.filter((name) => name !== WORKER)) {
    all[name] = sha256(fs.readFileSync(path.join(dist, name)));
  }
  const digests = {};
  for (const name of keptFiles(files)) {
    digests[name] = all[name];
  }
  const version = sha256(Object.entries(all).map(([name, digest]) => `${digest} ${name}\n`).join('')).slice(0, 16);
  const source = fs.readFileSync(template, 'utf8');
  if (!source.includes('@VERSION@') || !source.includes('@FILES@')) {
    throw new Error(`${template} lacks the @VERSION@ or @FILES@ marker`);
  }
  fs.writeFileSync(path.join(dist, WORKER),
    source.replace('@VERSION@', version).replace('@FILES@', JSON.stringify(digests, null, 2)));
  return version;
}

function seal(dist, template) {
  writeSizes(dist);
  const version = writeWorker(dist, template, pageFiles(dist));
  const files = pageFiles(dist);
  removeStaleCopies(dist, files);
  compress(dist, files);
  return version;
}

function main() {
  const [dist, template] = process.argv.slice(2);
  if (!dist || !template || !fs.statSync(dist, { throwIfNoEntry: false })?.isDirectory()) {
    console.error('usage: node tools/web/seal-dist.js DIST_DIR WORKER_TEMPLATE (DIST_DIR an existing folder)');
    process.exit(2);
  }
  try {
    console.log(`seal-dist: version ${seal(dist, template)}`);
  } catch (error) {
    console.error(`seal-dist: ${error.message}`);
    process.exit(1);
  }
}

if (require.main === module) {
  main();
}

module.exports = { pageFiles, keptFiles, seal };
