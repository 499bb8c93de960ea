// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Installs the service worker that keeps the site's files for when the network is off. A
// browser allows one only in a secure context: a site over HTTPS, or on this machine's own
// addresses. Elsewhere the page is loaded from the network each time, as it would be anyway.
"use strict";

if (self.isSecureContext && "serviceWorker" in navigator) {
    addEventListener("load", () => {
        navigator.serviceWorker.register("sw.js").catch((error) => {
            console.warn(`fractal-figures: no offline copy: ${error.message}`);
        });
    });
}
