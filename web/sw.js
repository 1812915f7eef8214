// Keeps the whole site in a cache named after its build, so the game starts
// without a network once this worker has installed. A new build has a new
// name: its worker fills its own cache, then waits while a page of the older
// build is open (so no page ever mixes the files of two builds) until the page
// asks it to take over; then it drops the older caches.
'use strict';

// Filled in when the site is assembled.
const BUILD_ID = '@TWINPATH_BUILD_ID@';
const SITE_FILES = ['@TWINPATH_SITE_FILES@'];

const CACHE_PREFIX = 'twinpath-';
const CACHE_NAME = CACHE_PREFIX + BUILD_ID;

function siteUrl(file) {
  return new URL(file, self.registration.scope).href;
}

// Every file or none: a site half in the cache would start and then fail.
// The page registers this worker once the game runs, so the files it has just
// downloaded are in the browser's cache: each is asked for again with its
// validator, and the server answers "not modified" for those, not their bytes
// a second time. A file the server has changed since comes down whole.
// The page is asked for at the address it was opened at (the site's folder,
// a query), which is where the browser's cache holds it.
self.addEventListener('install', function (event) {
  event.waitUntil(
    Promise.all([caches.open(CACHE_NAME), openedPage()]).then(function (both) {
      const cache = both[0];
      return Promise.all(SITE_FILES.map(function (file) {
        const url = siteUrl(file);
        const asked = file === 'index.html' ? both[1] : url;
        return fetch(asked, { cache: 'no-cache', credentials: 'same-origin' }).then(function (response) {
          if (!response.ok) throw new Error(asked + ': HTTP ' + response.status);
          return cache.put(url, response);
        });
      }));
    })
  );
});

// The address of an open page of the game, or index.html.
function openedPage() {
  return self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then(function (windows) {
    for (const w of windows) if (isThePageAt(w.url)) return w.url;
    return siteUrl('index.html');
  });
}

// The page's Update button: this build takes over now, and the pages reload into it.
self.addEventListener('message', function (event) {
  if (event.data && event.data.type === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', function (event) {
  event.waitUntil(
    caches.keys().then(function (names) {
      return Promise.all(names
        .filter(function (name) { return name.indexOf(CACHE_PREFIX) === 0 && name !== CACHE_NAME; })
        .map(function (name) { return caches.delete(name); }));
    }).then(function () { return self.clients.claim(); })
  );
});

// The page, whatever its query (?seed=3), is the cached index.html.
function isThePage(request) {
  return request.mode === 'navigate' && isThePageAt(request.url);
}

function isThePageAt(address) {
  const path = new URL(address).pathname;
  const scope = new URL(self.registration.scope).pathname;
  return path === scope || path === scope + 'index.html';
}

function fromNetwork(event) {
  return fetch(event.request).then(function (response) {
    // Only whole, good answers from our own site are kept; errors never are.
    if (response.status === 200 && response.type === 'basic') {
      const copy = response.clone();
      event.waitUntil(caches.open(CACHE_NAME).then(function (cache) { return cache.put(event.request, copy); }));
    }
    return response;
  });
}

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (isThePage(request)) {
    event.respondWith(caches.open(CACHE_NAME).then(function (cache) {
      return cache.match(siteUrl('index.html'), { ignoreSearch: true });
    }).then(function (cached) { return cached || fromNetwork(event); }));
    return;
  }
  event.respondWith(caches.open(CACHE_NAME).then(function (cache) {
    return cache.match(request, { ignoreSearch: request.mode === 'navigate' });
  }).then(function (cached) { return cached || fromNetwork(event); }));
});
