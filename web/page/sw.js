'use strict';
// Keeps the site's files so that Termulo starts without a network once it has been opened:
// the cache is served first and refreshed whenever the network answers.
const cacheName = 'termulo-v2';
const files = ['./', 'index.html', 'termulo.css', 'templates.js', 'termulo.js', 'termulo-engine.js',
               'termulo-engine.wasm', 'manifest.webmanifest', 'icon-32.png', 'icon-192.png',
               'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((name) => name !== cacheName)
                                                       .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName).then(async (cache) => {
    const cached = await cache.match(event.request, {ignoreSearch: true});
    const fresh = fetch(event.request).then((response) => {
      if (response.ok) cache.put(event.request, response.clone());
      return response;
    });
    if (cached) {
      fresh.catch(() => {});
      return cached;
    }
    return fresh;
  }));
});
