// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The browser edition's page as a screen reader reads it, from Chromium's accessibility tree
// over the DevTools protocol: the window's and the learner's panel's names, roles and values at
// the start, with the slider at every speed, while a leaf is shown, paused and playing again,
// and once it has been shown; and the live regions that tell the panel's lines, politely and at
// most once a second each.
//
// usage: node --test accessibility.test.mjs; the site is build-web/site (cmake --build --preset
// web). Exits 77, a skip, without Chromium.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { chromiumOrSkip, launchChromium, openPage, pressBox, serveSite, sourceDir } from "./browser.mjs";

const chromiumPath = chromiumOrSkip();
const site = join(sourceDir, "build-web", "site");
const kSpeeds = ["最慢", "慢", "正常", "快", "最快", "立即"];
const kNormal = 2;
// A live region tells at most once this many milliseconds. The test's observer sees each
// change once the page's task that made it has run its course, and the worker's message may
// come a little late; a flood of changes would come a frame apart.
const kInterval = 1000;
const kObserverRoom = 100;

let served;
let chromium;

before(async () => {
    assert.ok(existsSync(join(site, "fractal.wasm")),
              `${site} is not built: cmake --preset web && cmake --build --preset web`);
    served = await serveSite(site);
    chromium = await launchChromium(chromiumPath);
});

after(async () => {
    await chromium?.close();
    served?.stop();
});

// The whole accessibility tree as Chromium gives it to assistive tools: each node that is not
// ignored, with its role, name, value, properties (as an object), the DOM id and the text of
// its subtree's static texts.
async function tree(page) {
    const session = await page.createCDPSession();
    try {
        const { nodes } = await session.send("Accessibility.getFullAXTree");
        const byId = new Map(nodes.map((n) => [n.nodeId, n]));
        const ids = new Map();
        for (const n of nodes) {
            if (n.backendDOMNodeId !== undefined) {
                ids.set(n.backendDOMNodeId, n);
            }
        }
        const described = await page.evaluate(() =>
            [...document.querySelectorAll("[id]")].map((e) => e.id));
        const domIds = new Map();
        for (const id of described) {
            const { node } = await session.send("DOM.describeNode", {
                objectId: (await session.send("Runtime.evaluate",
                                              { expression: `document.getElementById(${JSON.stringify(id)})` }))
                    .result.objectId,
            });
            domIds.set(node.backendNodeId, id);
        }
        const text = (n) => (n.role?.value === "StaticText" ? n.name?.value ?? "" : "") +
            (n.childIds ?? []).map((c) => byId.get(c)).filter(Boolean).map(text).join("");
        return nodes.filter((n) => !n.ignored).map((n) => ({
            role: n.role?.value, name: n.name?.value ?? "", value: n.value?.value,
            properties: Object.fromEntries((n.properties ?? []).map((p) => [p.name, p.value.value])),
            id: domIds.get(n.backendDOMNodeId), text: text(n),
        }));
    } finally {
        await session.detach();
    }
}

function byDomId(nodes, id) {
    const node = nodes.find((n) => n.id === id);
    assert.ok(node, `no accessible node for #${id}`);
    return node;
}

// Resolves to the tree once test holds of it, polling.
async function treeWhen(page, test, what, timeout = 20000) {
    const end = Date.now() + timeout;
    for (;;) {
        const nodes = await tree(page);
        if (test(nodes)) {
            return nodes;
        }
        if (Date.now() > end) {
            assert.fail(`${what}: never; last ${JSON.stringify(nodes.filter((n) => n.id))}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
}

const pauseNamed = (name) => (nodes) => byDomId(nodes, "Pause").name === name;
const speedAt = (step) => (nodes) => byDomId(nodes, "Speed").value === step &&
    byDomId(nodes, "Status").text === `速度：${kSpeeds[step]}`;

// The slider's value text. Chromium's DevTools tree gives a range input's value as its number
// there (and an ARIA slider's as empty) whatever its aria-valuetext, which the platform's
// accessibility interfaces carry; so it is read from the element.
function valueText(page) {
    return page.evaluate(() => document.getElementById("Speed").getAttribute("aria-valuetext"));
}

describe("the page's accessibility tree", () => {
    it("names, roles and values in each state, and a live region told once a second", async () => {
        const { page, errors } = await openPage(chromium.browser, served.url);
        try {
            // At the start: the window, the normal speed, nothing shown, nothing to pause.
            let nodes = await treeWhen(page, (n) => byDomId(n, "Status").text === "速度：正常",
                                       "the status line at the normal speed");
            assert.deepEqual([byDomId(nodes, "Form1").role, byDomId(nodes, "Form1").name],
                             ["main", "分形图形演示"]);
            const speed = byDomId(nodes, "Speed");
            assert.deepEqual([speed.role, speed.name, speed.value, speed.properties.valuemin,
                              speed.properties.valuemax],
                             ["slider", "速度", kNormal, 0, kSpeeds.length - 1]);
            assert.equal(await valueText(page), "正常");
            const pause = byDomId(nodes, "Pause");
            assert.deepEqual([pause.role, pause.name, pause.properties.disabled],
                             ["button", "暂停", true]);
            assert.equal(byDomId(nodes, "Progress").text, "");
            for (const id of ["HeardStatus", "HeardProgress"]) {
                const live = byDomId(nodes, id);
                assert.deepEqual([live.role, live.properties.live, live.properties.atomic],
                                 ["status", "polite", true], id);
            }
            assert.equal(byDomId(nodes, "HeardStatus").text, "速度：正常");

            // Every speed, from the keyboard on the slider.
            await page.focus("#Speed");
            await page.keyboard.press("Home");
            for (let step = 0; step < kSpeeds.length; ++step) {
                if (step > 0) {
                    await page.keyboard.press("ArrowRight");
                }
                await treeWhen(page, speedAt(step), `the slider at ${kSpeeds[step]}`);
                assert.equal(await valueText(page), kSpeeds[step]);
            }
            for (let step = kSpeeds.length - 1; step > kNormal; --step) {
                await page.keyboard.press("ArrowLeft");
            }
            await treeWhen(page, speedAt(kNormal), "the slider back at the normal speed");
            await treeWhen(page, (n) => byDomId(n, "HeardStatus").text === "速度：正常",
                           "the live region tells the last speed");

            // The progress region's every change, timed by the page's own clock.
            await page.evaluate(() => {
                self.heardChanges = [];
                const region = document.getElementById("HeardProgress");
                new MutationObserver(() => heardChanges.push([performance.now(), region.textContent]))
                    .observe(region, { childList: true, characterData: true, subtree: true });
            });

            // A leaf, shown over some five seconds at the normal speed.
            await page.click("#optStyle1");
            await pressBox(page, 280, 380);
            nodes = await treeWhen(page, (n) => byDomId(n, "Progress").text.startsWith("树叶") &&
                                                !byDomId(n, "Pause").properties.disabled,
                                   "the progress line while a leaf is shown");
            assert.match(byDomId(nodes, "Progress").text, /^树叶\n(?:.*\n)*\d+\/6560 笔$/);
            await new Promise((resolve) => setTimeout(resolve, 1200));

            // Paused, the button is called what it shows; playing again, too.
            await page.click("#Pause");
            nodes = await treeWhen(page, pauseNamed("继续"), "the pause button named 继续");
            assert.equal(byDomId(nodes, "Status").text, "速度：正常，暂停");
            await treeWhen(page, (n) => byDomId(n, "HeardStatus").text === "速度：正常，暂停",
                           "the live region tells the pause");
            await page.click("#Pause");
            await treeWhen(page, pauseNamed("暂停"), "the pause button named 暂停 again");

            // Once the leaf has been shown the line is empty, and the button cannot be used.
            nodes = await treeWhen(page, (n) => byDomId(n, "Progress").text === "" &&
                                                byDomId(n, "Pause").properties.disabled === true,
                                   "the progress line after the leaf", 60000);
            await new Promise((resolve) => setTimeout(resolve, kInterval + 200));
            const changes = await page.evaluate(() => heardChanges);
            const progress = changes.filter(([, text]) => text.startsWith("树叶"));
            assert.ok(progress.length >= 3, `the live region told ${JSON.stringify(changes)}`);
            for (let i = 1; i < changes.length; ++i) {
                assert.ok(changes[i][0] - changes[i - 1][0] >= kInterval - kObserverRoom,
                          `changes ${JSON.stringify(changes)}`);
            }
            assert.equal(changes.at(-1)[1], "", "the last change tells the empty line");
            assert.deepEqual(errors, [], "the page logged errors");
        } finally {
            await page.close();
        }
    });
});
