// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The service worker that keeps the site's files, so that a page once loaded comes up again
// when the network is off. It asks the network first, so that a rebuilt site is seen at the next
// load as without it, and answers from its cache only when the network gives no answer. The
// build writes the list of files and the version into it: a build that changes any file has a
// new version, whose service worker fills a cache of its own and then removes the old ones.
"use strict";

const kPrefix = "fractal-figures-";
const kCache = `${kPrefix}@VERSION@`;
const kFiles = "@FILES@".split(" ");

self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(kCache);
        // Past the browser's own cache, so that the files kept are those of this build.
        await cache.addAll(kFiles.map((file) => new Request(file, { cache: "reload" })));
        await self.skipWaiting();
    })());
});

self.addEventListener("activate", (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(kPrefix) && name !== kCache) {
                await caches.delete(name);
            }
        }
    })());
});

self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
        return;
    }
    event.respondWith((async () => {
        try {
            return await fetch(request);
        } catch (error) {
            // The page's address may carry a speed (?instant): the file is the same.
            const kept = await caches.match(request, { cacheName: kCache, ignoreSearch: true });
            if (kept) {
                return kept;
            }
            throw error;
        }
    })());
});
