// Keeps the site's files for a visit without a network: every file is
// fetched from the server when it can be (so a new version comes at once)
// and kept; without a network the kept copy serves.
'use strict';
const CACHE = 'plovenka-site';
const FILES = ['./', 'index.html', 'page.css', 'storage.js', 'page.js', 'share.js', 'fit.js', 'reader.js',
  'focus.js', 'plovenka.js', 'plovenka.wasm', 'console.woff2', 'loading.js', 'manifest.webmanifest', 'icon-192.png',
  'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          // The worker is kept until the copy is in the cache.
          const copy = response.clone();
          event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error())),
  );
});
