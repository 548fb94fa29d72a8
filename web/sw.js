// The page's service worker: it keeps the files of the one build it belongs to, so the game
// starts and plays with no network after one visit. The build writes each file's SHA-256 and the
// version (named from them) in place of the two markers below: a new build is a new worker with a
// cache of its own, and the old cache goes when the new worker takes over, all at once. A page
// gets every file from one version; a new worker waits until the page's next start.
'use strict';
const VERSION = 'glassfall-@VERSION@';
const FILES = @FILES@;
const CACHE_PREFIX = 'glassfall-';

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// Every file, checked against this build's digests: a server already holding a newer build
// fails the install instead of filling the cache with a mix (the browser tries again later).
async function fillCache() {
  const cache = await caches.open(VERSION);
  await Promise.all(Object.entries(FILES).map(async ([name, digest]) => {
    const response = await fetch(new Request(name, { cache: 'no-cache' }));
    if (!response.ok) {
      throw new Error(`${name}: the server answered ${response.status}`);
    }
    if (await sha256(await response.clone().arrayBuffer()) !== digest) {
      throw new Error(`${name} on the server is not the one of ${VERSION}`);
    }
    await cache.put(name, response);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(fillCache().catch(async (error) => {
    await caches.delete(VERSION);
    throw error;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith(CACHE_PREFIX) && key !== VERSION) {
        await caches.delete(key);
      }
    }
    // The first visit's page runs this build's files already: it is this worker's from now on.
    await self.clients.claim();
  })());
});

// The page asks a waiting worker to take over at its start, before it fetches anything.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') {
    self.skipWaiting();
  }
});

// The page's name for a request (as in FILES), or null for anything else.
function fileName(request) {
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) {
    return null;
  }
  let name = url.pathname.slice(scope.pathname.length);
  if (name === '' && request.mode === 'navigate') {
    name = 'index.html';
  }
  return Object.prototype.hasOwnProperty.call(FILES, name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') {
    return;
  }
  const name = fileName(event.request);
  if (name === null) {
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(VERSION);
    return (await cache.match(name)) || fetch(event.request);
  })());
});
