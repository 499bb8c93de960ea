// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The page's inspector in headless Chromium: at chosen moments of each figure its code, stack
// and live line say what the window's learner's window says of the same press and moment (the
// native inspectorstates tool prints that state); a click on a call in its tree and its arrow
// keys scrub the box, light the call and move between calls as in the window.
//
// usage: node --test inspector.test.mjs, with FRACTAL_INSPECTOR_STATES naming the native
// inspectorstates; the site is build-web/site (cmake --build --preset web). Exits 77, a skip,
// without Chromium.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { browserPool, chromiumOrSkip, openPage, pressBox, serveSite, settled, sourceDir } from "./browser.mjs";

const chromiumPath = chromiumOrSkip();
const site = join(sourceDir, "build-web", "site");
const states = process.env.FRACTAL_INSPECTOR_STATES;
const browsers = browserPool(chromiumPath);
let served;

before(async () => {
    assert.ok(existsSync(join(site, "fractal.wasm")),
              `${site} is not built: cmake --preset web && cmake --build --preset web`);
    assert.ok(states && existsSync(states), "FRACTAL_INSPECTOR_STATES names no inspectorstates");
    served = await serveSite(site);
});

after(async () => {
    await browsers.closeAll();
    served?.stop();
});

async function withPage(body) {
    const { page, errors } = await openPage(await browsers.at(1), `${served.url}?instant`,
                                            { width: 1000, height: 1400 });
    try {
        await body(page);
        assert.deepEqual(errors, [], "the page logged errors");
    } finally {
        await page.close();
    }
}

// The window's inspector for a press of the style at a point, at each moment.
function windowStates(style, [x, y], positions) {
    const out = execFileSync(states, [String(style), String(x), String(y), ...positions.map(String)],
                             { encoding: "utf8" });
    return out.trim().split("\n").map((line) => JSON.parse(line));
}

// What the page's views show: the lit line, the stack's header and cells, the live line and the
// number of code rows, with the tree's current call.
function pageViews(page) {
    return page.evaluate(() => {
        const lit = document.querySelector("#InspectorCode li.current");
        const cells = (row) => [...row.cells].map((cell) => cell.textContent);
        const stack = document.getElementById("InspectorStack");
        return {
            line: lit ? Number(lit.dataset.line) : 0,
            header: cells(stack.tHead.rows[0]),
            stack: [...stack.tBodies[0].rows].map(cells),
            now: document.getElementById("InspectorNow").textContent,
            rows: document.getElementById("InspectorCode").children.length,
            current: fractalPage.inspector()?.current ?? -1,
            place: fractalPage.inspector(),
        };
    });
}

async function scrubTo(page, position) {
    await page.evaluate((position) => {
        const timeline = document.getElementById("Timeline");
        timeline.value = String(position);
        timeline.dispatchEvent(new Event("input"));
    }, position);
    await page.waitForFunction((position) => fractalPage.scrub()?.position === position, {}, position);
}

// Waits until the page's views show a state, and compares them.
async function showsState(page, state) {
    try {
        await page.waitForFunction((now) =>
            document.getElementById("InspectorNow").textContent === now, { timeout: 20000 },
        state.now);
    } catch {
        // The comparison below says what differs.
    }
    const shown = await pageViews(page);
    assert.equal(shown.now, state.now);
    assert.equal(shown.line, state.line);
    assert.deepEqual(shown.header, state.header);
    assert.deepEqual(shown.stack, state.stack);
    assert.equal(shown.rows, state.rows);
    assert.equal(shown.current, state.current);
    return shown;
}

describe("the page's inspector", () => {
    for (const style of [0, 1, 3, 4]) {
        it(`shows what the window's does at moments of style ${style}`, () => withPage(async (page) => {
            await page.click(`#optStyle${style}`);
            const point = await pressBox(page, 280, 210);
            await settled(page);
            await page.waitForFunction(() => fractalPage.scrub()?.available);
            const { length } = await page.evaluate(() => fractalPage.scrub());
            const positions = [1, Math.floor(length * 0.3), Math.floor(length * 0.77), length];
            const expected = windowStates(style, point, positions);
            for (let i = 0; i < positions.length; ++i) {
                await scrubTo(page, positions[i]);
                await showsState(page, expected[i]);
            }
        }));
    }

    it("scrubs and lights the call clicked in its tree, and moves by the arrow keys", () =>
        withPage(async (page) => {
            await page.click("#optStyle1");
            const point = await pressBox(page, 280, 210);
            await settled(page);
            await page.waitForFunction(() => fractalPage.inspector() !== null);
            // A call of the second level, a third of the way along.
            const box = await page.evaluate(() => {
                const r = document.getElementById("InspectorTree").getBoundingClientRect();
                return { left: r.left, top: r.top, width: r.width };
            });
            const length = await page.evaluate(() => fractalPage.scrub().length);
            await page.mouse.click(box.left + box.width / 3, box.top + 14 * 1.5);
            await page.waitForFunction(() => fractalPage.scrub()?.scrubbed &&
                                             fractalPage.inspector()?.lit >= 0);
            const clicked = await page.evaluate(() => ({ ...fractalPage.inspector(),
                                                         position: fractalPage.scrub().position }));
            assert.equal(clicked.lit, clicked.selected);
            assert.ok(clicked.position > 1 && clicked.position < length);
            const [state] = windowStates(1, point, [clicked.position]);
            await showsState(page, state);
            // The lit sub-figure shows over the box.
            await page.waitForFunction(() => {
                const layer = document.getElementById("LitLayer");
                return layer && !layer.hidden;
            });
            // Up to its parent, the first call from the start-up, then down and right.
            await page.focus("#InspectorTree");
            const moves = [["ArrowUp", 0], ["ArrowDown", 1]];
            for (const [key, node] of moves) {
                await page.keyboard.press(key);
                await page.waitForFunction((node) => fractalPage.inspector()?.selected === node &&
                                                     fractalPage.inspector()?.lit === node, {}, node);
                const position = await page.evaluate(() => fractalPage.scrub().position);
                await showsState(page, windowStates(1, point, [position])[0]);
            }
            await page.keyboard.press("ArrowRight");
            await page.waitForFunction(() => fractalPage.inspector()?.selected > 1);
            // The stack's arrows move its marked row.
            await page.focus("#InspectorStack");
            const rows = await page.evaluate(() =>
                document.querySelectorAll("#InspectorStack tbody tr").length);
            await page.keyboard.press("ArrowUp");
            assert.equal(await page.evaluate(() =>
                [...document.querySelectorAll("#InspectorStack tbody tr")].findIndex(
                    (row) => row.classList.contains("selected") &&
                             row.getAttribute("aria-selected") === "true")), rows - 2);
        }));

    // The module sends a figure's model once a turn of its loop at most, not once a press: a
    // burst of presses in one task sends far fewer, the last figure's among them.
    it("sends the model of a burst's last figure, not one a press", () => withPage(async (page) => {
        const kPresses = 20;
        const before = await page.evaluate(() => fractalPage.inspectorModels());
        const point = await page.evaluate(async (presses) => {
            const box = document.getElementById("Picture1").getBoundingClientRect();
            for (let i = 0; i < presses; ++i) {
                document.getElementById("Picture1").dispatchEvent(new PointerEvent("pointerdown", {
                    clientX: box.left + 100 + i, clientY: box.top + 100, button: 0, bubbles: true }));
            }
            await fractalPage.whenHandled(fractalPage.posted());
            return fractalPage.lastPress();
        }, kPresses);
        await settled(page);
        const length = await page.evaluate(() => fractalPage.scrub().length);
        const [state] = windowStates(0, point, [length]);
        await showsState(page, state);
        const models = (await page.evaluate(() => fractalPage.inspectorModels())) - before;
        assert.ok(models >= 1 && models < kPresses / 4, `${models} models for ${kPresses} presses`);
    }));

    it("reaches every view by Tab, each named, with a polite live region", () => withPage(async (page) => {
        const named = await page.evaluate(() => ["InspectorCode", "InspectorStack", "InspectorTree"].map(
            (id) => {
                const element = document.getElementById(id);
                return [element.tabIndex,
                        document.getElementById(element.getAttribute("aria-labelledby")).textContent];
            }));
        assert.deepEqual(named, [[0, "代码"], [0, "调用栈"], [0, "调用树"]]);
        assert.equal(await page.evaluate(() =>
            document.getElementById("HeardInspector").getAttribute("aria-live")), "polite");
        const reached = [];
        for (let i = 0; i < 12; ++i) {
            await page.keyboard.press("Tab");
            reached.push(await page.evaluate(() => document.activeElement.id));
        }
        for (const id of ["InspectorCode", "InspectorStack", "InspectorTree"]) {
            assert.ok(reached.includes(id), `${id} in ${reached}`);
        }
    }));
});
