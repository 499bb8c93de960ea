// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The browser edition's bench, in headless Chromium at device pixel ratios 1 and 2:
// - whole moire runs in instant mode, clicked on the page and timed to the page's canvas
//   getting the pixels that show the run's end, and beside that to the page hearing that the
//   worker has handled them; against the native window's run to the end of the paint that
//   shows its end (fractal-bench's moire rows, from a process run between the page's rounds)
//   and against the same page with pumps that never see the page's events (the module's own
//   cost); the longest gaps between the page's main-thread tasks and between its frames
//   meanwhile, and its longest task over 50 ms;
// - a press of each style, from the pointer event to the worker's first present of it and to
//   the animation frame that shows it (the next one that starts after the present): at rest in
//   instant mode, and during the showing of the press before in watching mode;
// - the page's load, from the start of its navigation to the worker's word that it is ready;
// - the moire's passes alone, a step's cost in ns: the page module's with WebAssembly SIMD
//   against the native window's SSE2 step loop (both 128-bit), and the plain module's, from
//   fractal-passes built both ways, the two run by turns; and the same way the run's two fans
//   of lines, in ms;
// - the site's files and their compressed size.
// Every round opens the pages of each kind by turns.
//
// usage (from tests/web, after cmake --build --preset web and, for the native rows, the default
// build):
//   node bench.mjs [--rounds N] [--presses N] [--native ../../build/bin/fractal-bench]
//                  [--passes ../../build/bin/fractal-passes] [--native-path P] [--site DIR]
// (--native-path runs the native window's moire on step loop P: scalar, sse2 or avx2; --site
// serves another build's site folder, such as a copy kept from before a change)
import { spawnSync } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync,
         writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { gzipSync } from "node:zlib";
import { findChromium, launchChromium, openPage, serveSite, sourceDir } from "./browser.mjs";

const { values } = parseArgs({ options: {
    rounds: { type: "string", default: "3" },
    presses: { type: "string", default: "6" },
    native: { type: "string", default: join(sourceDir, "build", "bin", "fractal-bench") },
    passes: { type: "string", default: join(sourceDir, "build", "bin", "fractal-passes") },
    "native-path": { type: "string" },
    site: { type: "string", default: join(sourceDir, "build-web", "site") },
} });
const rounds = Number(values.rounds);
const presses = Number(values.presses);
const kRunsPerPage = 8;
const kRatios = [1, 2];
// The SIMD module's step of the passes against the native SSE2 step loop's.
const kSimdGoal = 1.2;
const kPassesRatios = [1, 2, 4];
// Rounds of fractal-passes a measurement takes; the median of the later half counts, after the
// browser engine has compiled the module at its highest tier.
const kPassesRounds = 40;
// The module's whole instant run, from the click to the worker's handling of it, against the
// window's whole run to its last paint; and the run's end on the canvas at the first animation
// frame after the worker presented it: a frame, and a little for the copy and the paint.
const kModuleGoal = 1.3;
const kEndOnCanvasMs = 1000 / 60 + 3;
// Before each run, as fractal-bench settles before each of the window's.
const kSettleMs = 50;
// A present that the page has not shown after this many frames never will be.
const kFramesToShow = 120;

const site = values.site;
const quiet = mkdtempSync(join(tmpdir(), "fractal-bench-"));
cpSync(site, quiet, { recursive: true });
const worker = join(quiet, "worker.js");
const text = readFileSync(worker, "utf8");
if (!text.includes("    pump(runs) {\n")) {
    throw new Error("worker.js has no pump() to quieten");
}
// During a run the quiet copy's pumps find no event waiting and leave the page's count alone.
writeFileSync(worker, text.replace("    pump(runs) {\n",
                                   "    pump(runs) {\n        if (runs > 0) return 0;\n"));

const served = await serveSite(site);
const servedQuiet = await serveSite(quiet);
const chromiums = new Map();
for (const ratio of kRatios) {
    chromiums.set(ratio, await launchChromium(findChromium(), { ratio }));
}

const median = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];
const rows = new Map();
function note(name, value) {
    if (!rows.has(name)) {
        rows.set(name, []);
    }
    rows.get(name).push(value);
}

// Whole moire runs on a page, each from its click to three moments: when the page hears that
// the worker has handled it, when the worker presented the run's end, and when the page's
// canvas got the pixels of that present (the page's own present hook, fractalPage.shown():
// the frame that copied the latest present into the canvas, and when). The worker presents the
// run's end right after handling the click, so once the page has shown the latest present and
// no other has come for a frame, the frame shown is that one. Each run comes after the same
// settle as the native window's runs, and a little more, so that the clicks fall at every
// moment of a frame.
async function moireRuns(url, ratio) {
    const { page, errors } = await openPage(chromiums.get(ratio).browser, `${url}?instant`,
                                            { width: 900, height: 600, ratio });
    const r = await page.evaluate(async (runs, settle, kFramesToShow) => {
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
        const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));
        const handled = [], presented = [], pixels = [];
        for (let i = 0; i < runs; ++i) {
            // At any moment of a frame, as a person's click comes: the page shows what the
            // worker presented at its next frame.
            await new Promise((resolve) => setTimeout(resolve, settle + (i * 7) % 17));
            const target = fractalPage.posted() + 1;
            const before = fractalPage.shown().sequence;
            const start = performance.now();
            document.getElementById("Command1").click();
            await fractalPage.whenHandled(target);
            handled.push(performance.now() - start);
            for (let presents = -1, frames = 0; ; ++frames) {
                await nextFrame();
                const shown = fractalPage.shown();
                const now = fractalPage.presents();
                if (shown.sequence === now && now === presents && shown.taken - target >= 0) {
                    break;
                }
                if (frames > kFramesToShow) {
                    throw new Error("the page never showed the present of a run's end");
                }
                presents = now;
            }
            const shown = fractalPage.shown();
            if (shown.sequence === before) {
                throw new Error("no present of the run's end reached the page");
            }
            presented.push(shown.presented - start);
            pixels.push(shown.at - start);
        }
        probing = false;
        observer.disconnect();
        // From the start of the page's navigation to the worker's word that it is ready.
        const ready = performance.getEntriesByName("fractal-ready")[0]?.startTime ?? NaN;
        return { handled, presented, pixels, gap, frame, longest, ready };
    }, kRunsPerPage, kSettleMs, kFramesToShow);
    if (errors.length > 0) {
        throw new Error(errors.join("; "));
    }
    await page.close();
    return r;
}

// Presses of every style, each from its pointer event to the frame that first shows it; in
// watching mode each press comes during the showing of the one before.
async function pressFrames(ratio, watching) {
    const { page, errors } = await openPage(chromiums.get(ratio).browser,
                                            `${served.url}${watching ? "" : "?instant"}`,
                                            { width: 900, height: 600, ratio });
    const r = await page.evaluate(async (presses, watching) => {
        const picture = document.getElementById("Picture1");
        const rect = picture.getBoundingClientRect();
        const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
        await frame();
        const byStyle = [];
        for (let style = 0; style < FractalShared.kStyles.length; ++style) {
            document.getElementById(`optStyle${style}`).click();
            const latencies = [];
            for (let i = 0; i < presses; ++i) {
                // At any moment of a frame, as a person's press comes.
                await new Promise((resolve) => setTimeout(resolve, (i * 7) % 17));
                const target = fractalPage.posted() + 1;
                const start = performance.now();
                picture.dispatchEvent(new PointerEvent("pointerdown", {
                    clientX: rect.left + 100 + 40 * i, clientY: rect.top + 300, bubbles: true }));
                while (fractalPage.shown().taken - target < 0) {
                    await frame();
                }
                const shown = fractalPage.shown();
                latencies.push({ presented: shown.presented - start, ms: shown.at - start });
                if (watching) {
                    // The next press comes during this one's showing.
                    await new Promise((resolve) => setTimeout(resolve, 150));
                } else {
                    await fractalPage.whenHandled(target);
                    await frame();
                }
            }
            byStyle.push({ name: FractalShared.kStyles[style].name, latencies });
        }
        return byStyle;
    }, presses, watching);
    if (errors.length > 0) {
        throw new Error(errors.join("; "));
    }
    await page.close();
    return r;
}

// The native window's moire rows, from a run of fractal-bench's moire rows alone: its moire row
// times a click to the end of the paint that shows the run's end, which is the window's last
// present of it, after the same settle, over as many runs as a page makes after a warm-up run.
// Status 3 (a goal missed) still measured every row.
function nativeMoire() {
    const path = values["native-path"] ? ["--moire-path", values["native-path"]] : [];
    const run = spawnSync(values.native, ["--tsv", "--moire-only", "--runs", String(kRunsPerPage),
                                          ...path],
                          { env: { ...process.env, QT_QPA_PLATFORM: "offscreen" },
                            encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
    if (run.status !== 0 && run.status !== 3) {
        const said = run.stderr.split("\n").filter((line) => line.startsWith("fractal-bench"));
        throw new Error(`${values.native} ended with status ${run.status}: ${said.join("; ")}`);
    }
    const out = run.stdout;
    const rowsOf = Object.fromEntries(out.trim().split("\n").map((line) => line.split("\t"))
                                          .map(([name, measured]) => [name, Number(measured)]));
    return { 1: rowsOf.moire, 2: rowsOf["moire@2x"] };
}

// A step's cost in ns on the path named (with --fans, the fans' ms), natively or under node
// from the module's build: the median of the later half of the rounds.
const webPasses = {
    simd: join(sourceDir, "build-web", "bin", "fractal-passes-web-simd.js"),
    plain: join(sourceDir, "build-web", "bin", "fractal-passes-web.js"),
};
function passesNs(command, args, ratio) {
    const run = spawnSync(command, [...args, "--ratio", String(ratio), "--rounds",
                                    String(kPassesRounds)], { encoding: "utf8" });
    if (run.status !== 0) {
        throw new Error(`${command} ${args.join(" ")} ended with status ${run.status}: ${run.stderr}`);
    }
    const ns = run.stdout.trim().split(/\s+/).slice(1).map(Number);
    return median(ns.slice(ns.length / 2));
}
const havePasses = existsSync(values.passes) && Object.values(webPasses).every(existsSync);
function measurePasses() {
    const node = [process.execPath, "--no-experimental-fetch"];
    for (const ratio of kPassesRatios) {
        const suffix = ratio === 1 ? "" : `@${ratio}x`;
        const kinds = [
            ["native SSE2", () => passesNs(values.passes, ["--path", "sse2"], ratio)],
            ["page module with SIMD", () => passesNs(node[0], [node[1], webPasses.simd], ratio)],
            ["plain page module", () => passesNs(node[0], [node[1], webPasses.plain], ratio)],
        ];
        const measured = {};
        // By turns, in another order each round.
        for (let i = 0; i < kinds.length; ++i) {
            const [name, measure] = kinds[(i + rows.size) % kinds.length];
            measured[name] = measure();
        }
        for (const [name] of kinds) {
            note(`passes${suffix}: ${name}, ns a step`, measured[name]);
        }
        note(`passes${suffix}: page module with SIMD / native SSE2`,
             measured["page module with SIMD"] / measured["native SSE2"]);
        note(`passes${suffix}: plain page module / page module with SIMD`,
             measured["plain page module"] / measured["page module with SIMD"]);
        // The run's two fans of lines, the rest of the module's own drawing, the same way.
        const fans = {};
        const fanKinds = [
            ["native", () => passesNs(values.passes, ["--fans"], ratio)],
            ["page module", () => passesNs(node[0], [node[1], webPasses.simd, "--fans"], ratio)],
        ];
        for (let i = 0; i < fanKinds.length; ++i) {
            const [name, measure] = fanKinds[(i + rows.size) % fanKinds.length];
            fans[name] = measure();
        }
        note(`fans${suffix}: native, ms`, fans.native);
        note(`fans${suffix}: page module, ms`, fans["page module"]);
        note(`fans${suffix}: page module / native`, fans["page module"] / fans.native);
    }
}

const haveNative = existsSync(values.native);
for (let round = 0; round < rounds; ++round) {
    for (const ratio of kRatios) {
        const suffix = ratio === 1 ? "" : `@${ratio}x`;
        const page = await moireRuns(served.url, ratio);
        const alone = await moireRuns(servedQuiet.url, ratio);
        note(`moire${suffix}: first run of a page, to the page's pixels, ms`, page.pixels[0]);
        note(`moire${suffix}: later runs, to the page's pixels, median, ms`,
             median(page.pixels.slice(1)));
        note(`moire${suffix}: later runs, to the worker's handling, median, ms`,
             median(page.handled.slice(1)));
        note(`moire${suffix}: later runs, to the worker's present of the run's end, median, ms`,
             median(page.presented.slice(1)));
        note(`moire${suffix}: later runs, the page's pixels after the worker's present, median, ms`,
             median(page.pixels.slice(1).map((ms, i) => ms - page.presented[i + 1])));
        note(`moire${suffix}: pumps never reaching the page, later runs, to the pixels, ms`,
             median(alone.pixels.slice(1)));
        note(`moire${suffix}: pumps never reaching the page, later runs, to the handling, ms`,
             median(alone.handled.slice(1)));
        note(`moire${suffix}: longest gap between page tasks, ms`, page.gap);
        note(`moire${suffix}: longest gap between frames, ms`, page.frame);
        note(`moire${suffix}: longest task over 50 ms (0: none)`, page.longest);
        note(`load${suffix}: navigation to the worker ready, ms`, page.ready);
        for (const watching of [false, true]) {
            const byStyle = await pressFrames(ratio, watching);
            byStyle.forEach(({ name: style, latencies }) => {
                const mode = watching ? "watching, during a showing" : "instant";
                const name = `press ${style}${suffix} (${mode})`;
                const presented = latencies.map((l) => l.presented);
                const shown = latencies.map((l) => l.ms);
                note(`${name} -> first present, median ms`, median(presented));
                note(`${name} -> first present, worst ms`, Math.max(...presented));
                note(`${name} -> shown, median ms`, median(shown));
                note(`${name} -> shown, worst ms`, Math.max(...shown));
            });
        }
    }
    if (havePasses) {
        measurePasses();
    }
    if (haveNative) {
        const native = nativeMoire();
        for (const ratio of kRatios) {
            const suffix = ratio === 1 ? "" : `@${ratio}x`;
            const latest = (what) => rows.get(`moire${suffix}: later runs, ${what}, median, ms`)
                .at(-1);
            const pixels = latest("to the page's pixels");
            const handled = latest("to the worker's handling");
            note(`moire${suffix}: native window, to its last paint (fractal-bench moire), ms`,
                 native[ratio]);
            note(`moire${suffix}: page's pixels / native window's last paint`,
                 pixels / native[ratio]);
            note(`moire${suffix}: worker's handling / native window's last paint`,
                 handled / native[ratio]);
        }
    }
}
for (const chromium of chromiums.values()) {
    await chromium.close();
}
served.stop();
servedQuiet.stop();
rmSync(quiet, { recursive: true, force: true });

const show = (a) => `${median(a).toFixed(2).padStart(8)}   (${a.map((x) => x.toFixed(2)).join(", ")})`;
console.log(`${rounds} rounds, ${kRunsPerPage} runs a page, ${presses} presses of each style`);
console.log("row: median of the rounds (each round)");
for (const [name, series] of rows) {
    console.log(`${name.padEnd(80)} ${show(series)}`);
}
if (!haveNative) {
    console.log(`(no native rows: ${values.native} is not built)`);
}
if (!havePasses) {
    console.log(`(no passes rows: ${values.passes} or the modules' fractal-passes are not built)`);
}

// What a browser fetches: every file of the site, as it is and compressed.
let total = 0;
let compressed = 0;
const files = readdirSync(site).filter((name) => statSync(join(site, name)).isFile()).sort();
console.log("\nsite file                  bytes   gzip -9");
for (const name of files) {
    const bytes = readFileSync(join(site, name));
    const gz = gzipSync(bytes, { level: 9 }).length;
    total += bytes.length;
    compressed += gz;
    console.log(`${name.padEnd(22)} ${String(bytes.length).padStart(9)} ${String(gz).padStart(9)}`);
}
console.log(`${"total".padEnd(22)} ${String(total).padStart(9)} ${String(compressed).padStart(9)}`);

// The goals: the SIMD module's step of the passes at most 1.2 times the native SSE2 step loop's;
// the module's run, to the worker's handling, at most 1.3 times the native window's,
// to its last paint, and its end on the canvas in the first animation frame after its present;
// a press's first frame presented within a frame, typically (the page shows it at the next
// animation frame). The page's pixels against the window's are printed too: at ratio 1 the
// window's whole run is shorter than the wait for a browser's animation frame.
const misses = [];
for (const [name, series] of rows) {
    if (name.endsWith("worker's handling / native window's last paint") &&
        median(series) > kModuleGoal) {
        misses.push(name);
    }
    if (name.endsWith("the page's pixels after the worker's present, median, ms") &&
        median(series) > kEndOnCanvasMs) {
        misses.push(name);
    }
    if (name.endsWith("first present, median ms") && median(series) > 1000 / 60) {
        misses.push(name);
    }
    if (name.endsWith("page module with SIMD / native SSE2") && median(series) > kSimdGoal) {
        misses.push(name);
    }
}
console.log(misses.length === 0 ? "\nevery goal met" : `\ngoals missed: ${misses.join("; ")}`);
process.exitCode = misses.length === 0 ? 0 : 3;
