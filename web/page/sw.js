// The page's service worker, for the page served over http(s): it keeps every
// file of the page in a cache of this version and answers from it, so that the
// page opens offline as it was. The build writes the list and the version (a
// digest of the files: web/tools/stamp_sw.js); a new version fills a cache of
// its own, takes over once no page of the old one is open, and removes the
// older caches.
"use strict";
const VERSION = "@VERSION@";
const FILES = ["@FILES@"];
const PREFIX = "cooling-page-";
const CACHE = PREFIX + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(["./", ...FILES])));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== CACHE)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The page's own files from the cache (the address's query and hash do not
// matter); anything else, or a file the cache lacks, from the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
      .then((cache) => cache.match(request, {ignoreSearch: true}))
      .then((kept) => kept || fetch(request)));
});
