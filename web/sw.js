// The offline copy of one build: its files are cached on install under the build's
// version (build.js, put before this by scripts/web.sh), served from there first, and
// the caches of other builds are dropped once this one takes over.
const BUILD = self.ZHUOYU_BUILD;
const CACHE = 'zhuoyu-' + BUILD.version;
const FILES = ['./'].concat(Object.keys(BUILD.files));

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('zhuoyu-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(cache =>
    cache.match(request, { ignoreSearch: true }).then(hit => hit || fetch(request))));
});
