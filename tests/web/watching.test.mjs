// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The browser edition's watching mode in headless Chromium: figures and moire runs shown at
// their pace and ending with the instant picture, the events that end a showing first, Ctrl+I,
// a paced run that takes a press, a copy and a nested click inside its waits, and a new density
// during a run.
//
// usage: node --test watching.test.mjs, with FRACTAL_TRACE naming the native fractal-trace; the
// site is build-web/site (cmake --build --preset web). Exits 77, a skip, without Chromium.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
    compareWithPicture, findChromium, launchChromium, openPage, pressBox, pressLine, serveSite,
    settled, shownAll, sourceDir, tracePicture,
} from "./browser.mjs";

const chromiumPath = findChromium();
if (!chromiumPath) {
    console.log("SKIP: chromium is not installed (scripts/setup --test installs it)");
    process.exit(77);
}
const site = join(sourceDir, "build-web", "site");
const trace = process.env.FRACTAL_TRACE;

let served;
const browsers = new Map();

async function browserAt(ratio) {
    if (!browsers.has(ratio)) {
        browsers.set(ratio, await launchChromium(chromiumPath, { ratio }));
    }
    return browsers.get(ratio).browser;
}

before(async () => {
    assert.ok(existsSync(join(site, "fractal.wasm")),
              `${site} is not built: cmake --preset web && cmake --build --preset web`);
    served = await serveSite(site);
});

after(async () => {
    for (const chromium of browsers.values()) {
        await chromium.close();
    }
    served?.stop();
});

// Opens the page as it starts, in watching mode; with ratio null at the screen's own density.
async function withPage({ ratio = 1 }, body) {
    const browser = await browserAt(ratio);
    const { page, errors } = await openPage(browser, served.url, { ratio });
    try {
        await body(page, browser);
        assert.deepEqual(errors, [], "the page logged errors");
    } finally {
        await page.close();
    }
}

function picture(script, scale = 1) {
    return tracePicture(trace, script, scale);
}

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

// The PNG on the clipboard as a data: URL, once there is one.
async function clipboardPicture(page) {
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

describe("watching", { skip: !trace && "FRACTAL_TRACE is not set" }, () => {
    // The C figure's 21,091 operations and the snowflake's 6,994 at 8,000 a second.
    for (const { style, at, seconds } of [{ style: 0, at: [10, 10], seconds: 2.6 },
                                          { style: 4, at: [200, 300], seconds: 0.87 }]) {
        it(`shows style ${style} a frame at a time and ends with the instant picture`, () =>
            withPage({}, async (page) => {
                await page.click(`#optStyle${style}`);
                const stop = await recordFrames(page);
                const point = await pressBox(page, ...at);
                await sleep(seconds * 1000 / 3);
                const early = await page.evaluate(() =>
                    document.getElementById("box").toDataURL("image/png"));
                await showingEnded(page);
                const times = await stop();
                const expected = picture(`style ${style}\n${pressLine(point)}`);
                assert.equal((await compareWithPicture(page, expected)).differing, 0);
                // A third of the way through, part of the figure was still to come.
                assert.ok((await compareWithPicture(page, early)).differing > 0);
                const span = (times.at(-1) - times[0]) / 1000;
                assert.ok(span > seconds * 0.8 && span < seconds * 4,
                          `shown over ${span} s in ${times.length} frames`);
                assert.ok(times.length > seconds * 20, `${times.length} frames`);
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

    it("lets a paced run go on over the box made anew for a new density", () =>
        withPage({ ratio: null }, async (page) => {
            const session = await page.createCDPSession();
            const { screenInfos } = await session.send("Emulation.getScreenInfos");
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
