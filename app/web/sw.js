// The offline worker: keeps one whole build in its own cache, so the game starts with no network
// after its first load. scripts/web-pack.js writes the build's version and every kept file's SHA-256
// into the copy beside the page.
//
// A build is kept whole or not at all: each file fetched on install must match its hash, or the
// install fails (the server changed under it; the next load tries again), so a cache never holds
// one build's .js with another's .wasm. The page tells a waiting worker when to take over
// (pwa.js); the old build's cache goes when the new one is active.
'use strict';
const VERSION = '@VERSION@';
const FILES = '@FILES@';
const CACHE = 'brawlyard-' + VERSION;
const PREFIX = 'brawlyard-';

async function hex(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      for (const name of Object.keys(FILES)) {
        // Asked of the server again (a 304 reuses the browser's copy); the hash says whose it is.
        const response = await fetch(new Request(name, { cache: 'no-cache' }));
        if (!response.ok) throw new Error(name + ': ' + response.status);
        const body = await response.clone().arrayBuffer();
        if ((await hex(body)) !== FILES[name]) throw new Error(name + ' is not the file of build ' + VERSION);
        await cache.put(name, response);
      }
    })().catch(async (e) => {
      await caches.delete(CACHE);
      throw e;
    }),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
      await self.clients.claim();
    })(),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// The scope's own files come from this build's cache; anything else (the connectivity probe above
// all, which must fail when the network is down) goes to the network as if there were no worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === '') name = 'index.html';
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      return (await cache.match(name)) || fetch(request);
    })(),
  );
});
