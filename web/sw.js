'use strict';
// Keeps the calculator's few files for offline use. The cache's name carries
// the release (a digest of the files), so a new release is a new worker: it
// stores the new files, takes over, and deletes every other cache.
const CACHE = '@CACHE@';
const FILES = @FILES@;

self.addEventListener('install', function (event) {
  // 'reload': from the host itself, never from the browser's HTTP cache, which
  // may still hold the files of the release before.
  const requests = FILES.map(function (file) { return new Request(file, { cache: 'reload' }); });
  event.waitUntil(caches.open(CACHE)
    .then(function (cache) { return cache.addAll(requests); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys()
    .then(function (names) {
      return Promise.all(names.filter(function (name) { return name !== CACHE; })
        .map(function (name) { return caches.delete(name); }));
    })
    .then(function () { return self.clients.claim(); }));
});

// The stored file first, the host only for what is not stored.
self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then(function (cache) { return cache.match(event.request, { ignoreSearch: true }); })
    .then(function (stored) { return stored || fetch(event.request); }));
});
