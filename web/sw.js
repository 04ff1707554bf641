'use strict';
// Keeps the calculator's few files for offline use. One origin may serve other
// apps, and other releases of the calculator at other paths, so the cache's name
// carries the calculator's name, this worker's scope and the release (a digest
// of the files): a new release is a new worker, which stores the new files,
// takes over, and deletes only the calculator's older releases at its own scope.
const OWN = 'kalkulator-treningu ' + self.registration.scope + ' ';
const CACHE = OWN + '@RELEASE@';
// Each file of the release, by its address relative to the scope, with the
// digest of its bytes as the release built them.
const FILES = @FILES@;
// Release 1.0.0 named its cache "kalkulator-treningu-" and a digest, without its scope.
const FIRST_RELEASE = /^kalkulator-treningu-[0-9a-f]{16}$/;

function addressOf(file) { return new URL(file, self.registration.scope).href; }

// A file of the release from the host itself, never from the browser's HTTP
// cache (which may still hold the release before), and only as the release
// built it: where its bytes do not match its digest, the fetch fails.
function fetchChecked(file) {
  return fetch(new Request(addressOf(file), { cache: 'reload', integrity: FILES[file] }))
    .then(function (response) {
      if (!response.ok) throw new Error(file + ': ' + response.status);
      return response;
    });
}

// A response the host reached through a redirect is kept as a plain one of its
// own: a browser refuses a redirected response as the answer to a page load.
function storeChecked(cache, file) {
  return fetchChecked(file).then(function (response) {
    const plain = !response.redirected ? response
      : new Response(response.body, { status: response.status, statusText: response.statusText, headers: response.headers });
    return cache.put(addressOf(file), plain);
  });
}

// Every file, or none: where one fails, this release's cache goes and the worker
// is not installed, so the release before stays in charge, and the browser tries
// again on the next visit.
self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE)
    .then(function (cache) { return Promise.all(Object.keys(FILES).map(storeChecked.bind(null, cache))); })
    .catch(function (failed) { return caches.delete(CACHE).then(function () { throw failed; }); })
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

// The files of the release missing from its cache, fetched and stored again:
// whatever emptied the cache (the browser clearing storage, another release's
// worker on this origin), one visit online makes the site work offline again.
// A file that does not match its digest is not kept.
function mendCache(cache) {
  return Promise.all(Object.keys(FILES).map(function (file) {
    return cache.match(addressOf(file)).then(function (stored) {
      return stored || storeChecked(cache, file).catch(function () {});
    });
  }));
}

// The stored file first, the host only for what is not stored; and each visit
// (the page's own request) mends the copy.
self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  const cache = caches.open(CACHE);
  if (event.request.mode === 'navigate') event.waitUntil(cache.then(mendCache));
  event.respondWith(cache
    .then(function (opened) { return opened.match(event.request, { ignoreSearch: true }); })
    .then(function (stored) { return stored || fetch(event.request); }));
});
