// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The browser edition's page in headless Chromium, drawing instantly: its texts and layout, the
// keyboard, the box's device pixels, every style's press and moire runs with presses and
// nested clicks against the trace tool's picture, a new density while the page is open, the
// copy to the clipboard, and a main thread that never blocks during a run; a press, the runs
// and the copy also on a site that is not cross-origin isolated, which the page must not care
// about; and a phone's narrow screen, where the window is zoomed to fit and help and copy are
// tapped.
//
// usage: node --test page.test.mjs, with FRACTAL_TRACE naming the native fractal-trace and
// FRACTAL_FROZEN_CLOCK its frozen clock library; the site is build-web/site (cmake --build
// --preset web). Exits 77, a skip, without Chromium.
import assert from "node:assert/strict";
import { existsSync, rmSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
    browserPool, clipboardPicture, compareWithPicture, chromiumOrSkip, frozenClockSite, launchChromium, openPage, patchedSite,
    pressBox, pressLine, serveSite, serveSiteWithoutIsolation, settled, shownAll, sourceDir,
    tracePicture,
} from "./browser.mjs";

const chromiumPath = chromiumOrSkip();
const site = join(sourceDir, "build-web", "site");
const trace = process.env.FRACTAL_TRACE;
const frozenClock = process.env.FRACTAL_FROZEN_CLOCK;

let served;
let frozen;
let servedFrozen;
let small;
let servedSmall;
let servedPlain;
// The site as a browser without WebAssembly's SIMD sees it.
let noSimd;
let servedNoSimd;
// The site whose worker's clock moves on a millisecond at every look, so that every look of a
// run finds its give-way due however fast the machine draws; served with and without
// cross-origin isolation.
let ticking;
let servedTicking;
let servedTickingPlain;
// Sites whose worker fails: a present that throws, a promise that fails unhandled (both at the
// moire button's event), and no module to load.
let broken;
const browsers = browserPool(chromiumPath);

function browserAt(ratio) {
    return browsers.at(ratio);
}

before(async () => {
    assert.ok(existsSync(join(site, "fractal.wasm")),
              `${site} is not built: cmake --preset web && cmake --build --preset web`);
    served = await serveSite(site);
    frozen = frozenClockSite(site);
    servedFrozen = await serveSite(frozen.dir);
    // A worker that has no memory for a copy of a frame larger than the box at a density of 1.
    small = patchedSite(site, `{
        const slice = Uint8Array.prototype.slice;
        Uint8Array.prototype.slice = function (...range) {
            if (this.length > 4 * 561 * 421) {
                throw new RangeError("out of memory");
            }
            return slice.apply(this, range);
        };
    }`);
    servedSmall = await serveSite(small.dir);
    servedPlain = await serveSiteWithoutIsolation(site);
    noSimd = patchedSite(site, "WebAssembly.validate = () => false;");
    servedNoSimd = await serveSite(noSimd.dir);
    ticking = patchedSite(site, "{ let now = 0; performance.now = () => (now += 1); }");
    servedTicking = await serveSite(ticking.dir);
    servedTickingPlain = await serveSiteWithoutIsolation(ticking.dir);
    const atMoire = (what) => patchedSite(site, `self.addEventListener("message", (event) => {
        if (event.data.events?.some(([kind]) => kind === FractalShared.kMoire)) {
            ${what}
        }
    });`);
    broken = {
        throwing: atMoire(`FractalHost.present = () => { throw new Error("a present that fails"); };`),
        rejecting: atMoire(`Promise.reject(new Error("a promise that fails"));`),
        unloaded: patchedSite(site, ""),
    };
    // Both modules, so that the worker finds none whichever it takes.
    rmSync(join(broken.unloaded.dir, "fractal.wasm"));
    rmSync(join(broken.unloaded.dir, "fractal-simd.wasm"));
    for (const patched of Object.values(broken)) {
        patched.served = await serveSite(patched.dir);
    }
});

after(async () => {
    await browsers.closeAll();
    served?.stop();
    servedFrozen?.stop();
    frozen?.remove();
    servedSmall?.stop();
    small?.remove();
    servedPlain?.stop();
    servedNoSimd?.stop();
    noSimd?.remove();
    servedTicking?.stop();
    servedTickingPlain?.stop();
    ticking?.remove();
    for (const patched of Object.values(broken ?? {})) {
        patched.served?.stop();
        patched.remove();
    }
});

// Opens the page, drawing instantly as with the desktop's --instant unless watching; on the
// site whose clock stands still when frozen, on the site served without cross-origin isolation
// when plain, or on another one. The page's density is emulated on a screen of that density unless screen
// names another; before the page's own scripts run, before runs in it. An error the page
// reports is a failure unless it is expected; errorsExpected may also be a test of the errors.
async function withPage({ ratio = 1, screen = ratio, watching = false, frozenSite = false,
                          plainSite = false, on, before, viewport = {}, errorsExpected = [] },
                        body) {
    const url = (on ?? (frozenSite ? servedFrozen : plainSite ? servedPlain : served)).url +
                (watching ? "" : "?instant");
    // A test on the screen's own density may change the screens: it gets a browser of its own.
    const own = ratio === null ? await launchChromium(chromiumPath) : null;
    const { page, errors } = await openPage(own?.browser ?? await browserAt(screen), url,
                                            { ratio, before, ...viewport });
    try {
        assert.equal(await page.evaluate(() => crossOriginIsolated), !plainSite);
        await body(page);
        if (typeof errorsExpected === "function") {
            assert.ok(errorsExpected(errors), `the page logged ${JSON.stringify(errors)}`);
        } else {
            assert.deepEqual(errors, errorsExpected, "the page logged errors");
        }
    } finally {
        await page.close();
        await own?.close();
    }
}

function picture(script, scale, options) {
    return tracePicture(trace, script, scale, options);
}

describe("the page", () => {
    it("loads isolated, with the window's texts and places from the style table, and no error", () =>
        withPage({ watching: true }, async (page) => {
            const texts = await page.evaluate(() => ({
                title: document.title,
                isolated: crossOriginIsolated,
                legend: document.querySelector("#Frame1 legend").textContent,
                options: [...document.querySelectorAll("#Frame1 label")].map((l) => l.textContent),
                descriptions: [...document.querySelectorAll("#Frame1 label")].map((l) => l.title),
                tabOrder: document.getElementById("Frame1").dataset.tabOrder,
                frameHeight: document.getElementById("Frame1").getBoundingClientRect().height,
                tops: [...document.querySelectorAll("#Frame1 label")].map((l) =>
                    l.getBoundingClientRect().top - document.getElementById("Frame1")
                        .getBoundingClientRect().top),
                command: document.getElementById("Command1").textContent,
                hint: document.getElementById("Label1").textContent,
                checked: document.querySelector('input[name="optStyle"]:checked').value,
                box: (({ width, height }) => [width, height])(
                    document.getElementById("box").getBoundingClientRect()),
                // The window's controls from its own corner: left, top, width and height.
                places: Object.fromEntries(["Form1", "Frame1", "Command1", "Label1", "LearnerPanel"]
                    .map((id) => {
                        const form = document.getElementById("Form1").getBoundingClientRect();
                        const r = document.getElementById(id).getBoundingClientRect();
                        return [id, [r.left - form.left, r.top - form.top, r.width, r.height]];
                    })),
                status: document.getElementById("status").hidden,
                table: FractalShared,
            }));
            const { table, ...shown } = texts;
            // The seed's five styles keep their texts, descriptions, places (the buttons 360,
            // 780, 1200, 1620 and 2040 twips from the frame's top) and their order 0, 1, 2, 4,
            // 3 among the rest; every style is shown as the style table has it.
            assert.deepEqual(shown.options.slice(0, 5),
                             ['"C"图形', "树叶", "灌木丛", "高大的树", "雪花"]);
            assert.deepEqual(shown.descriptions.slice(0, 5),
                             ["C 曲线：在固定位置画 101 遍，一遍比一遍细",
                              "树叶：从按下的位置向上长出的绿色树叶",
                              "灌木丛：随机位置的六丛灌木",
                              "高大的树：按下的位置及其左上方的两棵树",
                              "雪花：每按一次转 15 度、颜色循环变化的雪花"]);
            assert.deepEqual(shown.tops.slice(0, 5), [24, 52, 80, 108, 136]);
            assert.deepEqual(shown.tabOrder.split(" ").map(Number).filter((i) => i < 5),
                             [0, 1, 2, 4, 3]);
            assert.deepEqual(shown, {
                title: "分形图形演示",
                isolated: true,
                legend: "选择式样：",
                options: table.kStyles.map((style) => style.text),
                descriptions: table.kStyles.map((style) => style.description),
                tabOrder: table.kStyleTabOrder.join(" "),
                // As high as the buttons need: 2655 twips for the seed's five.
                frameHeight: table.kStyleFrameHeight,
                tops: table.kStyles.map((style) => style.top),
                command: "莫尔图案",
                hint: "请点击图片框",
                checked: "0",
                box: [561, 421],
                // 10110 x 6390 twips; the frame at 8520, 60, 1575 wide; the moire button at 8760,
                // 3480, 1035 x 375; the hint at 180, 120 twips inside the box's 2-pixel border,
                // 1515 x 255; the learner's panel at 8520, 3915, 1575 x 2460.
                places: { Form1: [0, 0, 674, 426], Frame1: [568, 4, 105, table.kStyleFrameHeight],
                          Command1: [584, 232, 69, 25], Label1: [14, 10, 101, 17],
                          LearnerPanel: [568, 261, 105, 164] },
                status: true,
            });
        }));

    // The canvas covers the device pixels between the box's edges, each rounded to the
    // nearest device pixel, as the browser lays them out.
    for (const ratio of [1, 2, 1.5, 1.25]) {
        it(`draws the box in every device pixel at a device pixel ratio of ${ratio}`, () =>
            withPage({ ratio }, async (page) => {
                const sizes = await page.evaluate(() => new Promise((resolve) => {
                    const box = document.getElementById("box");
                    const rect = box.getBoundingClientRect();
                    const edges = (from, to) => Math.round(to * devicePixelRatio) -
                                                Math.round(from * devicePixelRatio);
                    new ResizeObserver((entries, observer) => {
                        observer.disconnect();
                        const device = entries[0].devicePixelContentBoxSize[0];
                        resolve({ canvas: [box.width, box.height],
                                  device: [device.inlineSize, device.blockSize],
                                  edges: [edges(rect.left, rect.right), edges(rect.top, rect.bottom)] });
                    }).observe(box);
                }));
                assert.deepEqual(sizes.canvas, sizes.device);
                assert.deepEqual(sizes.canvas, sizes.edges);
                if (Number.isInteger(ratio)) {
                    assert.deepEqual(sizes.canvas, [561 * ratio, 421 * ratio]);
                }
            }));
    }
});

// What the page shows once it cannot go on, and that no control takes input any more: every
// control is disabled, and neither a press in the box nor a key posts an event.
async function refusesInput(page) {
    const state = await page.evaluate(() => ({
        disabled: ["Command1", "Speed", "Pause", "Replay", "StepStroke", "StepUnit",
                   ...[0, 1, 2, 3, 4].map((i) => `optStyle${i}`)]
            .filter((id) => !(document.getElementById(id).disabled ??
                              document.querySelector(`#${id} input`).disabled)),
        posted: fractalPage.posted(),
    }));
    assert.deepEqual(state.disabled, [], "these controls can still be used");
    const rect = await page.evaluate(() => {
        const r = document.getElementById("box").getBoundingClientRect();
        return { left: r.left, top: r.top };
    });
    await page.mouse.click(rect.left + 100, rect.top + 100);
    await page.keyboard.down("Control");
    await page.keyboard.press("i");
    await page.keyboard.up("Control");
    await page.keyboard.press("P");
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 100)));
    assert.equal(await page.evaluate(() => fractalPage.posted()), state.posted);
}

// The ways the program can stop: the worker ended from outside, a JavaScript error in the
// worker's host functions, a promise that fails unhandled in the worker, a module that does not
// load, and a worker that the browser refuses to start, as from a page opened from a file. The
// first three come after the page is ready.
const kStops = [
    { how: "its worker is terminated", act: (page) => page.evaluate(() => __fractalWorker.terminate()) },
    { how: "a host function throws", site: "throwing", act: (page) => page.click("#Command1") },
    { how: "a promise fails unhandled", site: "rejecting", act: (page) => page.click("#Command1") },
    { how: "its module does not load", site: "unloaded" },
    { how: "its worker is refused", before: () => {
        globalThis.Worker = class {
            constructor() {
                throw new DOMException("a worker is not allowed here", "SecurityError");
            }
        };
    } },
];

describe("a program that stops", () => {
    for (const { how, site: which, act, before } of kStops) {
        it(`says so with a reload link and takes no more input when ${how}`, () =>
            withPage({ on: which && broken[which].served, before,
                       errorsExpected: (errors) => errors.length > 0 && errors.some((e) =>
                           e.startsWith("fractal-figures: 程序已停止")) }, async (page) => {
                await act?.(page);
                await page.waitForFunction(() => !document.getElementById("status").hidden,
                                           { timeout: 20000 });
                const said = await page.evaluate(() => {
                    const status = document.getElementById("status");
                    const links = [...status.querySelectorAll("a")];
                    return { text: status.textContent, links: links.map((a) => a.href),
                             here: location.href };
                });
                assert.equal(said.text, "程序已停止，请重新载入页面。");
                assert.deepEqual(said.links, [said.here]);
                await refusesInput(page);
            }));
    }
});

// A browser without what the page needs: the page says what is missing and what to do, and
// invites no press.
const kLacking = [
    { name: "WebAssembly", remove: () => delete globalThis.WebAssembly },
    { name: "Web Worker", remove: () => delete globalThis.Worker },
];

describe("a browser that lacks", () => {
    for (const { name, remove } of kLacking) {
        it(`${name} is told so, with the controls disabled`, () =>
            withPage({ before: remove,
                       errorsExpected: (errors) => errors.length === 1 &&
                           errors[0].startsWith("fractal-figures: ") }, async (page) => {
                const said = await page.evaluate(() => ({
                    text: document.getElementById("status").textContent,
                    ready: document.documentElement.dataset.ready,
                }));
                assert.equal(said.text, `这个浏览器不能运行本程序：它缺少 ${name}。` +
                                        "请用新版的 Chrome、Firefox、Edge 或 Safari 打开。");
                assert.equal(said.ready, undefined);
                await refusesInput(page);
            }));
    }
});

describe("the keyboard", () => {
    // The style table's tab order, 0, 1, 2, 4, 3 for the seed's five, walked round.
    function casesOf(order) {
        const n = order.length;
        const cases = [];
        order.forEach((from, place) => {
            const next = order[(place + 1) % n];
            const previous = order[(place + n - 1) % n];
            cases.push([from, ["ArrowDown"], next], [from, ["ArrowRight"], next],
                       [from, ["ArrowUp"], previous], [from, ["ArrowLeft"], previous]);
        });
        cases.push([0, ["ArrowDown", "ArrowDown", "ArrowDown"], order[3]],
                   [2, Array(n).fill("ArrowDown"), 2], [4, ["ArrowDown", "ArrowUp"], 4]);
        return cases;
    }

    it("walks the option buttons in tab order with the arrow keys", () =>
        withPage({}, async (page) => {
            const cases = casesOf(await page.evaluate(() => [...FractalShared.kStyleTabOrder]));
            for (const [from, keys, to] of cases) {
                await page.click(`#optStyle${from}`);
                for (const key of keys) {
                    await page.keyboard.press(key);
                }
                const state = await page.evaluate(() => ({
                    focused: document.activeElement.value,
                    checked: document.querySelector('input[name="optStyle"]:checked').value,
                }));
                assert.deepEqual(state, { focused: String(to), checked: String(to) },
                                 `${keys.join(" ")} from ${from}`);
            }
            // Every click and arrow reached the program as a style event.
            await settled(page);
        }));

    it("enters and leaves the frame at the checked button", () =>
        withPage({}, async (page) => {
            await page.click("#optStyle3");
            await page.focus("#Picture1");
            const focused = [];
            for (const key of ["Tab", "Tab", "Shift+Tab", "Shift+Tab"]) {
                if (key === "Shift+Tab") {
                    await page.keyboard.down("Shift");
                    await page.keyboard.press("Tab");
                    await page.keyboard.up("Shift");
                } else {
                    await page.keyboard.press("Tab");
                }
                focused.push(await page.evaluate(() => document.activeElement.id ||
                                                       `optStyle${document.activeElement.value}`));
            }
            assert.deepEqual(focused, ["optStyle3", "Command1", "optStyle3", "Picture1"]);
        }));
});

// Each style pressed at a place of its own, in CSS pixels from the client area's corner; the
// shrubs reseed from the clock, which stands still on the frozen site as under the trace tool's
// frozen clock library. One press is also made on the site without cross-origin isolation.
const kPresses = [
    { style: 0, at: [10, 10], button: "left" },
    { style: 1, at: [200, 380], button: "right" },
    { style: 2, at: [100, 100], button: "left", frozenSite: true },
    { style: 3, at: [280, 400], button: "middle" },
    { style: 4, at: [150, 150], button: "left" },
    { style: 1, at: [300, 100], button: "left", plainSite: true },
];

describe("a press", { skip: !trace && "FRACTAL_TRACE is not set" }, () => {
    for (const ratio of [1, 2, 1.5]) {
        for (const { style, at, button, frozenSite, plainSite } of kPresses) {
            it(`of style ${style} draws the trace tool's picture at a device pixel ratio of ${ratio}` +
               (plainSite ? " without cross-origin isolation" : ""),
               { skip: frozenSite && !frozenClock && "FRACTAL_FROZEN_CLOCK is not set" }, () =>
                withPage({ ratio, frozenSite, plainSite }, async (page) => {
                    await page.click(`#optStyle${style}`);
                    const point = await pressBox(page, ...at, button);
                    // The page maps the press onto the 800 x 600 user units of the client area.
                    assert.ok(Math.abs(point[0] - at[0] * 800 / 561) < 1e-3 &&
                              Math.abs(point[1] - at[1] * 600 / 421) < 1e-3, String(point));
                    await shownAll(page);
                    const result = await compareWithPicture(
                        page, picture(`style ${style}\n${pressLine(point)}`, ratio,
                                      { frozenClock: frozenSite && frozenClock }));
                    assert.deepEqual(result.box, result.picture);
                    assert.equal(result.differing, 0);
                }));
        }
    }

    it("on the border draws nothing", () =>
        withPage({}, async (page) => {
            await page.click("#optStyle1");
            const before = await page.evaluate(() => fractalPage.posted());
            const rect = await page.evaluate(() => {
                const r = document.getElementById("Picture1").getBoundingClientRect();
                return { left: r.left, top: r.top };
            });
            await page.mouse.click(rect.left + 1, rect.top + 200);
            await page.mouse.click(rect.left + 200, rect.top + 1);
            assert.equal(await page.evaluate(() => fractalPage.posted()), before);
        }));
});

// A density that the browser only emulates leaves the canvas in the device pixels of the real
// screen, a CSS pixel a device pixel on a screen of density 1: the program draws at the density
// the canvas has, not at the emulated one.
describe("an emulated density", { skip: !trace && "FRACTAL_TRACE is not set" }, () => {
    const cases = [
        { screen: 1, ratio: 2, box: [561, 421] },
        { screen: 1, ratio: 1.5, box: [561, 421] },
        { screen: 1.5, ratio: 2, box: [842, 632] },
        { screen: 1.5, ratio: 1, box: [842, 632] },
    ];
    for (const { screen, ratio, box } of cases) {
        it(`of ${ratio} on a screen of ${screen} draws a leaf and the moire at ${screen}`, () =>
            withPage({ ratio, screen }, async (page) => {
                assert.ok(Math.abs(await page.evaluate(() => devicePixelRatio) - ratio) < 1e-6);
                await page.click("#optStyle1");
                const point = await pressBox(page, 301, 401);
                await shownAll(page);
                let result = await compareWithPicture(page,
                                                      picture(`style 1\n${pressLine(point)}`, screen));
                assert.deepEqual(result.box, box);
                assert.deepEqual(result.box, result.picture);
                assert.equal(result.differing, 0);
                await page.click("#Command1");
                await shownAll(page);
                result = await compareWithPicture(page, picture("moire\n", screen));
                assert.deepEqual(result.box, result.picture);
                assert.equal(result.differing, 0);
            }));
    }
});

// Chromium's headless screens stand for the learner's: a screen whose density changes (its
// scaling set anew) and a second screen of another density that the window moves to. Emulating
// a density instead would leave the canvas's device pixels as they were. The window is made wide
// enough first that at twice the density the page is still wider than the window, which is then
// not zoomed to fit.
async function widenWindow(session) {
    const { windowId } = await session.send("Browser.getWindowForTarget");
    await session.send("Browser.setWindowBounds", { windowId, bounds: { width: 1600, height: 1200 } });
}

describe("a new density while the page is open", { skip: !trace && "FRACTAL_TRACE is not set" }, () => {
    it("re-creates the box in every device pixel, keeping what was drawn, scaled", () =>
        withPage({ ratio: null }, async (page) => {
            const session = await page.createCDPSession();
            const { screenInfos } = await session.send("Emulation.getScreenInfos");
            assert.equal(screenInfos[0].devicePixelRatio, 1);
            await widenWindow(session);
            await page.click("#optStyle1");
            const point = await pressBox(page, 200, 380);
            await shownAll(page);
            const leaf = picture(`style 1\n${pressLine(point)}`, 1);
            const boxWidth = (width) =>
                page.waitForFunction((width) => document.getElementById("box").width === width,
                                     { timeout: 20000 }, width);

            await session.send("Emulation.updateScreen", { screenId: screenInfos[0].id,
                                                           devicePixelRatio: 2 });
            await boxWidth(1122);
            await shownAll(page);
            let result = await compareWithPicture(page, leaf, { scaled: true });
            assert.deepEqual(result.box, [1122, 842]);
            assert.equal(result.differing, 0);
            // What is drawn from now on is drawn at the new density: the moire's rings fill the
            // box's real pixels.
            await page.click("#Command1");
            await shownAll(page);
            result = await compareWithPicture(page, picture("moire\n", 2));
            assert.deepEqual(result.box, result.picture);
            assert.equal(result.differing, 0);

            // Another screen, whose box is no whole multiple of the first.
            await session.send("Emulation.addScreen", { left: 4000, top: 0, width: 1600,
                                                        height: 1200, devicePixelRatio: 1.5 });
            const { windowId } = await session.send("Browser.getWindowForTarget");
            await session.send("Browser.setWindowBounds", { windowId,
                                                            bounds: { left: 4100, top: 10 } });
            await boxWidth(842);
            await page.click("#Command1");
            await shownAll(page);
            result = await compareWithPicture(page, picture("moire\n", 1.5));
            assert.deepEqual(result.box, result.picture);
            assert.equal(result.differing, 0);
            await session.detach();
        }));

    it("keeps showing its last frame when the worker has no memory for one of the new size", () =>
        withPage({ ratio: null, on: servedSmall,
                   errorsExpected: ["fractal-figures: no memory for a box of 1122 x 842 pixels"] },
                 async (page) => {
            const session = await page.createCDPSession();
            const { screenInfos } = await session.send("Emulation.getScreenInfos");
            await widenWindow(session);
            await page.click("#optStyle1");
            const point = await pressBox(page, 200, 380);
            await shownAll(page);
            await session.send("Emulation.updateScreen", { screenId: screenInfos[0].id,
                                                           devicePixelRatio: 2 });
            await page.waitForFunction(() => !document.getElementById("status").hidden,
                                       { timeout: 20000 });
            // The program goes on at the new density; what it draws reaches the page again once
            // the box is back at a size the worker has a frame for.
            await page.click("#Command1");
            await settled(page);
            assert.equal((await compareWithPicture(page, picture(`style 1\n${pressLine(point)}`, 1)))
                .differing, 0);
            const handled = await page.evaluate(() => fractalPage.handled());
            await session.send("Emulation.updateScreen", { screenId: screenInfos[0].id,
                                                           devicePixelRatio: 1 });
            await page.waitForFunction((handled) => fractalPage.handled() > handled, {}, handled);
            await page.click("#Command1");
            await shownAll(page);
            assert.equal((await compareWithPicture(page, picture("moire\n", 1))).differing, 0);
            await session.detach();
        }));
});

// Each row runs on a cross-origin isolated site and on one without isolation: the page works
// alike on both.
const kTransports = [
    { over: "", plainSite: false },
    { over: " without cross-origin isolation", plainSite: true },
];

describe("a moire run", { skip: !trace && "FRACTAL_TRACE is not set" }, () => {
    for (const ratio of [1, 2, 1.5]) {
        for (const { over, plainSite } of kTransports) {
            it(`ends with the trace tool's picture at a device pixel ratio of ${ratio}${over}`, () =>
                withPage({ ratio, plainSite }, async (page) => {
                    await page.click("#Command1");
                    await shownAll(page);
                    const result = await compareWithPicture(page, picture("moire\n", ratio));
                    assert.deepEqual(result.box, result.picture);
                    assert.equal(result.differing, 0);
                }));
        }
    }

    // The module that writes the tiles in SIMD where the browser has it, the plain one where
    // it has not: both draw the trace tool's picture.
    const moduleScripts = async (page) => {
        const [worker] = page.workers();
        const names = await worker.evaluate(() =>
            performance.getEntriesByType("resource").map((entry) => entry.name));
        return names.map((name) => name.slice(name.lastIndexOf("/") + 1))
            .filter((name) => /^fractal.*\.js$/.test(name));
    };
    for (const ratio of [1, 2]) {
        for (const { simd, scripts } of [{ simd: true, scripts: ["fractal-simd.js"] },
                                         { simd: false, scripts: ["fractal.js"] }]) {
            it(`ends with the trace tool's picture at ${ratio} on the ${simd ? "SIMD" : "plain"} module`, () =>
                withPage({ ratio, on: simd ? served : servedNoSimd }, async (page) => {
                    await page.click("#Command1");
                    await shownAll(page);
                    assert.deepEqual(await moduleScripts(page), scripts);
                    const result = await compareWithPicture(page, picture("moire\n", ratio));
                    assert.deepEqual(result.box, result.picture);
                    assert.equal(result.differing, 0);
                }));
        }
    }

    for (const { over, plainSite } of kTransports) {
        it(`takes presses, style clicks and a nested run while it goes on, innermost first${over}`, () =>
            withPage({ plainSite, on: plainSite ? servedTickingPlain : servedTicking }, async (page) => {
                // Posted in one task, the events after the first click reach the worker with it,
                // which takes them between the steps of that click's run: every one is handled
                // to its end while a run goes on, the second run on top of the first. The
                // worker's clock makes the run give way at its first look, since a fast
                // machine's whole run at this size ends before a real pump would be due.
                const seen = await page.evaluate(async () => {
                    const seen = { longest: 0, inRuns: fractalPage.handledInRuns() };
                    const observer = new PerformanceObserver((list) => {
                        for (const entry of list.getEntries()) {
                            seen.longest = Math.max(seen.longest, entry.duration);
                        }
                    });
                    observer.observe({ type: "longtask" });
                    const box = document.getElementById("Picture1").getBoundingClientRect();
                    const press = (x, y, button) => document.getElementById("Picture1").dispatchEvent(
                        new PointerEvent("pointerdown", { clientX: box.left + 2 + x, clientY: box.top + 2 + y,
                                                           button, bubbles: true }));
                    document.getElementById("Command1").click();
                    press(100, 100, 0);
                    document.getElementById("optStyle4").click();
                    press(300, 200, 2);
                    document.getElementById("Command1").click();
                    await fractalPage.whenHandled(fractalPage.posted());
                    observer.disconnect();
                    seen.deepest = fractalPage.deepestRuns();
                    seen.inRuns = fractalPage.handledInRuns() - seen.inRuns;
                    return seen;
                });
                assert.equal(seen.deepest, 2);
                // The presses, the style click and the inner run ended inside the outer run.
                assert.equal(seen.inRuns, 4, "the inner run did not end first");
                assert.equal(seen.longest, 0, "a main-thread task took more than 50 ms");
                await shownAll(page);
                // The runs' last passes set every pixel over the figures the presses drew.
                const result = await compareWithPicture(page, picture("moire\n", 1));
                assert.equal(result.differing, 0);
                assert.equal(await page.evaluate(() => fractalPage.runs()), 0);
            }));

        it(`is copied to the clipboard as a PNG with Ctrl+C${over}`, () =>
            withPage({ plainSite }, async (page) => {
                const context = (await browserAt(1)).defaultBrowserContext();
                await context.overridePermissions((plainSite ? servedPlain : served).url.replace(/\/$/, ""),
                                                  ["clipboard-read", "clipboard-write",
                                                   "clipboard-sanitized-write"]);
                // Only text on the clipboard to begin with: the picture read is this row's copy,
                // not one that an earlier row left there.
                await page.evaluate(() => navigator.clipboard.writeText(""));
                await page.click("#Command1");
                await shownAll(page);
                await page.keyboard.down("Control");
                await page.keyboard.press("c");
                await page.keyboard.up("Control");
                await shownAll(page);
                const copied = await clipboardPicture(page);
                const result = await compareWithPicture(page, copied);
                assert.deepEqual(result.picture, result.box);
                assert.equal(result.differing, 0);
            }));
    }
});

// A phone's screen, 390 x 844 CSS pixels, narrower than the window: the page zooms the window
// to the screen's width, the box's canvas still in the device pixels it covers, and the help and
// the copy are reached by touch, through the controls under the window.
describe("on a phone's screen", { skip: !trace && "FRACTAL_TRACE is not set" }, () => {
    const phone = { width: 390, height: 844 };

    // Touch as a phone's: taps reach the page as touches.
    async function touchScreen(page, ratio) {
        await page.setViewport({ ...phone, deviceScaleFactor: ratio, hasTouch: true });
    }

    for (const ratio of [1, 2]) {
        it(`shows the whole window and draws a tap's trace picture at a density of ${ratio}`, () =>
            withPage({ ratio, viewport: phone }, async (page) => {
                await touchScreen(page, ratio);
                const shown = await page.evaluate(() => new Promise((resolve) => {
                    const box = document.getElementById("box");
                    new ResizeObserver((entries, observer) => {
                        observer.disconnect();
                        const device = entries[0].devicePixelContentBoxSize[0];
                        const form = document.getElementById("Form1").getBoundingClientRect();
                        resolve({ scale: fractalPage.scale(), ratio: fractalPage.ratio(),
                                  canvas: [box.width, box.height],
                                  device: [device.inlineSize, device.blockSize],
                                  form: [form.left, form.right],
                                  scrollWidth: document.documentElement.scrollWidth,
                                  clientWidth: document.documentElement.clientWidth });
                    }).observe(box, { box: "device-pixel-content-box" });
                }));
                assert.ok(shown.scale < 1, String(shown.scale));
                assert.ok(shown.form[0] >= 0 && shown.form[1] <= phone.width, String(shown.form));
                assert.ok(shown.scrollWidth <= shown.clientWidth, "the page scrolls sideways");
                // The canvas is exactly the device pixels it covers, at the zoomed density.
                assert.deepEqual(shown.canvas, shown.device);
                assert.equal(shown.ratio, shown.scale * ratio);
                await page.tap("#optStyle1");
                const rect = await page.evaluate(() => {
                    const r = document.getElementById("box").getBoundingClientRect();
                    return { left: r.left, top: r.top, width: r.width, height: r.height };
                });
                const before = await page.evaluate(() => {
                    // Where the browser says the finger touched.
                    document.getElementById("Picture1").addEventListener("pointerdown", (event) => {
                        self.touched = [event.clientX, event.clientY, event.pointerType];
                    }, { capture: true, once: true });
                    return fractalPage.posted();
                });
                await page.touchscreen.tap(rect.left + 120, rect.top + 160);
                await page.waitForFunction((before) => fractalPage.posted() > before, {}, before);
                const point = await page.evaluate(() => fractalPage.lastPress());
                const touched = await page.evaluate(() => self.touched);
                assert.equal(touched[2], "touch");
                // The press lands on the device pixel under the finger.
                const [x, y] = point.map((value, i) => value * shown.canvas[i] / [800, 600][i]);
                assert.equal(Math.floor(x + 1e-6),
                             Math.floor((touched[0] - rect.left) * shown.canvas[0] / rect.width));
                assert.equal(Math.floor(y + 1e-6),
                             Math.floor((touched[1] - rect.top) * shown.canvas[1] / rect.height));
                await shownAll(page);
                const result = await compareWithPicture(
                    page, picture(`style 1\n${pressLine(point)}`, shown.ratio));
                assert.deepEqual(result.box, result.picture);
                assert.equal(result.differing, 0);
                // The moire's rings fill the zoomed box's own pixels.
                await page.tap("#Command1");
                await shownAll(page);
                const moire = await compareWithPicture(page, picture("moire\n", shown.ratio));
                assert.deepEqual(moire.box, moire.picture);
                assert.equal(moire.differing, 0);
            }));
    }

    it("gives the window its own size back, and the box its pixels, on a wider screen", () =>
        withPage({ viewport: phone }, async (page) => {
            assert.deepEqual(await page.evaluate(() => [box.width, box.height]), [307, 230]);
            await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
            await page.waitForFunction(() => box.width === 561 && box.height === 421 &&
                                             fractalPage.ratio() === 1);
            assert.equal(await page.evaluate(() => fractalPage.scale()), 1);
            await page.click("#optStyle4");
            const point = await pressBox(page, 200, 300);
            await shownAll(page);
            const result = await compareWithPicture(page, picture(`style 4\n${pressLine(point)}`, 1));
            assert.deepEqual(result.box, result.picture);
            assert.equal(result.differing, 0);
        }));

    it("opens the help by a tap, inside the screen, with the same texts as the window's", () =>
        withPage({ viewport: phone }, async (page) => {
            await touchScreen(page, 1);
            await page.tap('[data-touch="help"]');
            await page.waitForFunction(() => document.getElementById("Help").open);
            const help = await page.evaluate(() => {
                const dialog = document.getElementById("Help");
                const r = dialog.getBoundingClientRect();
                return { rect: [r.left, r.top, r.right, r.bottom],
                         sideways: dialog.scrollWidth - dialog.clientWidth,
                         keys: document.getElementById("HelpKeys").textContent,
                         figures: document.getElementById("HelpFigures").textContent,
                         table: FractalShared.kFigureHelp };
            });
            assert.ok(help.rect[0] >= 0 && help.rect[1] >= 0 && help.rect[2] <= phone.width &&
                      help.rect[3] <= phone.height, String(help.rect));
            assert.equal(help.sideways, 0);
            // The figures' texts are the player's, as the window's help shows them.
            assert.equal(help.figures, help.table);
            for (const routine of ["DrawCCurve(", "DrawLeaf(", "DrawShrub(", "DrawTree(",
                                   "DrawSnowflake(", "DrawMoire("]) {
                assert.ok(help.figures.includes(routine), routine);
            }
            assert.match(help.keys, /版本 \d+\.\d+\.\d+$/);
            await page.tap("#Help form button");
            await page.waitForFunction(() => !document.getElementById("Help").open);
        }));

    it("copies the picture to the clipboard by a tap", () =>
        withPage({ viewport: phone }, async (page) => {
            await touchScreen(page, 1);
            const context = (await browserAt(1)).defaultBrowserContext();
            await context.overridePermissions(served.url.replace(/\/$/, ""),
                                              ["clipboard-read", "clipboard-write",
                                               "clipboard-sanitized-write"]);
            await page.evaluate(() => navigator.clipboard.writeText(""));
            await page.tap("#optStyle4");
            const rect = await page.evaluate(() => {
                const r = document.getElementById("box").getBoundingClientRect();
                return { left: r.left, top: r.top };
            });
            await page.touchscreen.tap(rect.left + 150, rect.top + 200);
            await shownAll(page);
            await page.tap('[data-touch="copy"]');
            await shownAll(page);
            const copied = await clipboardPicture(page);
            const result = await compareWithPicture(page, copied);
            assert.deepEqual(result.picture, result.box);
            assert.equal(result.differing, 0);
        }));
});
