// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What the browser tests and the web bench share: the site served on a free port of this
// machine, and Debian's Chromium, headless, driven over the DevTools protocol.
import { spawn, execFileSync } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, extname, join } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = join(here, "..", "..");

// The chromium on PATH, or the one CHROMIUM names; null when there is none.
export function findChromium() {
    if (process.env.CHROMIUM) {
        return process.env.CHROMIUM;
    }
    try {
        return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim() || null;
    } catch {
        return null;
    }
}

// Chromium's path; a test file without it is skipped as a whole, with status 77.
export function chromiumOrSkip() {
    const path = findChromium();
    if (!path) {
        console.log("SKIP: chromium is not installed (scripts/setup --test installs it)");
        process.exit(77);
    }
    return path;
}

// Serves site with web/serve.py on a free port; resolves to { url, stop }. The server ends
// with this process, however it ends: its standard input is this process's pipe.
export function serveSite(site) {
    return new Promise((resolve, reject) => {
        const server = spawn("python3", [join(sourceDir, "web", "serve.py"), site, "--port", "0",
                                         "--quiet", "--exit-with-stdin"],
                             { stdio: ["pipe", "pipe", "inherit"] });
        let text = "";
        server.on("error", reject);
        server.on("exit", (code) => reject(new Error(`the server ended with status ${code}`)));
        server.stdout.on("data", (chunk) => {
            text += chunk;
            const match = text.match(/^(http:\/\/\S+)\n/);
            if (match) {
                server.stdout.removeAllListeners("data");
                server.removeAllListeners("exit");
                resolve({ url: match[1], stop: () => server.kill() });
            }
        });
    });
}

// Serves site from this process without the headers that make a page cross-origin isolated,
// as an ordinary web host does. Resolves to { url, stop }.
export function serveSiteWithoutIsolation(site) {
    const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                    ".css": "text/css", ".wasm": "application/wasm", ".png": "image/png" };
    const server = createServer((request, response) => {
        const path = new URL(request.url, "http://localhost").pathname;
        const name = path === "/" ? "index.html" : path.slice(1);
        const file = join(site, name);
        if (name.includes("..") || !existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { "Content-Type": types[extname(name)] ?? "application/octet-stream" });
        response.end(readFileSync(file));
    });
    return new Promise((resolve) => {
        server.listen(0, "127.0.0.1", () => {
            resolve({ url: `http://127.0.0.1:${server.address().port}/`,
                      stop: () => {
                          server.closeAllConnections();
                          server.close();
                      } });
        });
    });
}

// Starts headless Chromium with a profile of its own, which close() removes, at the screen
// density ratio when given. The sandbox is
// turned off only for root, where Chromium refuses to start with it.
export async function launchChromium(executablePath, { ratio } = {}) {
    return launchChromiumWith(executablePath,
                              ratio ? [`--force-device-scale-factor=${ratio}`] : []);
}

// One browser for each screen density the tests ask for, started at the first test that asks
// for it; closeAll() ends them all.
export function browserPool(executablePath) {
    const browsers = new Map();
    return {
        async at(ratio) {
            if (!browsers.has(ratio)) {
                browsers.set(ratio, await launchChromium(executablePath, { ratio }));
            }
            return browsers.get(ratio).browser;
        },
        async closeAll() {
            for (const chromium of browsers.values()) {
                await chromium.close();
            }
            browsers.clear();
        },
    };
}

// Opens the page and waits until its worker is ready or the page has said why not; console
// errors and uncaught errors collect in errors. The page's size and density are set by
// emulation unless ratio is null, when the screen's own density holds; the function before,
// when given, runs in the page before any of its scripts.
export async function openPage(browser, url, { width = 800, height = 600, ratio = 1, before } = {}) {
    const page = await browser.newPage();
    if (before) {
        await page.evaluateOnNewDocument(before);
    }
    const errors = [];
    page.on("console", (message) => {
        if (message.type() === "error") {
            errors.push(message.text());
        }
    });
    page.on("pageerror", (error) => errors.push(String(error)));
    page.on("requestfailed", (request) => errors.push(`failed: ${request.url()}`));
    if (ratio !== null) {
        await page.setViewport({ width, height, deviceScaleFactor: ratio });
    }
    await page.goto(url, { waitUntil: "load" });
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true" ||
                                     !document.getElementById("status").hidden,
                               { timeout: 20000 });
    return { page, errors };
}

// Resolves once the worker has handled every event posted so far.
export async function settled(page, timeout = 120000) {
    await page.waitForFunction(() => fractalPage.handled() === fractalPage.posted(),
                               { timeout, polling: 20 });
}

// The native trace tool's picture of script at a scale, as a data: URL of its PNG. With a
// frozen clock library (tests/support/frozenclock.cpp) the shrubs' reseeds draw as under the
// page's frozen clock (frozenClockSite).
export function tracePicture(trace, script, scale, { frozenClock } = {}) {
    const dir = mkdtempSync(join(tmpdir(), "fractal-web-test-"));
    try {
        const png = join(dir, "picture.png");
        const env = frozenClock ? { ...process.env, LD_PRELOAD: frozenClock } : process.env;
        execFileSync(trace, ["--png", png, "--scale", String(scale)],
                     { input: script, env, stdio: ["pipe", "ignore", "inherit"] });
        return `data:image/png;base64,${readFileSync(png).toString("base64")}`;
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

// A copy of the site whose worker runs the given lines first. Resolves to { dir, remove }.
export function patchedSite(site, lines) {
    const dir = mkdtempSync(join(tmpdir(), "fractal-patched-site-"));
    cpSync(site, dir, { recursive: true });
    const worker = join(dir, "worker.js");
    const text = readFileSync(worker, "utf8");
    const mark = '"use strict";\n';
    if (!text.includes(mark)) {
        throw new Error("worker.js has no place for the patch");
    }
    writeFileSync(worker, text.replace(mark, `${mark}${lines}\n`));
    return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// A copy of the site whose worker's clock stands still at 5 s, as the trace tool's does under
// the frozen clock library: a shrub's reseed then draws the same shrubs. Only instant drawing
// works there, which never waits for the clock.
export function frozenClockSite(site) {
    return patchedSite(site, "performance.now = () => 5000;");
}

// How many pixels of the box's canvas differ from the picture at url, and the sizes of both;
// with scaled, the picture is first scaled to the box's size, each pixel taking the one under
// its centre. Pictures of different sizes are compared where they overlap.
export function compareWithPicture(page, url, { scaled = false } = {}) {
    return page.evaluate(async (url, scaled) => {
        const picture = new Image();
        picture.src = url;
        await picture.decode();
        const box = document.getElementById("box");
        const [width, height] = scaled ? [box.width, box.height] : [picture.width, picture.height];
        const scratch = new OffscreenCanvas(width, height);
        const context = scratch.getContext("2d");
        context.imageSmoothingEnabled = false;
        context.drawImage(picture, 0, 0, width, height);
        const expected = context.getImageData(0, 0, width, height).data;
        const shown = box.getContext("2d").getImageData(0, 0, box.width, box.height).data;
        // Where the two differ in size, the part they share, from the top-left corner.
        let differing = 0;
        for (let y = 0; y < Math.min(height, box.height); ++y) {
            for (let x = 0; x < Math.min(width, box.width); ++x) {
                const e = 4 * (y * width + x);
                const s = 4 * (y * box.width + x);
                if (expected[e] !== shown[s] || expected[e + 1] !== shown[s + 1] ||
                    expected[e + 2] !== shown[s + 2]) {
                    ++differing;
                }
            }
        }
        return { differing, picture: [width, height], box: [box.width, box.height] };
    }, url, scaled);
}

// Waits for the frame that shows everything handled so far.
export async function shownAll(page, timeout) {
    await settled(page, timeout);
    await page.waitForFunction(() => new Promise((resolve) => {
        const sequence = fractalPage.presents();
        const look = () => (fractalPage.shown().sequence === sequence ? resolve(true)
                                                                      : requestAnimationFrame(look));
        requestAnimationFrame(look);
    }), { timeout: 20000 });
}

// The box's picture as the page shows it, as a data: URL of a PNG.
export function boxPicture(page) {
    return page.evaluate(() => document.getElementById("box").toDataURL("image/png"));
}

// A press in the box at (x, y) CSS pixels from its client area's top-left corner, with a
// mouse button (0 left, 2 right), the box scrolled into view first; resolves to the point
// posted, in user units.
export async function pressBox(page, x, y, button = "left") {
    const rect = await page.evaluate(() => {
        // A page taller than the screen may have been scrolled to a control under the window.
        document.getElementById("box").scrollIntoView({ block: "nearest", inline: "nearest" });
        const r = document.getElementById("box").getBoundingClientRect();
        return { left: r.left, top: r.top };
    });
    const before = await page.evaluate(() => fractalPage.posted());
    await page.mouse.click(rect.left + x, rect.top + y, { button });
    await page.waitForFunction((before) => fractalPage.posted() > before, {}, before);
    return page.evaluate(() => fractalPage.lastPress());
}

// The trace tool's line for a press at a point in user units: the shortest decimals of the
// singles, which it reads back to the same singles.
export function pressLine([x, y]) {
    return `press ${x} ${y}\n`;
}

// Starts headless Chromium as launchChromium does, with more command-line arguments (such as
// --host-resolver-rules, to give loopback other names). Resolves to { browser, close }.
export async function launchChromiumWith(executablePath, more) {
    const profile = mkdtempSync(join(tmpdir(), "fractal-chromium-"));
    const args = [
        "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        `--user-data-dir=${profile}`, ...more,
    ];
    if (process.getuid?.() === 0) {
        args.push("--no-sandbox");
    }
    const browser = await puppeteer.launch({
        executablePath, headless: true, args, defaultViewport: null, userDataDir: profile,
    });
    return {
        browser,
        async close() {
            await browser.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

// Serves site with Python's own static server, python3 -m http.server, on a free port of
// 127.0.0.1: what any plain host sends, without a header of the site's own. The server ends
// with this process, as serveSite's does. Resolves to { url, port, stop }.
export function serveSiteAsStaticHost(site) {
    const script = [
        "import os, runpy, sys, threading",
        "end = lambda: (sys.stdin.read(), os._exit(0))",
        "threading.Thread(target=end, daemon=True).start()",
        "sys.argv = ['http.server', '0', '--bind', '127.0.0.1', '--directory', sys.argv[1]]",
        "runpy.run_module('http.server', run_name='__main__')",
    ].join("\n");
    return new Promise((resolve, reject) => {
        const server = spawn("python3", ["-u", "-c", script, site],
                             { stdio: ["pipe", "pipe", "ignore"] });
        let text = "";
        server.on("error", reject);
        server.on("exit", (code) => reject(new Error(`the static server ended: status ${code}`)));
        server.stdout.on("data", (chunk) => {
            text += chunk;
            const match = text.match(/port (\d+) /);
            if (match) {
                server.stdout.removeAllListeners("data");
                server.removeAllListeners("exit");
                const port = Number(match[1]);
                resolve({ url: `http://127.0.0.1:${port}/`, port, stop: () => server.kill() });
            }
        });
    });
}

// Serves one HTML page at / on a free port of 127.0.0.1, with the given response headers, as a
// learning platform's page that frames the site. Resolves to { port, stop }.
export function servePage(html, headers = {}) {
    const server = createServer((request, response) => {
        if (new URL(request.url, "http://localhost").pathname !== "/") {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { "Content-Type": "text/html; charset=utf-8", ...headers });
        response.end(html);
    });
    return new Promise((resolve) => {
        server.listen(0, "127.0.0.1", () => {
            resolve({ port: server.address().port,
                      stop: () => {
                          server.closeAllConnections();
                          server.close();
                      } });
        });
    });
}

// Waits until the page in frame (a Frame or a Page) is ready or says why not, as openPage does.
export async function framedReady(frame) {
    await frame.waitForFunction(() => document.documentElement.dataset.ready === "true" ||
                                      !document.getElementById("status").hidden,
                                { timeout: 20000 });
}

// A press in the box of the page in frame, an iframe of page whose content starts at its
// border box (the iframe has no border), at (x, y) CSS pixels from the box's top-left corner;
// resolves to the point posted, in user units, as pressBox does.
export async function pressFramedBox(page, frame, x, y) {
    const place = await (await frame.frameElement()).boundingBox();
    const rect = await frame.evaluate(() => {
        const r = document.getElementById("box").getBoundingClientRect();
        return { left: r.left, top: r.top };
    });
    const before = await frame.evaluate(() => fractalPage.posted());
    await page.mouse.click(place.x + rect.left + x, place.y + rect.top + y);
    await frame.waitForFunction((before) => fractalPage.posted() > before, {}, before);
    return frame.evaluate(() => fractalPage.lastPress());
}

// The PNG on the clipboard as a data: URL, once there is one.
export async function clipboardPicture(page) {
    const copied = await page.waitForFunction(async () => {
        const items = await navigator.clipboard.read();
        const item = items.find((i) => i.types.includes("image/png"));
        if (!item) {
            return false;
        }
        const bytes = new Uint8Array(await (await item.getType("image/png")).arrayBuffer());
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000) {
            text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        }
        return `data:image/png;base64,${btoa(text)}`;
    }, { timeout: 60000, polling: 200 });
    return copied.jsonValue();
}
