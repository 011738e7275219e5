// Keeps the page's files for use with no network. The cache is named after the files' own hash:
// a new build is a new worker, which takes all of its files at once before the old ones go, so a
// page never runs with a script of one build and WebAssembly of another.
'use strict';
var CACHE = 'timercalc-@VERSION@';
var FILES = ['./', 'timercalc.js', 'timercalc.wasm', 'manifest.webmanifest', 'icon-192.png',
             'icon-512.png', 'icon.svg'];
var SCOPE = new URL('./', location.href).pathname;

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) {
    return c.addAll(FILES.map(function (f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('timercalc-') === 0 && n !== CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page's own files from the cache; anything else (a query such as "?ih" opens the same page)
// from the network as usual.
self.addEventListener('fetch', function (e) {
  if (e.request.method !== 'GET') return;
  var url = new URL(e.request.url);
  if (url.origin !== location.origin) return;
  var page = url.pathname === SCOPE || url.pathname === SCOPE + 'index.html';
  var key = e.request.mode === 'navigate' && page ? './' : e.request;
  e.respondWith(caches.open(CACHE).then(function (c) {
    return c.match(key, {ignoreSearch: true}).then(function (hit) {
      return hit || fetch(e.request);
    });
  }));
});
