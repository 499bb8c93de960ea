// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The browser edition's page in headless Chromium: its texts and layout, the keyboard, the
// box's device pixels, moire runs with presses and nested clicks against the trace tool's
// picture, the copy to the clipboard, and a main thread that never blocks during a run.
//
// usage: node --test page.test.mjs, with FRACTAL_TRACE naming the native fractal-trace; the
// site is build-web/site (cmake --build --preset web). Exits 77, a skip, without Chromium.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { findChromium, launchChromium, openPage, serveSite, settled, sourceDir } from "./browser.mjs";

const chromiumPath = findChromium();
if (!chromiumPath) {
    console.log("SKIP: chromium is not installed (scripts/setup --test installs it)");
    process.exit(77);
}
const site = join(sourceDir, "build-web", "site");
const trace = process.env.FRACTAL_TRACE;

let served;
// One browser for each screen density the tests ask for, started at the first test that asks.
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

async function withPage({ ratio = 1 }, body) {
    const { page, errors } = await openPage(await browserAt(ratio), served.url, { ratio });
    try {
        await body(page);
        assert.deepEqual(errors, [], "the page logged errors");
    } finally {
        await page.close();
    }
}

// The trace tool's picture of script at scale, as a data: URL of its PNG.
function tracePicture(script, scale) {
    const dir = mkdtempSync(join(tmpdir(), "fractal-web-test-"));
    try {
        const png = join(dir, "picture.png");
        execFileSync(trace, ["--png", png, "--scale", String(scale)], { input: script,
                                                                         stdio: ["pipe", "ignore", "inherit"] });
        return `data:image/png;base64,${readFileSync(png).toString("base64")}`;
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

// How many pixels of the box's canvas differ from the picture at url, and the sizes of both.
function compareWithPicture(page, url) {
    return page.evaluate(async (url) => {
        const picture = new Image();
        picture.src = url;
        await picture.decode();
        const box = document.getElementById("box");
        const scratch = new OffscreenCanvas(picture.width, picture.height);
        const context = scratch.getContext("2d");
        context.drawImage(picture, 0, 0);
        const expected = context.getImageData(0, 0, picture.width, picture.height).data;
        const shown = box.getContext("2d").getImageData(0, 0, box.width, box.height).data;
        let differing = 0;
        for (let i = 0; i < Math.min(expected.length, shown.length); i += 4) {
            if (expected[i] !== shown[i] || expected[i + 1] !== shown[i + 1] ||
                expected[i + 2] !== shown[i + 2]) {
                ++differing;
            }
        }
        return { differing, picture: [picture.width, picture.height], box: [box.width, box.height] };
    }, url);
}

// Waits for the frame that shows everything handled so far.
async function shownAll(page) {
    await settled(page);
    await page.waitForFunction(() => new Promise((resolve) =>
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)))));
}

describe("the page", () => {
    it("loads isolated, with the window's texts, and no error", () =>
        withPage({}, async (page) => {
            const texts = await page.evaluate(() => ({
                title: document.title,
                isolated: crossOriginIsolated,
                legend: document.querySelector("#Frame1 legend").textContent,
                options: [...document.querySelectorAll("#Frame1 label")].map((l) => l.textContent),
                command: document.getElementById("Command1").textContent,
                hint: document.getElementById("Label1").textContent,
                checked: document.querySelector('input[name="optStyle"]:checked').value,
                box: (({ width, height }) => [width, height])(
                    document.getElementById("box").getBoundingClientRect()),
                status: document.getElementById("status").hidden,
            }));
            assert.deepEqual(texts, {
                title: "分形图形演示",
                isolated: true,
                legend: "选择式样：",
                options: ['"C"图形', "树叶", "灌木丛", "高大的树", "雪花"],
                command: "莫尔图案",
                hint: "请点击图片框",
                checked: "0",
                box: [561, 421],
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

describe("the keyboard", () => {
    const order = [0, 1, 2, 4, 3];
    const cases = [];
    order.forEach((from, place) => {
        const next = order[(place + 1) % 5];
        const previous = order[(place + 4) % 5];
        cases.push([from, ["ArrowDown"], next], [from, ["ArrowRight"], next],
                   [from, ["ArrowUp"], previous], [from, ["ArrowLeft"], previous]);
    });
    cases.push([0, ["ArrowDown", "ArrowDown", "ArrowDown"], 4],
               [2, Array(5).fill("ArrowDown"), 2], [4, ["ArrowDown", "ArrowUp"], 4]);

    it("walks the option buttons in tab order with the arrow keys", () =>
        withPage({}, async (page) => {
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

describe("a moire run", { skip: !trace && "FRACTAL_TRACE is not set" }, () => {
    for (const ratio of [1, 2]) {
        it(`ends with the trace tool's picture at a device pixel ratio of ${ratio}`, () =>
            withPage({ ratio }, async (page) => {
                await page.click("#Command1");
                await shownAll(page);
                const result = await compareWithPicture(page, tracePicture("moire\n", ratio));
                assert.deepEqual(result.box, result.picture);
                assert.equal(result.differing, 0);
            }));
    }

    it("takes presses, style clicks and a nested run inside its pumps, innermost first", () =>
        withPage({}, async (page) => {
            // The page watches the worker's counts between its own tasks: every event is
            // handled, a second run goes on inside the first, and the first ends after it.
            const seen = await page.evaluate(async () => {
                const seen = { deepest: 0, innerEndedWithOuterRunning: false, longest: 0 };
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
                while (fractalPage.runs() === 0) {
                    await new Promise((resolve) => setTimeout(resolve, 0));
                }
                press(100, 100, 0);
                document.getElementById("optStyle4").click();
                press(300, 200, 2);
                document.getElementById("Command1").click();
                const outer = fractalPage.posted();
                while (fractalPage.handled() !== fractalPage.posted()) {
                    seen.deepest = Math.max(seen.deepest, fractalPage.runs());
                    if (fractalPage.handled() === outer - 1 && fractalPage.runs() === 1) {
                        seen.innerEndedWithOuterRunning = true;
                    }
                    await new Promise((resolve) => setTimeout(resolve, 0));
                }
                observer.disconnect();
                return seen;
            });
            assert.equal(seen.deepest, 2);
            assert.ok(seen.innerEndedWithOuterRunning, "the inner run did not end first");
            assert.equal(seen.longest, 0, "a main-thread task took more than 50 ms");
            await shownAll(page);
            // The runs' last passes set every pixel over the figures the presses drew.
            const result = await compareWithPicture(page, tracePicture("moire\n", 1));
            assert.equal(result.differing, 0);
            assert.equal(await page.evaluate(() => fractalPage.runs()), 0);
        }));

    it("is copied to the clipboard as a PNG with Ctrl+C", () =>
        withPage({}, async (page) => {
            const context = (await browserAt(1)).defaultBrowserContext();
            await context.overridePermissions(served.url.replace(/\/$/, ""),
                                              ["clipboard-read", "clipboard-write",
                                               "clipboard-sanitized-write"]);
            await page.click("#Command1");
            await shownAll(page);
            await page.keyboard.down("Control");
            await page.keyboard.press("c");
            await page.keyboard.up("Control");
            await shownAll(page);
            const copied = await page.waitForFunction(async () => {
                const items = await navigator.clipboard.read();
                const item = items.find((i) => i.types.includes("image/png"));
                if (!item) {
                    return false;
                }
                const blob = await item.getType("image/png");
                return `data:image/png;base64,${btoa(String.fromCharCode(
                    ...new Uint8Array(await blob.arrayBuffer())))}`;
            }, { timeout: 20000, polling: 200 });
            const result = await compareWithPicture(page, await copied.jsonValue());
            assert.deepEqual(result.picture, result.box);
            assert.equal(result.differing, 0);
        }));
});
