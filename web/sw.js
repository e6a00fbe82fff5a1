// Keeps the site's files for a start without the network, and fast. The
// build names every file but the page's address, this worker and the
// manifest by its content's hash: such a file never changes, so it is taken
// from the cache with no question to the server. The rest are the version's
// copies, fetched when the worker is installed. The version is the build's,
// written in here: the browser asks the server for this file at every start
// of the page, and a changed one is a new version, whose files are fetched
// in the background; it takes over at once, and the page that runs is told,
// so that it can say that the next start brings the update.
'use strict';
const VERSION = 'unbuilt';
const CACHE = `plovenka-${VERSION}`;
const FILES = ['./', 'index.html', 'page.css', 'storage.js', 'page.js', 'share.js', 'fit.js', 'reader.js', 'focus.js',
  'loading.js', 'offline.js', 'panel.js', 'plovenka.js', 'plovenka.wasm', 'console.woff2', 'manifest.webmanifest', 'icon-192.png',
  'icon-512.png'];
const HASHED = /\.[0-9a-f]{12}\.[A-Za-z0-9]+$/;
// The version before this one is kept too: a page it started may still
// ask for a file of its own.
const KEPT_VERSIONS = 2;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: HASHED.test(f) ? 'default' : 'no-cache' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      const names = (await caches.keys()).filter((n) => n.startsWith('plovenka-') && n !== CACHE);
      // In the order they were made: the oldest go.
      await Promise.all(names.slice(0, Math.max(0, names.length - (KEPT_VERSIONS - 1))).map((n) => caches.delete(n)));
      await self.clients.claim();
      for (const client of await self.clients.matchAll({ type: 'window' })) client.postMessage({ version: VERSION });
    })(),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.source) event.source.postMessage({ version: VERSION });
});

async function fromNetwork(request, keep) {
  const response = await fetch(request);
  if (response.ok && keep) {
    const copy = response.clone();
    await (await caches.open(CACHE)).put(request, copy);
  }
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (HASHED.test(url.pathname)) {
    // Any version's copy is the same file.
    event.respondWith(caches.match(request).then((hit) => hit || fromNetwork(request, true)));
    return;
  }
  const own = request.mode === 'navigate' || FILES.some((f) => new URL(f, self.location.href).pathname === url.pathname);
  if (own) {
    // This version's copy; the server only where it has none.
    event.respondWith(
      caches
        .open(CACHE)
        .then((cache) => cache.match(request, { ignoreSearch: true }))
        .then((hit) => hit || fromNetwork(request, false)),
    );
    return;
  }
  // Anything else: the server, and a kept copy without a network.
  event.respondWith(
    fetch(request).catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error())),
  );
});
