// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The page's language: Chinese, exactly as written, in a browser whose own language is English,
// unless the address asks for English with ?lang=en, in the site and in the one-file page alike;
// then every text of the page, of its help and of the lines that the worker words is English.
// Any other language is said in the status line and leaves the page Chinese. In both languages
// every text of the window fits its control.
//
// usage: node --test language.test.mjs; the site is build-web/site and the one file
// build-web/fractal-figures.html (cmake --build --preset web). Exits 77, a skip, without
// Chromium.
import assert from "node:assert/strict";
import { copyFileSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, describe, it } from "node:test";
import { chromiumOrSkip, launchChromiumWith, openPage, pressBox, serveSite, sourceDir } from "./browser.mjs";

const chromiumPath = chromiumOrSkip();
const site = join(sourceDir, "build-web", "site");
const oneFile = join(sourceDir, "build-web", "fractal-figures.html");
const kChinese = /[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]/;

let served;
let chromium;
let folder;

before(async () => {
    assert.ok(existsSync(join(site, "fractal.wasm")) && existsSync(oneFile),
              `${site} is not built: cmake --preset web && cmake --build --preset web`);
    served = await serveSite(site);
    // The browser's own language is English, as an English desktop's is.
    chromium = await launchChromiumWith(chromiumPath, ["--lang=en-US"]);
    folder = mkdtempSync(join(tmpdir(), "fractal-language-"));
    copyFileSync(oneFile, join(folder, "fractal-figures.html"));
});

after(async () => {
    await chromium?.close();
    served?.stop();
    if (folder) {
        rmSync(folder, { recursive: true, force: true });
    }
});

// Every text that the page shows or gives the assistive tools: its title, its words, and each
// attribute that holds a text.
function pageTexts(page) {
    return page.evaluate(() => {
        const texts = [document.title];
        // The one file carries its scripts in the page, whose words are no texts.
        const words = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let node = words.nextNode(); node; node = words.nextNode()) {
            if (!["SCRIPT", "STYLE"].includes(node.parentElement.tagName)) {
                texts.push(node.nodeValue);
            }
        }
        for (const element of document.querySelectorAll("*")) {
            for (const name of ["title", "aria-label", "aria-description", "aria-valuetext",
                                "label", "data-resume", "data-texts"]) {
                texts.push(element.getAttribute(name) ?? "");
            }
        }
        return texts.map((text) => text.trim()).filter((text) => text !== "");
    });
}

// The controls whose text is wider or taller than the control: each text's ink against its
// element's box, the pause button's with both of its texts.
function overflowing(page) {
    return page.evaluate(() => {
        const over = [];
        const check = (element) => {
            const range = document.createRange();
            range.selectNodeContents(element);
            const ink = range.getBoundingClientRect();
            const box = element.getBoundingClientRect();
            if (ink.width > 0 && (ink.left < box.left || ink.right > box.right ||
                                  ink.top < box.top || ink.bottom > box.bottom)) {
                over.push(`${element.id || element.tagName}: "${element.textContent}"`);
            }
        };
        const pause = document.getElementById("Pause");
        const controls = ["Label1", "Command1", "Pause", "Replay", "StepStroke", "StepUnit",
                          "Status", "Progress"].map((id) => document.getElementById(id));
        controls.push(document.querySelector("#Frame1 legend"),
                      ...document.querySelectorAll("#Frame1 label"));
        for (const element of controls) {
            check(element);
        }
        const shown = pause.textContent;
        pause.textContent = pause.dataset.resume;
        check(pause);
        pause.textContent = shown;
        return over;
    });
}

function text(page, id) {
    return page.$eval(`#${id}`, (element) => element.textContent);
}

// A leaf pressed in the box, and the progress line once it says how far the leaf has come.
async function leafProgress(page, title) {
    await page.click("#optStyle1");
    await pressBox(page, 280, 380);
    await page.waitForFunction((start) => document.getElementById("Progress").textContent
                                              .startsWith(`${start}\n`),
                               { timeout: 60000 }, title);
    return text(page, "Progress");
}

const addresses = [
    { name: "the site", url: () => `${served.url}/index.html` },
    { name: "the one file", url: () => pathToFileURL(join(folder, "fractal-figures.html")).href },
];

for (const address of addresses) {
    describe(address.name, () => {
        it("is Chinese without ?lang=en, in an English browser", async () => {
            const { page, errors } = await openPage(chromium.browser, address.url());
            try {
                assert.equal(await page.evaluate(() => navigator.language), "en-US");
                assert.equal(await page.evaluate(() => document.documentElement.lang), "zh-CN");
                assert.equal(await page.title(), "分形图形演示");
                assert.equal(await text(page, "Command1"), "莫尔图案");
                assert.equal(await text(page, "Pause"), "暂停");
                assert.equal(await text(page, "Status"), "速度：正常");
                assert.match(await leafProgress(page, "树叶"), /^树叶\n(?:.*\n)*\d+\/6560 笔$/);
                assert.deepEqual(await overflowing(page), []);
                assert.deepEqual(errors, []);
            } finally {
                await page.close();
            }
        });

        it("is English with ?lang=en, every text of it", async () => {
            const { page, errors } = await openPage(chromium.browser, `${address.url()}?lang=en`);
            try {
                assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
                assert.equal(await page.title(), "Fractal figures");
                assert.equal(await text(page, "Command1"), "Moiré");
                assert.equal(await text(page, "Pause"), "Stop");
                assert.equal(await text(page, "Status"), "Speed: normal");
                assert.equal(await page.$eval("#Speed", (e) => e.getAttribute("aria-valuetext")),
                             "normal");
                assert.match(await text(page, "HelpKeys"), /^Mouse\n/);
                assert.match(await text(page, "HelpFigures"), /^The figures and their recursion\n/);
                const chinese = (await pageTexts(page)).filter((t) => kChinese.test(t));
                assert.deepEqual(chinese, [], "texts left in Chinese");
                assert.match(await leafProgress(page, "Leaf"), /^Leaf\n(?:.*\n)*\d+\/6560$/);
                assert.deepEqual(await overflowing(page), [], "texts wider than their controls");
                await page.keyboard.press("p");
                await page.waitForFunction(() => document.getElementById("Pause").textContent ===
                                                  "Go", { timeout: 20000 });
                assert.equal(await text(page, "Status"), "normal, paused");
                assert.deepEqual(errors, []);
            } finally {
                await page.close();
            }
        });
    });
}

describe("another language", () => {
    it("is said, and the page stays Chinese", async () => {
        const { page } = await openPage(chromium.browser, `${served.url}/index.html?lang=fr`);
        try {
            assert.equal(await text(page, "status"), "没有“fr”这种语言，按中文显示");
            assert.equal(await page.title(), "分形图形演示");
            assert.equal(await text(page, "Status"), "速度：正常");
        } finally {
            await page.close();
        }
    });
});
