// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The browser edition wherever a teacher may put it, in headless Chromium: the site from a
// plain static host, under a name that is not localhost over plain HTTP, the one file opened
// from file://, the page in cross-origin iframes of a plain parent and of a cross-origin
// isolated one, and the installed site again with the network off, from its service worker's
// cache, and its cache replaced by a new build's. In every place a press of the leaf and a moire
// click give the trace tool's pixels.
//
// usage: node --test hosting.test.mjs, with FRACTAL_TRACE naming the native fractal-trace; the
// site is build-web/site and the one file build-web/fractal-figures.html (cmake --build --preset
// web). Exits 77, a skip, without Chromium.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync,
         utimesSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { pathToFileURL } from "node:url";
import {
    compareWithPicture, chromiumOrSkip, framedReady, launchChromiumWith, pressBox, pressFramedBox,
    pressLine, serveSite, serveSiteAsStaticHost, servePage, shownAll, sourceDir, tracePicture,
} from "./browser.mjs";

const chromiumPath = chromiumOrSkip();
const site = join(sourceDir, "build-web", "site");
const oneFile = join(sourceDir, "build-web", "fractal-figures.html");
const trace = process.env.FRACTAL_TRACE;
const needsTrace = { skip: !trace && "FRACTAL_TRACE is not set" };

// Names that Chromium resolves to 127.0.0.1 and nothing else does: a school's host on its
// network, and a learning platform's.
const kNames = ["classroom.test", "platform.test"];
// What makes a page cross-origin isolated.
const kIsolating = { "Cross-Origin-Opener-Policy": "same-origin",
                     "Cross-Origin-Embedder-Policy": "require-corp" };

let chromium;
const cleanups = [];

before(async () => {
    assert.ok(existsSync(join(site, "fractal.wasm")) && existsSync(oneFile),
              "the site is not built: cmake --preset web && cmake --build --preset web");
    const rules = kNames.map((name) => `MAP ${name} 127.0.0.1`).join(", ");
    chromium = await launchChromiumWith(chromiumPath, [`--host-resolver-rules=${rules}`]);
});

after(async () => {
    await chromium?.close();
    for (const cleanup of cleanups.splice(0).reverse()) {
        cleanup();
    }
});

// The site served by serve.py ("serve") or by a plain static host ("static"); stopped after the
// tests.
async function serve(server, folder = site) {
    const served = await (server === "serve" ? serveSite(folder) : serveSiteAsStaticHost(folder));
    cleanups.push(served.stop);
    return { ...served, port: Number(new URL(served.url).port) };
}

// A new tab at url, of 900 x 700 CSS pixels at a density of 1, collecting the page's errors
// and the addresses it asks for.
async function openTab(url) {
    const page = await chromium.browser.newPage();
    const errors = [];
    const requests = [];
    page.on("console", (message) => {
        if (message.type() === "error") {
            errors.push(message.text());
        }
    });
    page.on("pageerror", (error) => errors.push(String(error)));
    page.on("requestfailed", (request) => errors.push(`failed: ${request.url()}`));
    page.on("request", (request) => requests.push(request.url()));
    await page.setViewport({ width: 900, height: 700, deviceScaleFactor: 1 });
    await page.goto(url, { waitUntil: "load" });
    return { page, errors, requests };
}

function picture(script) {
    return tracePicture(trace, script, 1);
}

// The page in frame (the tab itself, or a frame of it) draws the leaf where it is pressed and
// the moire as the trace tool does.
async function drawsAsTheTraceTool(page, frame = page) {
    await framedReady(frame);
    assert.equal(await frame.evaluate(() => document.getElementById("status").hidden), true,
                 "the page says it cannot run");
    await frame.click("#optStyle1");
    const point = frame === page ? await pressBox(page, 301, 401)
                                 : await pressFramedBox(page, frame, 301, 401);
    await shownAll(frame);
    let result = await compareWithPicture(frame, picture(`style 1\n${pressLine(point)}`));
    assert.deepEqual(result.box, result.picture);
    assert.equal(result.differing, 0, "the leaf");
    await frame.click("#Command1");
    await shownAll(frame);
    result = await compareWithPicture(frame, picture("moire\n"));
    assert.deepEqual(result.box, result.picture);
    assert.equal(result.differing, 0, "the moire");
}

// What the page knows of where it is.
function placeOf(frame) {
    return frame.evaluate(() => ({ secure: isSecureContext, isolated: crossOriginIsolated,
                                   serviceWorker: "serviceWorker" in navigator }));
}

describe("the site served", needsTrace, () => {
    // Only a secure context (here 127.0.0.1, which is this machine) has a service worker, and
    // none of them is cross-origin isolated: serve.py's headers count only in a secure context.
    const cases = [
        { name: "as a folder by a plain static host", server: "static", host: "127.0.0.1",
          secure: true },
        { name: "by a plain static host under a name that is not localhost", server: "static",
          host: "classroom.test", secure: false },
        // Chromium says in the console that it ignores serve.py's opener policy there.
        { name: "to a classroom by serve.py, under a name that is not localhost",
          server: "serve", host: "classroom.test", secure: false,
          notice: /^The Cross-Origin-Opener-Policy header has been ignored, because the URL's/ },
    ];
    for (const { name, server, host, secure, notice } of cases) {
        it(`${name} draws the leaf and the moire`, async () => {
            const { port } = await serve(server);
            const { page, errors } = await openTab(`http://${host}:${port}/?instant`);
            try {
                assert.deepEqual(await placeOf(page),
                                 { secure, isolated: false, serviceWorker: secure });
                await drawsAsTheTraceTool(page);
                assert.deepEqual(errors.filter((error) => !notice?.test(error)), [],
                                 "the page logged errors");
            } finally {
                await page.close();
            }
        });
    }
});

describe("the one file", needsTrace, () => {
    it("opened from file://, alone in its folder, draws the leaf and the moire", async () => {
        const folder = mkdtempSync(join(tmpdir(), "fractal-usb-stick-"));
        cleanups.push(() => rmSync(folder, { recursive: true, force: true }));
        const copy = join(folder, "fractal-figures.html");
        copyFileSync(oneFile, copy);
        const url = pathToFileURL(copy).href;
        const { page, errors, requests } = await openTab(`${url}?instant`);
        try {
            assert.equal(await page.evaluate(() => crossOriginIsolated), false);
            await drawsAsTheTraceTool(page);
            // Nothing but the file itself and the worker made from it.
            assert.deepEqual(requests.filter((address) => !address.startsWith(url) &&
                                                          !address.startsWith("blob:") &&
                                                          !address.startsWith("data:")), []);
            assert.ok(requests.some((address) => address.startsWith("blob:")), "no worker");
            // A lone file is no site to install.
            assert.equal(await page.evaluate(() => document.querySelector('link[rel="manifest"]')),
                         null);
            assert.deepEqual(errors, [], "the page logged errors");
        } finally {
            await page.close();
        }
    });
});

describe("the page in a cross-origin iframe", needsTrace, () => {
    // The parent is on another name or another port than the site, so always of another origin.
    const cases = [
        { name: "of a plain parent", parentHost: "platform.test", headers: {}, server: "static",
          attributes: "" },
        { name: "of an isolated parent, the site served as serve.py serves it",
          parentHost: "localhost", headers: kIsolating, server: "serve", attributes: "" },
        { name: "of an isolated parent, credentialless, the site from a plain static host",
          parentHost: "localhost", headers: kIsolating, server: "static",
          attributes: " credentialless" },
    ];
    // The parent's page, framing the site at url, served at its host.
    async function openParent(host, headers, url, attributes) {
        const html = '<!DOCTYPE html><title>platform</title><link rel="icon" href="data:,">\n' +
                     `<iframe src="${url}?instant" width="820" height="640"` +
                     ` style="border: 0; display: block"${attributes}></iframe>\n`;
        const parent = await servePage(html, headers);
        cleanups.push(parent.stop);
        return openTab(`http://${host}:${parent.port}/`);
    }

    for (const { name, parentHost, headers, server, attributes } of cases) {
        it(`${name} loads and draws the leaf and the moire`, async () => {
            const served = await serve(server);
            const { page, errors } = await openParent(parentHost, headers, served.url, attributes);
            try {
                assert.equal(await page.evaluate(() => crossOriginIsolated),
                             headers === kIsolating);
                const frame = await (await page.waitForSelector("iframe")).contentFrame();
                assert.equal(new URL(frame.url()).origin, new URL(served.url).origin);
                await drawsAsTheTraceTool(page, frame);
                assert.deepEqual(errors, [], "the page logged errors");
            } finally {
                await page.close();
            }
        });
    }

    // Why a plain host's site needs the credentialless iframe there.
    it("of an isolated parent, the site from a plain static host, is refused", async () => {
        const served = await serve("static");
        const { page } = await openParent("localhost", kIsolating, served.url, "");
        try {
            const frame = await (await page.waitForSelector("iframe")).contentFrame();
            assert.equal(frame.url(), "chrome-error://chromewebdata/");
        } finally {
            await page.close();
        }
    });
});

describe("the installed site", needsTrace, () => {
    // Every file of the built site but the service worker itself, and the folder's own address.
    function siteFiles(folder, under = "") {
        return readdirSync(join(folder, under), { withFileTypes: true }).flatMap((entry) =>
            entry.isDirectory() ? siteFiles(folder, `${under}${entry.name}/`)
                                : [`/${under}${entry.name}`]);
    }

    // Waits for the service worker to be active and says what its cache holds.
    function kept(page) {
        return page.evaluate(async () => {
            const registration = await navigator.serviceWorker.ready;
            const names = await caches.keys();
            const files = [];
            for (const name of names) {
                for (const request of await (await caches.open(name)).keys()) {
                    files.push(new URL(request.url).pathname);
                }
            }
            return { state: registration.active.state, names, files: files.sort() };
        });
    }

    it("comes up from its cache with the network off and draws the leaf and the moire",
       async () => {
        const served = await serve("serve");
        const home = `http://localhost:${served.port}/`;
        const { page, errors } = await openTab(`${home}?instant`);
        try {
            const cache = await kept(page);
            assert.equal(cache.names.length, 1);
            const expected = ["/", ...siteFiles(site).filter((file) => file !== "/sw.js")];
            assert.deepEqual(cache.files, expected.sort());
            // Chromium would install it as an app of its own.
            const session = await page.createCDPSession();
            const { errors: manifestErrors, manifest } = await session.send("Page.getAppManifest");
            assert.deepEqual(manifestErrors, []);
            assert.deepEqual([manifest.name, manifest.display, manifest.startUrl],
                             ["分形图形演示", "kStandalone", home]);
            assert.ok(manifest.icons.some((icon) => icon.sizes === "256x256"));
            const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
            assert.deepEqual(installabilityErrors, []);
            await session.detach();
            await page.waitForFunction(() => navigator.serviceWorker.ready.then(
                (registration) => registration.active.state === "activated"));
            // The network off for the tab, and the server gone.
            served.stop();
            await page.setOfflineMode(true);
            await page.reload({ waitUntil: "load" });
            assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null),
                         true, "the page is not the service worker's");
            await drawsAsTheTraceTool(page);
            assert.deepEqual(errors, [], "the page logged errors");
        } finally {
            await page.close();
        }
    });

    it("of a new build replaces the old cache with the new files", async () => {
        const folder = mkdtempSync(join(tmpdir(), "fractal-rebuilt-site-"));
        cleanups.push(() => rmSync(folder, { recursive: true, force: true }));
        cpSync(site, folder, { recursive: true });
        const served = await serve("serve", folder);
        const { page, errors } = await openTab(`http://localhost:${served.port}/?instant`);
        try {
            const before = await kept(page);
            assert.equal(before.names.length, 1);
            // A new build of one file, and its service worker written as the build writes it.
            writeFileSync(join(folder, "page.css"),
                          `${readFileSync(join(folder, "page.css"), "utf8")}/* rebuilt */\n`);
            const files = readFileSync(join(site, "sw.js"), "utf8").match(/"([^"]*)"\.split/)[1];
            execFileSync("python3", [join(sourceDir, "web", "pack.py"), "service-worker",
                                     join(sourceDir, "web", "site", "sw.js"), folder,
                                     join(folder, "sw.js"), ...files.split(" ")]);
            // The server tells a file's changes by its time of modification in whole seconds,
            // and this build may be in the same second as the first.
            const later = new Date(Date.now() + 60000);
            utimesSync(join(folder, "sw.js"), later, later);
            // The next load finds the new service worker, which replaces the cache.
            await page.reload({ waitUntil: "load" });
            await page.waitForFunction((old) => caches.keys().then((names) =>
                names.length === 1 && names[0] !== old), { timeout: 20000 }, before.names[0]);
            const css = await page.evaluate(async () => (await caches.match("page.css")).text());
            assert.ok(css.endsWith("/* rebuilt */\n"), "the new cache holds the old page.css");
            assert.deepEqual(errors, [], "the page logged errors");
        } finally {
            await page.close();
        }
    });
});
