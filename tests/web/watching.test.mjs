// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The browser edition's watching mode in headless Chromium: figures and moire runs shown at
// their pace and speed and ending with the instant picture, the events that end a showing
// first, Ctrl+I, a paced run that takes a press, a copy and a nested click inside its waits,
// two hundred runs nested in one, a new density during a run, and the learner's controls and
// progress line: pause, steps, step out, speed, replay and help, by button and by key, over a
// figure and over a paced run, with every one of several step keys in one task counted. The
// nested runs and the paused run go also on a site without cross-origin isolation.
//
// usage: node --test watching.test.mjs, with FRACTAL_TRACE naming the native fractal-trace; the
// site is build-web/site (cmake --build --preset web). Exits 77, a skip, without Chromium.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
    browserPool, boxPicture, clipboardPicture, compareWithPicture, chromiumOrSkip, openPage, pressBox, pressLine, serveSite,
    serveSiteWithoutIsolation, settled, shownAll, sourceDir, tracePicture,
} from "./browser.mjs";

const chromiumPath = chromiumOrSkip();
const site = join(sourceDir, "build-web", "site");
const trace = process.env.FRACTAL_TRACE;

let served;
let servedPlain;
const browsers = browserPool(chromiumPath);

function browserAt(ratio) {
    return browsers.at(ratio);
}

before(async () => {
    assert.ok(existsSync(join(site, "fractal.wasm")),
              `${site} is not built: cmake --preset web && cmake --build --preset web`);
    served = await serveSite(site);
    servedPlain = await serveSiteWithoutIsolation(site);
});

after(async () => {
    await browsers.closeAll();
    served?.stop();
    servedPlain?.stop();
});

// Opens the page as it starts, in watching mode, or with the query given; with ratio null at
// the screen's own density; when plain, on the site served without cross-origin isolation,
// which the page must not care about.
async function withPage({ ratio = 1, query = "", plainSite = false }, body) {
    const browser = await browserAt(ratio);
    const { page, errors } = await openPage(browser, (plainSite ? servedPlain : served).url + query,
                                            { ratio });
    try {
        assert.equal(await page.evaluate(() => crossOriginIsolated), !plainSite);
        await body(page, browser);
        assert.deepEqual(errors, [], "the page logged errors");
    } finally {
        await page.close();
    }
}

function picture(script, scale = 1) {
    return tracePicture(trace, script, scale);
}

// Rows that run on a cross-origin isolated site and on one without isolation: the page works
// alike on both.
const kTransports = [
    { over: "", plainSite: false },
    { over: " without cross-origin isolation", plainSite: true },
];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Starts keeping the time of every frame the page shows; the returned function stops and
// resolves to those times in milliseconds.
async function recordFrames(page) {
    await page.evaluate(() => {
        const record = { times: [], on: true, last: fractalPage.shown().sequence };
        const look = () => {
            const shown = fractalPage.shown();
            if (shown.sequence !== record.last) {
                record.last = shown.sequence;
                record.times.push(shown.at);
            }
            if (record.on) {
                requestAnimationFrame(look);
            }
        };
        requestAnimationFrame(look);
        self.frameRecord = record;
    });
    return () => page.evaluate(() => {
        frameRecord.on = false;
        return frameRecord.times;
    });
}

// Resolves once the page has shown no new present for quietMs: a showing has ended.
async function showingEnded(page, quietMs = 400) {
    await settled(page);
    await page.waitForFunction((quietMs) => new Promise((resolve) => {
        const sequence = fractalPage.presents();
        setTimeout(() => resolve(fractalPage.presents() === sequence), quietMs);
    }), { timeout: 60000, polling: 50 }, quietMs);
    await shownAll(page);
}

// What the learner's panel shows: the status and progress lines, the pause button's text and
// which controls can be used, the speed slider's step, and from the progress line the strokes
// of the figure being shown ("树叶\n12/6560 笔") and the pass of the moire run ("7/30 遍"), or
// null.
function panelNow() {
    const $ = (id) => document.getElementById(id);
    const progress = $("Progress").textContent;
    const number = (pattern) => {
        const match = progress.match(pattern);
        return match ? Number(match[1]) : null;
    };
    return {
        status: $("Status").textContent, progress,
        pause: $("Pause").textContent, canPause: !$("Pause").disabled,
        canStep: !$("StepStroke").disabled && !$("StepUnit").disabled,
        canReplay: !$("Replay").disabled, speed: Number($("Speed").value),
        strokes: number(/(\d+)\/\d+ 笔/), pass: number(/(\d+)\/30 遍/),
    };
}

function readPanel(page) {
    return page.evaluate(panelNow);
}

// Resolves to the panel once test, an expression over it as p, holds.
async function panelWhen(page, test, timeout = 20000) {
    try {
        await page.waitForFunction(`(p => ${test})((${panelNow})())`, { timeout, polling: 10 });
    } catch (error) {
        error.message += ` waiting for ${test} with ${JSON.stringify(await readPanel(page))}`;
        throw error;
    }
    return readPanel(page);
}

async function control(page, key) {
    await page.keyboard.down("Control");
    await page.keyboard.press(key);
    await page.keyboard.up("Control");
}

async function allowClipboard(page, browser) {
    await browser.defaultBrowserContext().overridePermissions(
        served.url.replace(/\/$/, ""), ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    await page.evaluate(() => navigator.clipboard.writeText(""));
}

describe("watching", { skip: !trace && "FRACTAL_TRACE is not set" }, () => {
    // A figure takes three to six seconds at the normal speed, a quarter of that at the
    // fastest.
    for (const { style, at, query, seconds } of [
        { style: 0, at: [10, 10], query: "", seconds: [3, 6] },
        { style: 4, at: [200, 300], query: "?speed=fastest", seconds: [0.75, 1.5] }]) {
        it(`shows style ${style} a frame at a time${query ? ` at ${query}` : ""} and ends with the instant picture`, () =>
            withPage({ query }, async (page) => {
                await page.click(`#optStyle${style}`);
                const stop = await recordFrames(page);
                const point = await pressBox(page, ...at);
                await sleep(seconds[0] * 1000 / 3);
                const early = await page.evaluate(() =>
                    document.getElementById("box").toDataURL("image/png"));
                await showingEnded(page);
                const times = await stop();
                const expected = picture(`style ${style}\n${pressLine(point)}`);
                assert.equal((await compareWithPicture(page, expected)).differing, 0);
                // A third of the way through, part of the figure was still to come.
                assert.ok((await compareWithPicture(page, early)).differing > 0);
                const span = (times.at(-1) - times[0]) / 1000;
                assert.ok(span > seconds[0] * 0.9 && span < seconds[1] * 1.5,
                          `shown over ${span} s in ${times.length} frames`);
                assert.ok(times.length > seconds[0] * 20, `${times.length} frames`);
            }));
    }

    it("finishes a showing before a press draws, and a style click changes only the style", () =>
        withPage({}, async (page) => {
            const first = await pressBox(page, 10, 10);
            await sleep(300);
            await page.click("#optStyle1");
            const presses = await page.evaluate(() => fractalPage.posted());
            const second = await pressBox(page, 200, 380);
            // The first frame shown after the second press holds nothing of the first figure:
            // every pixel drawn in it is the leaf's, in its one colour, on a box cleared at once.
            const firstFrame = await page.evaluate((presses) => new Promise((resolve) => {
                const look = () => {
                    if (fractalPage.shown().taken > presses) {
                        resolve(document.getElementById("box").toDataURL("image/png"));
                    } else {
                        requestAnimationFrame(look);
                    }
                };
                requestAnimationFrame(look);
            }), presses);
            await showingEnded(page);
            const expected = picture(`${pressLine(first)}style 1\n${pressLine(second)}`);
            assert.equal((await compareWithPicture(page, expected)).differing, 0);
            const drawnInTheFirstFrame = await page.evaluate(async (url) => {
                const image = new Image();
                image.src = url;
                await image.decode();
                const box = document.getElementById("box");
                const scratch = new OffscreenCanvas(box.width, box.height);
                const context = scratch.getContext("2d");
                context.drawImage(image, 0, 0);
                const early = context.getImageData(0, 0, box.width, box.height).data;
                const final = box.getContext("2d").getImageData(0, 0, box.width, box.height).data;
                let drawn = 0;
                let foreign = 0;
                for (let i = 0; i < early.length; i += 4) {
                    if (early[i] !== 255 || early[i + 1] !== 255 || early[i + 2] !== 255) {
                        ++drawn;
                        if (early[i] !== final[i] || early[i + 1] !== final[i + 1] ||
                            early[i + 2] !== final[i + 2]) {
                            ++foreign;
                        }
                    }
                }
                return { drawn, foreign };
            }, firstFrame);
            assert.equal(drawnInTheFirstFrame.foreign, 0, JSON.stringify(drawnInTheFirstFrame));
        }));

    it("copies the finished figure when Ctrl+C comes during its showing", () =>
        withPage({}, async (page, browser) => {
            await allowClipboard(page, browser);
            await page.click("#optStyle1");
            const point = await pressBox(page, 200, 380);
            await control(page, "c");
            const copied = await clipboardPicture(page);
            // The copy came while the leaf was being shown, which went on to its end after it.
            await showingEnded(page);
            const result = await compareWithPicture(page, copied);
            assert.deepEqual(result.picture, result.box);
            assert.equal(result.differing, 0);
            assert.equal((await compareWithPicture(page, picture(`style 1\n${pressLine(point)}`)))
                .differing, 0);
        }));

    it("shows the pen over the box while a figure is shown, never in its pixels", () =>
        withPage({}, async (page) => {
            await page.click("#optStyle4");
            const point = await pressBox(page, 300, 200);
            // The snowflake's first colours are near white: the pen shows where it draws.
            const pen = await page.waitForFunction(() => {
                const layer = document.getElementById("PenLayer");
                return !layer.hidden && layer.dataset.pen ? layer.dataset.pen : false;
            }, { timeout: 10000, polling: 20 });
            const [x, y, dx, dy] = (await pen.jsonValue()).split(" ").map(Number);
            assert.ok(x >= 0 && x <= 800 && y >= 0 && y <= 600, `${x} ${y}`);
            assert.ok(Math.abs(Math.hypot(dx, dy) - 1) < 1e-6, `${dx} ${dy}`);
            const layer = await page.evaluate(() => {
                const l = document.getElementById("PenLayer").getBoundingClientRect();
                const b = document.getElementById("box").getBoundingClientRect();
                return { same: l.left === b.left && l.top === b.top && l.width === b.width &&
                                l.height === b.height,
                         through: getComputedStyle(document.getElementById("PenLayer")).pointerEvents };
            });
            assert.deepEqual(layer, { same: true, through: "none" });
            // At the end it is gone, and the box holds the trace tool's picture alone.
            await showingEnded(page);
            assert.equal(await page.evaluate(() => document.getElementById("PenLayer").hidden), true);
            assert.equal((await compareWithPicture(page, picture(`style 4\n${pressLine(point)}`)))
                .differing, 0);
            // Instant mode shows none.
            await control(page, "i");
            await pressBox(page, 100, 100);
            await shownAll(page);
            assert.equal(await page.evaluate(() => document.getElementById("PenLayer").hidden), true);
        }));

    // As in the window: resting where it pressed lights nothing; a few pixels up the leaf's rib
    // its first call is lit, the whole leaf, exactly the leaf's pixels, over the box and never
    // in its pixels; leaving the box puts it out.
    for (const ratio of [1, 2]) {
        it("lights the call pointed at over the box as the window does, never in its pixels, at " +
           `a device pixel ratio of ${ratio}`, () =>
            withPage({ ratio }, async (page) => {
                await control(page, "i");
                await page.click("#optStyle1");
                const rect = await page.evaluate(() => {
                    const r = document.getElementById("box").getBoundingClientRect();
                    return { left: r.left, top: r.top };
                });
                const at = [281.5, 351.5];
                const point = await pressBox(page, ...at);
                await shownAll(page);
                const lit = () => page.evaluate(() => {
                    const layer = document.getElementById("LitLayer");
                    return layer.hidden ? "" : layer.dataset.lit;
                });
                const frames = () => page.evaluate(() => new Promise((resolve) =>
                    requestAnimationFrame(() => requestAnimationFrame(resolve))));
                await page.mouse.move(rect.left + at[0], rect.top + at[1]);
                await frames();
                await settled(page);
                await frames();
                assert.equal(await lit(), "");
                const normal = await page.evaluate(() => document.getElementById("Progress").textContent);

                await page.mouse.move(rect.left + at[0], rect.top + at[1] - 6);
                await page.waitForFunction(() => !document.getElementById("LitLayer").hidden,
                                           { timeout: 10000, polling: 20 });
                assert.equal(await page.evaluate(() => document.getElementById("Progress").textContent),
                             "树叶\n第 1 层\n调用 6560 笔");
                const compared = await page.evaluate(() => {
                    const box = document.getElementById("box");
                    const layer = document.getElementById("LitLayer");
                    const picture = box.getContext("2d").getImageData(0, 0, box.width, box.height).data;
                    const light = layer.getContext("2d").getImageData(0, 0, layer.width, layer.height).data;
                    let wrong = 0;
                    let count = 0;
                    for (let i = 0; i < picture.length; i += 4) {
                        const drawn = picture[i] !== 255 || picture[i + 1] !== 255 || picture[i + 2] !== 255;
                        const on = light[i + 3] === 255;
                        wrong += drawn !== on;
                        count += on;
                    }
                    return { same: layer.width === box.width && layer.height === box.height, wrong, count,
                             through: getComputedStyle(layer).pointerEvents };
                });
                assert.deepEqual({ ...compared, count: compared.count > 1000 },
                                 { same: true, wrong: 0, count: true, through: "none" });
                assert.equal((await compareWithPicture(page, picture(`style 1\n${pressLine(point)}`, ratio)))
                    .differing, 0);

                await page.mouse.move(rect.left - 40, rect.top + 10);
                await page.waitForFunction(() => document.getElementById("LitLayer").hidden,
                                           { timeout: 10000, polling: 20 });
                assert.equal(await page.evaluate(() => document.getElementById("Progress").textContent),
                             normal);
            }));
    }

    it("switches to instant and back with Ctrl+I, finishing the showing at once", () =>
        withPage({}, async (page) => {
            const point = await pressBox(page, 10, 10);
            await sleep(200);
            await control(page, "i");
            await shownAll(page);
            const stop = await recordFrames(page);
            assert.equal((await compareWithPicture(page, picture(pressLine(point)))).differing, 0);
            // Instant from now on: a whole moire run is done in a moment.
            await page.click("#Command1");
            await shownAll(page, 5000);
            assert.equal((await compareWithPicture(page, picture("moire\n"))).differing, 0);
            assert.ok((await stop()).length < 20);
            // And watching again.
            await control(page, "i");
            const frames = await recordFrames(page);
            await pressBox(page, 10, 10);
            await showingEnded(page);
            assert.ok((await frames()).length > 40);
        }));

    it("paces a moire run that takes a press, a copy and a nested run inside its waits", () =>
        withPage({}, async (page, browser) => {
            await allowClipboard(page, browser);
            await page.click("#optStyle1");
            const started = Date.now();
            const stop = await recordFrames(page);
            await page.evaluate(() => {
                self.runRecord = { deepest: 0, innerEndedWithOuterRunning: false, longest: 0 };
                new PerformanceObserver((list) => {
                    for (const entry of list.getEntries()) {
                        runRecord.longest = Math.max(runRecord.longest, entry.duration);
                    }
                }).observe({ type: "longtask" });
            });
            await page.click("#Command1");
            await page.waitForFunction(() => fractalPage.runs() === 1, { polling: 10 });
            // In the first pass: a leaf pressed into the run is shown whole on the cleared box
            // before the pattern goes on, and a copy meanwhile finishes it first.
            await sleep(2500);
            const point = await pressBox(page, 200, 380);
            await control(page, "c");
            const copied = await clipboardPicture(page);
            const leaf = picture(`style 1\n${pressLine(point)}`);
            const leafCopy = await page.evaluate(async (copied, leaf) => {
                const pixels = async (url) => {
                    const image = new Image();
                    image.src = url;
                    await image.decode();
                    const scratch = new OffscreenCanvas(image.width, image.height);
                    const context = scratch.getContext("2d");
                    context.drawImage(image, 0, 0);
                    return context.getImageData(0, 0, image.width, image.height).data;
                };
                const [a, b] = [await pixels(copied), await pixels(leaf)];
                let differing = 0;
                for (let i = 0; i < a.length; i += 4) {
                    differing += a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2];
                }
                return differing;
            }, copied, leaf);
            assert.equal(leafCopy, 0, "the copy was not the whole leaf alone");
            // A second run inside the first: it takes its own time, and the first goes on after.
            await sleep(1000);
            const outer = await page.evaluate(() => fractalPage.posted());
            await page.click("#Command1");
            await page.evaluate(async (outer) => {
                while (fractalPage.runs() !== 0) {
                    runRecord.deepest = Math.max(runRecord.deepest, fractalPage.runs());
                    if (fractalPage.handled() === outer && fractalPage.runs() === 1) {
                        runRecord.innerEndedWithOuterRunning = true;
                    }
                    await new Promise((resolve) => setTimeout(resolve, 50));
                }
            }, outer);
            await shownAll(page);
            const seconds = (Date.now() - started) / 1000;
            const times = await stop();
            const seen = await page.evaluate(() => runRecord);
            assert.equal(seen.deepest, 2);
            assert.ok(seen.innerEndedWithOuterRunning, "the inner run did not end first");
            assert.equal(seen.longest, 0, "a main-thread task took more than 50 ms");
            // Two runs of about 21 seconds each, the second inside the first.
            assert.ok(seconds > 35, `the runs took ${seconds} s`);
            // The pattern reached the screen all along: no second without a frame.
            let longestGap = 0;
            for (let i = 1; i < times.length; ++i) {
                longestGap = Math.max(longestGap, times[i] - times[i - 1]);
            }
            assert.ok(longestGap < 1000, `no frame for ${longestGap} ms`);
            assert.equal((await compareWithPicture(page, picture("moire\n"))).differing, 0);
        }));

    for (const { over, plainSite } of kTransports) {
        it(`nests as many paced runs as there are clicks, and ends them all${over}`, () =>
            withPage({ plainSite }, async (page) => {
                const clicks = 200;
                await page.click("#Command1");
                await page.waitForFunction(() => fractalPage.runs() === 1, { polling: 10 });
                // Posted in one task, far inside the innermost run's twenty seconds: each click
                // starts a run on top of the last.
                const before = await page.evaluate((clicks) => {
                    const before = fractalPage.posted();
                    for (let i = 0; i < clicks; ++i) {
                        document.getElementById("Command1").click();
                    }
                    return before;
                }, clicks);
                await page.waitForFunction((runs) => fractalPage.runs() === runs, { polling: 10 },
                                           clicks + 1);
                await panelWhen(page, `p.progress.includes("套了 ${clicks + 1} 层")`);
                // No click counts as handled before its run has ended.
                assert.equal(await page.evaluate(() => fractalPage.handled()), before - 1);
                // Instant from here: every run ends, with the trace's picture.
                await control(page, "i");
                await page.waitForFunction(() => fractalPage.runs() === 0, { timeout: 120000 });
                await shownAll(page);
                assert.equal(await page.evaluate(() => fractalPage.deepestRuns()), clicks + 1);
                assert.equal(await page.evaluate(() => fractalPage.handled()),
                             await page.evaluate(() => fractalPage.posted()));
                assert.equal((await compareWithPicture(page, picture("moire\n"))).differing, 0);
            }));
    }

    // A paced run's pixels are presented at the page's own animation frames. The cadence is
    // measured with the browser's frame timestamps over up to 180 frames of the run, the first
    // few left out: at 60 Hz, as headless Chromium gives, the median gap between new pictures is
    // at most 17.5 ms; where frames come at another rate, the bound is the median frame gap and
    // 5 % more. At least three frames in four show a new picture: the others allow for a frame
    // whose request met the worker in the middle of a turn.
    for (const ratio of [1, 2]) {
        it(`shows a paced moire run anew at every animation frame at a device pixel ratio of ${ratio}`, () =>
            withPage({ ratio }, async (page) => {
                await page.click("#Command1");
                await page.waitForFunction(() => fractalPage.runs() === 1, { polling: 10 });
                const frames = await page.evaluate(() => new Promise((resolve) => {
                    const frames = [];
                    let last = fractalPage.shown().sequence;
                    const look = (time) => {
                        const sequence = fractalPage.shown().sequence;
                        frames.push({ time, fresh: sequence !== last });
                        last = sequence;
                        if (frames.length < 180 && fractalPage.runs() > 0) {
                            requestAnimationFrame(look);
                        } else {
                            resolve(frames);
                        }
                    };
                    requestAnimationFrame(look);
                }));
                await control(page, "i");
                await page.waitForFunction(() => fractalPage.runs() === 0, { timeout: 20000 });
                const measured = frames.slice(5);
                assert.ok(measured.length >= 60, `the run lasted only ${frames.length} frames`);
                const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
                const frameGap = median(measured.slice(1).map((f, i) => f.time - measured[i].time));
                const freshTimes = measured.filter((f) => f.fresh).map((f) => f.time);
                const pictureGap = median(freshTimes.slice(1).map((t, i) => t - freshTimes[i]));
                const bound = Math.abs(frameGap - 1000 / 60) < 0.5 ? 17.5 : frameGap * 1.05;
                assert.ok(pictureGap <= bound,
                          `new pictures ${pictureGap.toFixed(2)} ms apart at the median, frames ` +
                          `${frameGap.toFixed(2)} ms`);
                assert.ok(freshTimes.length >= 0.75 * measured.length,
                          `${freshTimes.length} of ${measured.length} frames showed a new picture`);
            }));
    }

    it("lets a paced run go on over the box made anew for a new density", () =>
        withPage({ ratio: null }, async (page) => {
            const session = await page.createCDPSession();
            const { screenInfos } = await session.send("Emulation.getScreenInfos");
            // Wide enough that at twice the density the page is not zoomed to fit the window.
            const { windowId } = await session.send("Browser.getWindowForTarget");
            await session.send("Browser.setWindowBounds",
                               { windowId, bounds: { width: 1600, height: 1200 } });
            await page.click("#Command1");
            await page.waitForFunction(() => fractalPage.runs() === 1, { polling: 10 });
            await sleep(1500);
            await session.send("Emulation.updateScreen", { screenId: screenInfos[0].id,
                                                           devicePixelRatio: 2 });
            await page.waitForFunction(() => document.getElementById("box").width === 1122,
                                       { timeout: 20000 });
            await control(page, "i");
            await page.waitForFunction(() => fractalPage.runs() === 0, { timeout: 20000 });
            await shownAll(page);
            // The run keeps the centre it found at its start, as the window's does: its last
            // pass sets the pixels of the first density's box, which hold the trace's picture.
            const result = await compareWithPicture(page, picture("moire\n"));
            assert.deepEqual(result.box, [1122, 842]);
            assert.equal(result.differing, 0);
            await session.send("Emulation.updateScreen", { screenId: screenInfos[0].id,
                                                           devicePixelRatio: 1 });
            await session.detach();
        }));
});

describe("the learner's controls", { skip: !trace && "FRACTAL_TRACE is not set" }, () => {
    it("have the window's texts, tooltips, accessible names and tab order", () =>
        withPage({}, async (page) => {
            const { controls, stepUnitTip } = await page.evaluate(() => ({
                controls: ["Speed", "Pause", "Replay", "StepStroke", "StepUnit"].map((id) => {
                    const c = document.getElementById(id);
                    return [c.textContent, c.title, c.getAttribute("aria-label")];
                }),
                // Built from the style table, as the window builds it.
                stepUnitTip: FractalShared.kStepUnitTip,
            }));
            assert.match(stepUnitTip, /^画完下一段，然后停住：.*莫尔图案的一遍.*（Shift\+S）$/);
            assert.deepEqual(controls, [
                ["", "画的速度，从最慢到立即（- 慢一档，+ 快一档，Ctrl+I 立即或观看）", "速度"],
                ["暂停", "暂停或继续画（P）", "暂停"],
                ["重放", "从头再画一遍刚才的图形（R）", "重放"],
                ["一笔", "画下一笔，然后停住（S）", "一笔"],
                ["一段", stepUnitTip, "一段"],
            ]);
            const panel = await panelWhen(page, 'p.status === "速度：正常"');
            assert.deepEqual(panel, { status: "速度：正常", progress: "", pause: "暂停",
                                      canPause: false, canStep: false, canReplay: false,
                                      speed: 2, strokes: null, pass: null });
            // Tab goes from the moire button to the speed and on through the buttons that can be
            // used: with a figure being shown, all of them.
            await pressBox(page, 10, 10);
            await panelWhen(page, "p.canPause");
            await page.focus("#Command1");
            const order = [];
            for (let i = 0; i < 5; ++i) {
                await page.keyboard.press("Tab");
                order.push(await page.evaluate(() => document.activeElement.id));
            }
            assert.deepEqual(order, ["Speed", "Pause", "Replay", "StepStroke", "StepUnit"]);
        }));

    it("pause, step a stroke and a branch, resume and replay a figure by button and by key", () =>
        withPage({}, async (page) => {
            await page.click("#optStyle1");
            const point = await pressBox(page, 200, 380);
            const leaf = picture(`style 1\n${pressLine(point)}`);
            await panelWhen(page, 'p.progress.startsWith("树叶")');
            // Past the first call's own strokes, so that a step over the call drawing next
            // leaves more of the leaf to show.
            await sleep(1600);
            await page.click("#Pause");
            let panel = await panelWhen(page, 'p.pause === "继续"');
            assert.equal(panel.status, "速度：正常，暂停");
            // Paused, nothing reaches the screen.
            await sleep(100);
            const held = await page.evaluate(() => fractalPage.presents());
            const heldPicture = await boxPicture(page);
            const strokes = (await readPanel(page)).strokes;
            assert.ok(strokes > 0);
            await sleep(600);
            assert.equal(await page.evaluate(() => fractalPage.presents()), held);
            assert.equal((await compareWithPicture(page, heldPicture)).differing, 0);
            assert.equal((await readPanel(page)).strokes, strokes);
            // One stroke by the button, one by the key, then a branch: still paused.
            await page.click("#StepStroke");
            panel = await panelWhen(page, `p.strokes === ${strokes + 1}`);
            assert.ok((await compareWithPicture(page, heldPicture)).differing > 0);
            await page.keyboard.press("s");
            panel = await panelWhen(page, `p.strokes === ${strokes + 2}`);
            await page.keyboard.down("Shift");
            await page.keyboard.press("S");
            await page.keyboard.up("Shift");
            await panelWhen(page, `p.strokes > ${strokes + 2}`);
            panel = await readPanel(page);
            assert.equal(panel.status, "速度：正常，暂停");
            // P resumes; the showing ends with the trace tool's picture and the line is empty.
            await page.keyboard.press("p");
            await panelWhen(page, 'p.status === "速度：正常"');
            await showingEnded(page);
            assert.equal((await compareWithPicture(page, leaf)).differing, 0);
            panel = await panelWhen(page, 'p.progress === ""');
            assert.ok(!panel.canPause && !panel.canStep && panel.canReplay);
            // A replay shows the same leaf from its start, without drawing a new one; R too.
            for (const how of ["button", "key"]) {
                if (how === "button") {
                    await page.click("#Replay");
                } else {
                    await page.keyboard.press("r");
                }
                await panelWhen(page, 'p.progress.startsWith("树叶")');
                assert.ok((await compareWithPicture(page, leaf)).differing > 0, how);
                await showingEnded(page);
                assert.equal((await compareWithPicture(page, leaf)).differing, 0, how);
            }
        }));

    it("choose the speed with ?speed=, the keys, the slider and Ctrl+I", async () => {
        await withPage({ query: "?speed=slowest" }, async (page) => {
            let panel = await panelWhen(page, 'p.status === "速度：最慢"');
            assert.equal(panel.speed, 0);
            const steps = [["+", "速度：慢", 1], ["=", "速度：正常", 2], ["-", "速度：慢", 1]];
            for (const [key, status, speed] of steps) {
                await page.keyboard.press(key);
                panel = await panelWhen(page, `p.status === ${JSON.stringify(status)}`);
                assert.equal(panel.speed, speed, key);
            }
            // The slider's last step is instant: a figure is drawn whole at once.
            await page.focus("#Speed");
            await page.keyboard.press("End");
            panel = await panelWhen(page, 'p.status === "速度：立即"');
            assert.equal(panel.speed, 5);
            const point = await pressBox(page, 10, 10);
            await settled(page);
            await shownAll(page);
            assert.equal((await compareWithPicture(page, picture(pressLine(point)))).differing, 0);
            assert.ok(!(await readPanel(page)).canPause);
            // Ctrl+I goes back to the speed watched at before.
            await control(page, "i");
            panel = await panelWhen(page, 'p.status === "速度：慢"');
            assert.equal(panel.speed, 1);
            assert.equal(await page.evaluate(() => document.getElementById("Speed")
                .getAttribute("aria-valuetext")), "慢");
        });
        // A place from 1 as on the command line; a speed the page does not know is said, and
        // the page draws at the normal speed.
        await withPage({ query: "?speed=4" }, async (page) => {
            await panelWhen(page, 'p.status === "速度：快"');
        });
        await withPage({ query: "?speed=warp" }, async (page) => {
            await panelWhen(page, 'p.status === "速度：正常"');
            assert.match(await page.evaluate(() => document.getElementById("status").textContent),
                         /warp/);
        });
    });

    for (const { over, plainSite } of kTransports) {
        it(`pause and step a paced moire run, whose line says its pass and nesting, through the event drain${over}`, () =>
            withPage({ plainSite }, async (page) => {
                await page.click("#Command1");
                let panel = await panelWhen(page, 'p.pass === 2', 30000);
                await page.keyboard.press("p");
                panel = await panelWhen(page, 'p.pause === "继续"');
                await sleep(100);
                const held = await page.evaluate(() => fractalPage.presents());
                const heldPass = (await readPanel(page)).pass;
                await sleep(600);
                assert.equal(await page.evaluate(() => fractalPage.presents()), held);
                assert.equal((await readPanel(page)).pass, heldPass);
                assert.equal(await page.evaluate(() => fractalPage.runs()), 1);
                // A step by the button draws the rest of the pass and holds again; one by the key
                // goes on into the next pass.
                await page.click("#StepUnit");
                await page.waitForFunction((held) => fractalPage.presents() > held, {}, held);
                await sleep(300);
                const stepped = await page.evaluate(() => fractalPage.presents());
                await sleep(300);
                assert.equal(await page.evaluate(() => fractalPage.presents()), stepped);
                await page.keyboard.down("Shift");
                await page.keyboard.press("S");
                await page.keyboard.up("Shift");
                panel = await panelWhen(page, `p.pass > ${heldPass}`);
                assert.ok(panel.pass <= heldPass + 2, `pass ${panel.pass} after ${heldPass}`);
                assert.equal(panel.status, "速度：正常，暂停");
                // A nested click starts a second run, which ends the pause, and the line says so.
                await page.click("#Command1");
                panel = await panelWhen(page, 'p.progress.includes("套了 2 层")');
                assert.equal(panel.status, "速度：正常");
                // Instant from here: both runs end at once, innermost first, with the trace's
                // picture, and the line is empty.
                await control(page, "i");
                await page.waitForFunction(() => fractalPage.runs() === 0, { timeout: 20000 });
                await shownAll(page);
                assert.equal((await compareWithPicture(page, picture("moire\n"))).differing, 0);
                await panelWhen(page, 'p.progress === "" && p.status === "速度：立即"');
            }));
    }

    // Key presses that come faster than the page's frames: several keydowns in one task, all
    // of them handled before the worker's next turn.
    async function keydowns(page, key, count, shiftKey = false) {
        await page.evaluate((key, count, shiftKey) => {
            for (let i = 0; i < count; ++i) {
                document.dispatchEvent(new KeyboardEvent("keydown", { key, shiftKey, bubbles: true }));
            }
        }, key, count, shiftKey);
    }

    it("count every step key of several in one task, on a paced run and a figure, and step out with O", () =>
        withPage({}, async (page) => {
            // On a paused run each Shift+S and each O takes the run to the start of its next
            // pass.
            await page.click("#Command1");
            await panelWhen(page, 'p.pass === 2', 30000);
            await page.keyboard.press("p");
            await panelWhen(page, 'p.pause === "继续"');
            await sleep(100);
            const heldPass = (await readPanel(page)).pass;
            await keydowns(page, "S", 4, true);
            await panelWhen(page, `p.pass === ${heldPass + 4}`);
            await keydowns(page, "o", 2);
            await panelWhen(page, `p.pass === ${heldPass + 6}`);
            await sleep(300);
            assert.equal((await readPanel(page)).pass, heldPass + 6);
            await control(page, "i");
            await page.waitForFunction(() => fractalPage.runs() === 0, { timeout: 20000 });
            await control(page, "i");
            await panelWhen(page, 'p.status === "速度：正常"');
            // A leaf paused within its first call's strokes: ten S in one task show ten more,
            // which leave the pen in the rib's rib. Two O in one task step out of that, then
            // out of what is left of the leaf, which ends the showing with the whole leaf.
            await page.click("#optStyle1");
            const point = await pressBox(page, 200, 380);
            const leaf = picture(`style 1\n${pressLine(point)}`);
            await page.keyboard.press("p");
            const strokes = (await panelWhen(page, 'p.pause === "继续" && p.strokes !== null')).strokes;
            assert.ok(strokes < 5, `paused after ${strokes} strokes`);
            await keydowns(page, "s", 10);
            await panelWhen(page, `p.strokes === ${strokes + 10}`);
            await keydowns(page, "o", 2);
            await panelWhen(page, 'p.progress === ""');
            await shownAll(page);
            assert.equal((await compareWithPicture(page, leaf)).differing, 0);
        }));

    // The timeline under the window, bound to the same player as the window's: scrubbed to the
    // figure's end it shows the traced figure; from its start, arrows in one task come to
    // the moment the showing was paused at, with its picture; a style click puts that back.
    it("scrub the latest figure on the timeline, every arrow of several in one task counted", () =>
        withPage({}, async (page) => {
            const scrubbed = async (test) => {
                try {
                    return await page.waitForFunction(`(s => s && ${test})(fractalPage.scrub())`,
                                                      { timeout: 20000, polling: 10 });
                } catch (error) {
                    error.message += ` waiting for ${test} with ${JSON.stringify(
                        await page.evaluate(() => ({ ...fractalPage.scrub(), ticks: null,
                            max: document.getElementById("Timeline").max })))}`;
                    throw error;
                }
            };
            const arrows = (key, count) => page.evaluate((key, count) => {
                const timeline = document.getElementById("Timeline");
                for (let i = 0; i < count; ++i) {
                    timeline.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
                }
            }, key, count);
            await page.click("#optStyle3");
            const point = await pressBox(page, 300, 400);
            const tree = picture(`style 3\n${pressLine(point)}`);
            await page.keyboard.press("p");
            await panelWhen(page, 'p.pause === "继续"');
            const before = (await readPanel(page)).strokes ?? 0;
            await keydowns(page, "s", 10);
            const { strokes } = await panelWhen(page, `p.strokes === ${before + 10}`);
            await shownAll(page);
            await scrubbed("s.available && !s.scrubbed && s.position > 10");
            const { position, length } = await page.evaluate(() => fractalPage.scrub());
            const paused = await boxPicture(page);
            await page.keyboard.press("F2");
            assert.equal(await page.evaluate(() => document.activeElement.id), "Timeline");
            await page.evaluate((length) => {
                const timeline = document.getElementById("Timeline");
                timeline.value = String(length);
                timeline.dispatchEvent(new Event("input"));
            }, length);
            await scrubbed(`s.scrubbed && s.position === ${length}`);
            await shownAll(page);
            assert.equal((await compareWithPicture(page, tree)).differing, 0);
            assert.equal((await readPanel(page)).pause, "继续");
            await page.keyboard.press("Home");
            await scrubbed("s.scrubbed && s.position === 0");
            await arrows("ArrowRight", strokes);
            await scrubbed(`s.position === ${position}`);
            await shownAll(page);
            assert.equal((await compareWithPicture(page, paused)).differing, 0);
            // Back over the same strokes, one each.
            await arrows("ArrowLeft", 4);
            await arrows("ArrowRight", 4);
            await scrubbed(`s.position === ${position}`);
            await page.click("#optStyle0");
            await scrubbed("!s.scrubbed");
            await shownAll(page);
            assert.equal((await compareWithPicture(page, paused)).differing, 0);
        }));

    it("open the help with F1, which says every key and the version, while the page answers", () =>
        withPage({}, async (page) => {
            await page.keyboard.press("F1");
            await page.waitForFunction(() => document.getElementById("Help").open);
            const text = await page.evaluate(() => document.querySelector("#Help pre").textContent);
            for (const key of ["P：", "S：", "Shift+S：", "O：", "R：", "-：", "+ 或 =：", "Ctrl+I：",
                               "Ctrl+C：", "F1："]) {
                assert.ok(text.includes(`  ${key}`), key);
            }
            assert.match(text, /版本 \d+\.\d+\.\d+$/);
            const point = await pressBox(page, 10, 10);
            await control(page, "i");
            await settled(page);
            await shownAll(page);
            assert.equal((await compareWithPicture(page, picture(pressLine(point)))).differing, 0);
            await page.click("#Help button");
            await page.waitForFunction(() => !document.getElementById("Help").open);
        }));
});
