// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The page's presentation view in headless Chromium: its control and key put the box's picture
// and the learner's panel into full screen, the picture magnified by the largest whole factor,
// each of its pixels a k x k block of device pixels; a press on it draws what the box's press
// at the point it magnifies draws, the trace tool's picture; Esc and the way back return the
// page as it was.
//
// usage: node --test presenting.test.mjs, with FRACTAL_TRACE naming the native fractal-trace;
// the site is build-web/site (cmake --build --preset web). Exits 77, a skip, without Chromium.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
    browserPool, chromiumOrSkip, compareWithPicture, openPage, pressBox, pressLine, serveSite,
    shownAll, sourceDir, tracePicture,
} from "./browser.mjs";

const chromiumPath = chromiumOrSkip();
const site = join(sourceDir, "build-web", "site");
const trace = process.env.FRACTAL_TRACE;
const browsers = browserPool(chromiumPath);
let served;

before(async () => {
    assert.ok(existsSync(join(site, "fractal.wasm")),
              `${site} is not built: cmake --preset web && cmake --build --preset web`);
    served = await serveSite(site);
});

after(async () => {
    await browsers.closeAll();
    served?.stop();
});

async function withPage({ ratio = 1, width = 1920, height = 1080, before, errorsExpected },
                        body) {
    const { page, errors } = await openPage(await browsers.at(ratio), `${served.url}?instant`,
                                            { ratio, width, height, before });
    try {
        await body(page);
        if (errorsExpected) {
            assert.ok(errorsExpected(errors), `the page logged ${JSON.stringify(errors)}`);
        } else {
            assert.deepEqual(errors, [], "the page logged errors");
        }
    } finally {
        await page.close();
    }
}

// Where the view shows the picture and how: the factor, the copy's CSS rectangle, its size in
// device pixels as the screen lays it out, and whether the copy holds the box's pixels.
function presented(page) {
    return page.evaluate(() => new Promise((resolve) => {
        const copy = document.getElementById("PresentBox");
        const box = document.getElementById("box");
        new ResizeObserver((entries, observer) => {
            observer.disconnect();
            const device = entries[0].devicePixelContentBoxSize[0];
            const r = copy.getBoundingClientRect();
            const panel = document.getElementById("LearnerPanel").getBoundingClientRect();
            resolve({
                factor: fractalPage.presenting(),
                fullscreen: document.fullscreenElement?.id ?? null,
                rect: [r.left, r.top, r.width, r.height],
                device: [device.inlineSize, device.blockSize],
                box: [box.width, box.height],
                copy: [copy.width, copy.height],
                rendering: getComputedStyle(copy).imageRendering,
                samePixels: copy.toDataURL() === box.toDataURL(),
                panel: [panel.left, panel.top, panel.width, panel.height],
                panelInView: document.getElementById("Presenting").contains(
                    document.getElementById("LearnerPanel")),
                viewport: [innerWidth, innerHeight],
            });
        }).observe(copy, { box: "device-pixel-content-box" });
    }));
}

async function leftAsItWas(page) {
    await page.waitForFunction(() => fractalPage.presenting() === 0 &&
                                     document.fullscreenElement === null);
    const state = await page.evaluate(() => ({
        hidden: document.getElementById("Presenting").hidden,
        panelHome: document.getElementById("LearnerPanel").parentElement.id,
    }));
    assert.deepEqual(state, { hidden: true, panelHome: "Form1" });
}

describe("the presentation view", { skip: !trace && "FRACTAL_TRACE is not set" }, () => {
    const cases = [
        { ratio: 1, width: 1920, height: 1080, factor: 2 },
        { ratio: 2, width: 1920, height: 1080, factor: 2 },
        { ratio: 1, width: 2560, height: 1600, factor: 3 },
        { ratio: 1, width: 800, height: 600, factor: 1 },
        // A phone's zoomed window draws the box in 614 x 461 device pixels, and the panel goes
        // under the picture.
        { ratio: 2, width: 390, height: 844, factor: 1 },
    ];
    for (const { ratio, width, height, factor } of cases) {
        it(`shows the picture ${factor} times as large on ${width} x ${height} at a density of ` +
           `${ratio}, and a press on it draws the box's press`, () =>
            withPage({ ratio, width, height }, async (page) => {
                await page.click("#optStyle1");
                await page.click('[data-touch="present"]');
                await page.waitForFunction(() => fractalPage.presenting() > 0);
                const shown = await presented(page);
                assert.equal(shown.factor, factor);
                assert.equal(shown.fullscreen, "Presenting");
                assert.equal(shown.rendering, "pixelated");
                assert.deepEqual(shown.copy, shown.box);
                // Each of the copy's pixels covers k x k device pixels.
                assert.deepEqual(shown.device, shown.box.map((n) => n * factor));
                assert.deepEqual(shown.rect.slice(2), shown.box.map((n) => (n * factor) / ratio));
                for (const edge of shown.rect.slice(0, 2)) {
                    assert.equal(edge * ratio, Math.round(edge * ratio), `${edge} is off the grid`);
                }
                assert.ok(shown.panelInView);
                // The panel beside the picture, or under it where it has no room beside it.
                assert.ok(shown.panel[0] + shown.panel[2] <= shown.viewport[0], String(shown.panel));
                assert.ok(shown.panel[0] >= shown.rect[0] + shown.rect[2] ||
                          shown.panel[1] >= shown.rect[1] + shown.rect[3], String(shown.panel));

                // A press on the magnified picture, in CSS pixels, k times from its corner as a
                // press in the box.
                const at = [150, 200];
                const before = await page.evaluate(() => fractalPage.posted());
                await page.mouse.click(shown.rect[0] + at[0] * factor, shown.rect[1] + at[1] * factor);
                await page.waitForFunction((before) => fractalPage.posted() > before, {}, before);
                const point = await page.evaluate(() => fractalPage.lastPress());
                await shownAll(page);
                // At the density the box draws at, the screen's times the window's zoom on a
                // phone.
                const drawn = await page.evaluate(() => fractalPage.ratio());
                const traced = tracePicture(trace, `style 1\n${pressLine(point)}`, drawn);
                const result = await compareWithPicture(page, traced);
                assert.deepEqual(result.box, result.picture);
                assert.equal(result.differing, 0);
                assert.ok((await presented(page)).samePixels, "the view shows another picture");

                // A press beside the picture draws nothing.
                const posted = await page.evaluate(() => fractalPage.posted());
                await page.mouse.click(shown.rect[0] + shown.rect[2] + 2, shown.rect[1] + 10);
                if (shown.rect[0] >= 2) {
                    await page.mouse.click(shown.rect[0] - 2, shown.rect[1] + 10);
                }
                assert.equal(await page.evaluate(() => fractalPage.posted()), posted);

                await page.keyboard.press("Escape");
                await leftAsItWas(page);
                // The same press in the box itself, where the window keeps its own size: on a
                // phone's zoomed window the box's CSS pixels are not the copy's.
                if (await page.evaluate(() => fractalPage.scale()) === 1) {
                    assert.deepEqual(await pressBox(page, ...at), point);
                }
            }));
    }

    it("opens by its key and leaves by its button, the panel working inside it", () =>
        withPage({}, async (page) => {
            await page.focus("#Picture1");
            await page.keyboard.press("f");
            await page.waitForFunction(() => fractalPage.presenting() === 2);
            await page.waitForFunction(() => document.fullscreenElement !== null);
            // The panel's controls are the window's (49 x 19 pixels), twice as large.
            const pause = await page.evaluate(() => {
                const r = document.getElementById("Pause").getBoundingClientRect();
                return [r.width, r.height];
            });
            assert.deepEqual(pause, [49 * 2, 19 * 2]);
            await page.click("#PresentBack");
            await leftAsItWas(page);
            // And again by F, and out by F.
            await page.keyboard.press("f");
            await page.waitForFunction(() => fractalPage.presenting() === 2);
            await page.keyboard.press("f");
            await leftAsItWas(page);
        }));

    // An iPhone's Safari has no Fullscreen API: the view covers the viewport instead, and Esc
    // leaves it.
    it("covers the viewport where the browser has no full screen", () =>
        withPage({ before: () => { delete Element.prototype.requestFullscreen; } }, async (page) => {
            await page.click("#optStyle1");
            await page.click('[data-touch="present"]');
            await page.waitForFunction(() => fractalPage.presenting() === 2);
            const shown = await presented(page);
            assert.equal(shown.fullscreen, null);
            assert.deepEqual(shown.device, shown.box.map((n) => n * 2));
            const stage = await page.evaluate(() => {
                const r = document.getElementById("Presenting").getBoundingClientRect();
                return [r.left, r.top, r.width, r.height];
            });
            assert.deepEqual(stage, [0, 0, ...shown.viewport]);
            await page.mouse.click(shown.rect[0] + 300, shown.rect[1] + 400);
            await shownAll(page);
            const point = await page.evaluate(() => fractalPage.lastPress());
            const result = await compareWithPicture(
                page, tracePicture(trace, `style 1\n${pressLine(point)}`, 1));
            assert.equal(result.differing, 0);
            await page.keyboard.press("Escape");
            await leftAsItWas(page);
        }));

    // A program that has stopped leaves the view, where its message would not be seen, and
    // opens it no more.
    it("leaves and stays closed once the program stops", () =>
        withPage({ errorsExpected: (errors) => errors.some((e) =>
            e.startsWith("fractal-figures: 程序已停止")) }, async (page) => {
            await page.click('[data-touch="present"]');
            await page.waitForFunction(() => fractalPage.presenting() === 2);
            await page.evaluate(() => __fractalWorker.terminate());
            await page.waitForFunction(() => !document.getElementById("status").hidden,
                                       { timeout: 20000 });
            await leftAsItWas(page);
            await page.keyboard.press("f");
            await page.click('[data-touch="present"]');
            assert.equal(await page.evaluate(() => fractalPage.presenting()), 0);
        }));

    it("follows the box's pixels as they change and keeps them on leaving", () =>
        withPage({}, async (page) => {
            await page.click('[data-touch="present"]');
            await page.waitForFunction(() => fractalPage.presenting() === 2);
            await page.keyboard.press("f");
            await leftAsItWas(page);
            await page.click("#Command1");
            await shownAll(page);
            await page.click('[data-touch="present"]');
            await page.waitForFunction(() => fractalPage.presenting() === 2);
            assert.ok((await presented(page)).samePixels);
        }));
});
