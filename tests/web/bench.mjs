// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The browser edition's bench: whole moire runs in headless Chromium, clicked on the page
// and timed until the worker has handled them, against the same runs with pumps that never
// reach the page (the module's own cost, without looking at the event ring or presenting);
// the longest gaps between the page's main-thread tasks and between its frames meanwhile, and
// its longest task over 50 ms. Pages of the two kinds are opened by turns.
//
// usage (from tests/web, after cmake --build --preset web):
//   node bench.mjs [--rounds N] [--ratio R]
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { findChromium, launchChromium, openPage, serveSite, sourceDir } from "./browser.mjs";

const { values } = parseArgs({ options: { rounds: { type: "string", default: "5" },
                                         ratio: { type: "string", default: "1" } } });
const rounds = Number(values.rounds);
const ratio = Number(values.ratio);
const kRunsPerPage = 8;

const site = join(sourceDir, "build-web", "site");
const quiet = mkdtempSync(join(tmpdir(), "fractal-bench-"));
cpSync(site, quiet, { recursive: true });
const worker = join(quiet, "worker.js");
const text = readFileSync(worker, "utf8");
if (!text.includes("    pump(runs) {\n")) {
    throw new Error("worker.js has no pump() to quieten");
}
writeFileSync(worker, text.replace("    pump(runs) {\n", "    pump(runs) {\n        return 0;\n"));

const served = await serveSite(site);
const servedQuiet = await serveSite(quiet);
const chromium = await launchChromium(findChromium(), { ratio });
const kinds = [["moire run through the page", served.url], ["the same, pumps not reaching the page", servedQuiet.url]];
const results = new Map(kinds.map(([name]) => [name, { first: [], later: [], gap: [], frame: [], long: [] }]));
const median = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];

for (let round = 0; round < rounds; ++round) {
    for (const [name, url] of kinds) {
        const { page, errors } = await openPage(chromium.browser, url, { width: 900, height: 600, ratio });
        const r = await page.evaluate(async (runs) => {
            let gap = 0, last = performance.now(), probing = true, longest = 0;
            let frame = 0, frameLast = performance.now();
            const observer = new PerformanceObserver((list) => {
                for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
            });
            observer.observe({ type: "longtask" });
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
                const now = performance.now();
                gap = Math.max(gap, now - last);
                last = now;
                if (probing) channel.port2.postMessage(0);
            };
            channel.port2.postMessage(0);
            const onFrame = () => {
                const now = performance.now();
                frame = Math.max(frame, now - frameLast);
                frameLast = now;
                if (probing) requestAnimationFrame(onFrame);
            };
            requestAnimationFrame(onFrame);
            const times = [];
            for (let i = 0; i < runs; ++i) {
                const start = performance.now();
                document.getElementById("Command1").click();
                while (fractalPage.handled() !== fractalPage.posted()) {
                    await new Promise((resolve) => setTimeout(resolve, 0));
                }
                times.push(performance.now() - start);
            }
            probing = false;
            observer.disconnect();
            return { times, gap, frame, longest };
        }, kRunsPerPage);
        if (errors.length > 0) {
            throw new Error(`${name}: ${errors.join("; ")}`);
        }
        const m = results.get(name);
        m.first.push(r.times[0]);
        m.later.push(median(r.times.slice(1)));
        m.gap.push(r.gap);
        m.frame.push(r.frame);
        m.long.push(r.longest);
        await page.close();
    }
}
await chromium.close();
served.stop();
servedQuiet.stop();
rmSync(quiet, { recursive: true, force: true });

const show = (a) => `median ${median(a).toFixed(1)} (of ${a.map((x) => x.toFixed(1)).join(", ")})`;
console.log(`device pixel ratio ${ratio}, ${rounds} pages of each kind, ${kRunsPerPage} runs a page`);
for (const [name, m] of results) {
    console.log(name);
    console.log(`  first run of a page, ms:              ${show(m.first)}`);
    console.log(`  later runs, median of a page, ms:     ${show(m.later)}`);
    console.log(`  longest gap between page tasks, ms:   ${show(m.gap)}`);
    console.log(`  longest gap between frames, ms:       ${show(m.frame)}`);
    console.log(`  longest task over 50 ms (0: none):    ${show(m.long)}`);
}
