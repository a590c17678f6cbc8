// The page's service worker: keeps every file of one build in a cache named by that build's
// content hash, so that after one visit the game opens and plays without a network. A new
// build is a new worker (its hash is written in below), which fetches the new files, takes
// over and drops the caches of older builds.
//
// What it serves carries the two cross-origin isolation headers, whatever the server sent,
// so the page can share memory with its workers on hosts that cannot set headers.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const PREFIX = 'pogosaw-';
const CACHE = PREFIX + VERSION;
const ISOLATION = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};

function isolated(response) {
  const h = response.headers;
  if (Object.keys(ISOLATION).every((k) => h.get(k) === ISOLATION[k])) return response;
  // Opaque and error responses keep what they are; only the page's own files get the headers.
  if (response.type !== 'basic' && response.type !== 'default') return response;
  const headers = new Headers(h);
  const empty = [101, 204, 205, 304].includes(response.status);
  for (const k of Object.keys(ISOLATION)) headers.set(k, ISOLATION[k]);
  return new Response(empty ? null : response.body, {status: response.status, statusText: response.statusText, headers});
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Revalidated, not taken blindly from the HTTP cache: the files must be this build's.
    await Promise.all(FILES.map(async (name) => {
      const response = await fetch(new Request(name, {cache: 'no-cache'}));
      if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
      await cache.put(name, isolated(response));
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The page's own files only; anything else the browser fetches as if there were no worker.
const SCOPE = new URL('./', self.location.href).href;
const OWN = new Set(FILES.map((name) => new URL(name, SCOPE).href));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  url.search = '';  // the page's options ride in its query (?level=3): the file is the same
  url.hash = '';
  if (request.method !== 'GET' || !OWN.has(url.href)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(url.href);
    return hit || isolated(await fetch(request));
  })());
});
