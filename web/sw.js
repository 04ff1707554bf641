'use strict';
// Keeps the calculator's few files for offline use. One origin may serve other
// apps, and other releases of the calculator at other paths, so the cache's name
// carries the calculator's name, this worker's scope and the release (a digest
// of the files): a new release is a new worker, which stores the new files,
// takes over, and deletes only the calculator's older releases at its own scope.
const OWN = 'kalkulator-treningu ' + self.registration.scope + ' ';
const CACHE = OWN + '@RELEASE@';
const FILES = @FILES@;
// Release 1.0.0 named its cache "kalkulator-treningu-" and a digest, without its scope.
const FIRST_RELEASE = /^kalkulator-treningu-[0-9a-f]{16}$/;

self.addEventListener('install', function (event) {
  // 'reload': from the host itself, never from the browser's HTTP cache, which
  // may still hold the files of the release before.
  const requests = FILES.map(function (file) { return new Request(file, { cache: 'reload' }); });
  event.waitUntil(caches.open(CACHE)
    .then(function (cache) { return cache.addAll(requests); })
    .then(function () { return self.skipWaiting(); }));
});

// An older release's cache at this scope: named so, or release 1.0.0's holding this scope's page.
function olderOwn(name) {
  if (name === CACHE) return Promise.resolve(false);
  if (name.slice(0, OWN.length) === OWN) return Promise.resolve(true);
  if (!FIRST_RELEASE.test(name)) return Promise.resolve(false);
  return caches.open(name)
    .then(function (cache) { return cache.match(self.registration.scope); })
    .then(function (page) { return !!page; });
}

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys()
    .then(function (names) {
      return Promise.all(names.map(function (name) {
        return olderOwn(name).then(function (older) { return older && caches.delete(name); });
      }));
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
