// The page's service worker: keeps the game's files in a cache named after the build, so a
// second visit starts without the network and plays offline. scripts/web/pack_site.mjs
// writes the version and the file list in. A new build is a new cache: it is filled when
// the new worker installs, and the old one is deleted when it takes over.
const CACHE = 'scrapdash-__VERSION__';
const FILES = __FILES__;

self.addEventListener('install', (event) => {
  // The files the page just loaded are in the HTTP cache: filling the cache revalidates them.
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('scrapdash-') && k !== CACHE)
                                                  .map((k) => caches.delete(k))))
                    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== location.origin) return;
  // The page is one document whatever its parameters (?scene=..., ?frames=...).
  const navigate = req.mode === 'navigate';
  event.respondWith(caches.open(CACHE)
                      .then((c) => c.match(navigate ? './' : req, {ignoreSearch: navigate}))
                      .then((hit) => hit || fetch(req)));
});
