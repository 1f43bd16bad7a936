// The service worker of the installed game: it keeps this build's files in a cache named after
// the build, so the game loads and plays with no network. The big files carry their content's
// hash in their names and are answered from the cache; the page is asked of the network first
// (a new build shows as soon as there is one) and comes from the cache when that fails. The
// backend's requests (scores, ads, the connectivity probe) always go to the network: an answer
// from a cache would hide that the device is offline.
const BUILD = "@POURLY_BUILD@";
const CACHED = "@POURLY_CACHED@";
const CACHE = `pourly-${BUILD}`;
const PAGE = new URL("pourly.html", self.registration.scope).href;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // "reload": what the network has now, not what the browser's own cache kept.
    await cache.addAll(CACHED.map((name) => new Request(name, { cache: "reload" })));
    await self.skipWaiting();
  })());
});

// The new build's cache is complete: older builds' caches go, whole.
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("pourly-") && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

const hashed = /\/pourly\.[0-9a-f]{16}\.(js|wasm|data)$/;

async function fromCacheFirst(request) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(request, { ignoreSearch: true });
  if (hit) return hit;
  const answer = await fetch(request);
  if (answer.ok) await cache.put(request, answer.clone());
  return answer;
}

async function pageFromNetworkFirst(request) {
  const cache = await caches.open(CACHE);
  try {
    const answer = await fetch(request);
    if (answer.ok) await cache.put(PAGE, answer.clone());
    return answer;
  } catch (error) {
    const hit = await cache.match(PAGE);
    if (hit) return hit;
    throw error;
  }
}

self.addEventListener("fetch", (event) => {
  const { request } = event;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const page = url.pathname === new URL(self.registration.scope).pathname || url.href.split("?")[0] === PAGE;
  if (page) {
    event.respondWith(pageFromNetworkFirst(request));
  } else if (hashed.test(url.pathname) || CACHED.some((name) => url.pathname.endsWith("/" + name))) {
    event.respondWith(fromCacheFirst(request));
  }
});
