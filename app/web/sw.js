// The offline copy of the game. BUILD and FILES are written above this by the site step: one cache
// per build, filled whole when a build's worker installs, so a start without a network plays the
// build it last saw, and a start after a new build was put up takes it (the worker finds the new
// one, fills its cache, and drops the old one).
const CACHE = 'bramble-' + BUILD;

self.addEventListener('install', (event) => {
  // The hashed files were fetched by the page a moment ago and come from the browser's cache; the
  // unhashed ones are asked of the host again.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: /\.[0-9a-f]{10}\./.test(f) ? 'default' : 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('bramble-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Any address of the page (with ?stats, say) is the page.
  const key = request.mode === 'navigate' ? new URL('index.html', self.registration.scope).href : request;
  event.respondWith(caches.match(key, { cacheName: CACHE })
    .then((hit) => hit || caches.match(key))
    .then((hit) => hit || fetch(request)));
});
