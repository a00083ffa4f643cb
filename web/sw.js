// The page's offline copy. One build's files live together in one cache
// named by that build; a new build is fetched whole, checked, and only then
// stored, so a page never runs one build's script over another's wasm or
// data. Once it is in, the old builds' caches go.
//
// The page asks for its script, wasm and data with ?v=<build>: each build's
// page takes its files from its own build's cache, whichever worker is in
// charge. The page itself comes from the network while there is one (a new
// build shows on the next load), else from this build's cache. The content
// the first level does not show (under assets/) the page fetches once the
// game is ready, with ?v= too; the worker stores it with the rest, each file
// checked against the digest the build wrote for it.
'use strict';

const BUILD = '@CURLWOOD_BUILD@';
const PREFIX = 'curlwood-';
const CACHE = PREFIX + BUILD;
// [{ path, size, sha256 }], written by web/PostLink.mjs.
const LATER = []; // @CURLWOOD_LATER@
const VERSIONED = ['index.js', 'index.wasm', 'index.data', ...LATER.map((l) => l.path)];
const PLAIN = ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];
// A network that answers slower than this is treated as gone (a train in a tunnel).
const NETWORK_MS = 4000;

function Url(name) {
  return new URL(name, self.registration.scope).href;
}

// A URL's path below the worker's scope ("index.js", "assets/Game/..."); null outside it.
function Relative(url) {
  const scope = new URL(self.registration.scope).pathname;
  return url.pathname.startsWith(scope) ? url.pathname.slice(scope.length) : null;
}

async function Sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The page has just fetched this build's script, wasm and data under the
// same ?v= names: they come from the browser's HTTP cache, not a second
// download (the later content too, when the page has fetched it already;
// else this is its one download, and the page's own fetch of it is answered
// from here). The page and the rest are checked with the server.
async function FetchChecked(name, versioned) {
  const url = Url(versioned ? `${name}?v=${BUILD}` : name);
  const response = await fetch(new Request(url, { cache: versioned ? 'force-cache' : 'no-cache' }));
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  return { url, response };
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const got = await Promise.all([...VERSIONED.map((n) => FetchChecked(n, true)),
      ...PLAIN.map((n) => FetchChecked(n, false))]);
    // The page and the script name their build: both must be this one, or the
    // server is halfway through an upload and this worker waits for the next.
    for (const name of ['index.html', 'index.js']) {
      const { response } = got.find((g) => Relative(new URL(g.url)) === name);
      const text = await response.clone().text();
      if (!text.includes(BUILD)) throw new Error(`${name} is not of build ${BUILD}`);
    }
    for (const { path, sha256 } of LATER) {
      const { response } = got.find((g) => Relative(new URL(g.url)) === path);
      if (await Sha256(await response.clone().arrayBuffer()) !== sha256) throw new Error(`${path} is not of build ${BUILD}`);
    }
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(got.map(({ url, response }) => cache.put(url, response)));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

function WithTimeout(promise, ms) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('network too slow')), ms);
    promise.then((v) => { clearTimeout(timer); resolve(v); }, (e) => { clearTimeout(timer); reject(e); });
  });
}

async function Page(request) {
  try {
    const response = await WithTimeout(fetch(request.url, { cache: 'no-cache' }), NETWORK_MS);
    if (response.ok) return response;
  } catch (e) {
    // offline: this build's copy
  }
  const cache = await caches.open(CACHE);
  return (await cache.match(Url('index.html'))) || fetch(request);
}

async function Versioned(request, build) {
  if (await caches.has(PREFIX + build)) {
    const hit = await (await caches.open(PREFIX + build)).match(request.url);
    if (hit) return hit;
  }
  return fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(Page(request));
    return;
  }
  const name = Relative(url);
  const build = url.searchParams.get('v');
  if (build && VERSIONED.includes(name)) {
    event.respondWith(Versioned(request, build));
  } else if (PLAIN.includes(name)) {
    event.respondWith(caches.open(CACHE).then((c) => c.match(Url(name))).then((hit) => hit || fetch(request)));
  }
});
