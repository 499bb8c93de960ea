// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What the browser tests and the web bench share: the site served on a free port of this
// machine, and Debian's Chromium, headless, driven over the DevTools protocol.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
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

// Starts headless Chromium with a profile of its own, which close() removes, at the screen
// density ratio when given. The sandbox is
// turned off only for root, where Chromium refuses to start with it.
export async function launchChromium(executablePath, { ratio } = {}) {
    const profile = mkdtempSync(join(tmpdir(), "fractal-chromium-"));
    const args = [
        "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        `--user-data-dir=${profile}`,
    ];
    if (ratio) {
        args.push(`--force-device-scale-factor=${ratio}`);
    }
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

// Opens the page and waits until its worker is ready; console errors and uncaught errors
// collect in errors.
export async function openPage(browser, url, { width = 800, height = 600, ratio = 1 } = {}) {
    const page = await browser.newPage();
    const errors = [];
    page.on("console", (message) => {
        if (message.type() === "error") {
            errors.push(message.text());
        }
    });
    page.on("pageerror", (error) => errors.push(String(error)));
    page.on("requestfailed", (request) => errors.push(`failed: ${request.url()}`));
    await page.setViewport({ width, height, deviceScaleFactor: ratio });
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
