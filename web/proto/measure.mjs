// Prototype measurement: the program in a worker against Asyncify on the main thread.
// usage (from tests/web): node ../../web/proto/measure.mjs SITE_DIR [ROUNDS]
import { cpSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchChromium, openPage, serveSite, findChromium } from "../../tests/web/browser.mjs";

const site = process.argv[2];
const rounds = Number(process.argv[3] || 3);
// A copy of the site whose pumps never reach the host: the module's compute alone.
const quiet = mkdtempSync(join(tmpdir(), "fractal-quiet-"));
cpSync(site, quiet, { recursive: true });
const patch = (file, from, to) => {
    const text = readFileSync(join(quiet, file), "utf8");
    if (!text.includes(from)) throw new Error(`${file}: ${from} not found`);
    writeFileSync(join(quiet, file), text.replace(from, to));
};
patch("worker.js", "    pump() {\n", "    pump() {\n        return 0;\n");
patch("fractal-asyncify.js", "&&!FractalHost.yieldDue()", "&&true");

const served = await serveSite(site);
const servedQuiet = await serveSite(quiet);
const chromium = await launchChromium(findChromium());
const variants = [
    ["worker", served.url, ""],
    ["worker, pumps not reaching the host", servedQuiet.url, ""],
    ["asyncify, giving way every 8 ms", served.url, "asyncify.html?slice=8"],
    ["asyncify, giving way every 4 ms", served.url, "asyncify.html?slice=4"],
    ["asyncify, never giving way", servedQuiet.url, "asyncify.html?slice=8"],
];
const median = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];
const results = new Map(variants.map(([name]) => [name, { first: [], steady: [], gap: [], raf: [], long: [] }]));
for (let round = 0; round < rounds; ++round) {
    for (const [name, url, path] of variants) {
        const { page, errors } = await openPage(chromium.browser, url + path, { width: 900, height: 600 });
        await new Promise((r) => setTimeout(r, 500));
        const r = await page.evaluate(async () => {
            let gap = 0, last = performance.now(), probing = true, longest = 0, raf = 0, rafLast = performance.now();
            const observer = new PerformanceObserver((l) => { for (const e of l.getEntries()) longest = Math.max(longest, e.duration); });
            observer.observe({ type: "longtask" });
            const channel = new MessageChannel();
            channel.port1.onmessage = () => { const now = performance.now(); gap = Math.max(gap, now - last); last = now; if (probing) channel.port2.postMessage(0); };
            channel.port2.postMessage(0);
            const frame = () => { const now = performance.now(); raf = Math.max(raf, now - rafLast); rafLast = now; if (probing) requestAnimationFrame(frame); };
            requestAnimationFrame(frame);
            const times = [];
            for (let i = 0; i < 8; ++i) {
                const t0 = performance.now();
                document.getElementById("Command1").click();
                while (fractalPage.handled() !== fractalPage.posted()) await new Promise((r) => setTimeout(r, 0));
                times.push(performance.now() - t0);
            }
            await new Promise((r) => setTimeout(r, 50));
            probing = false;
            observer.disconnect();
            return { times, gap, raf, longest };
        });
        if (errors.some((e) => !e.includes("404"))) console.log(name, errors);
        const m = results.get(name);
        m.first.push(r.times[0]);
        m.steady.push(median(r.times.slice(1)));
        m.gap.push(r.gap);
        m.raf.push(r.raf);
        m.long.push(r.longest);
        await page.close();
    }
}
const f = (a) => a.map((x) => x.toFixed(1)).join(", ");
for (const [name, m] of results) {
    console.log(`${name}\n  first run ms: ${f(m.first)}\n  later runs, median ms: ${f(m.steady)}\n` +
                `  longest gap between main-thread tasks ms: ${f(m.gap)}\n  longest gap between frames ms: ${f(m.raf)}\n` +
                `  longest long task ms (0: none over 50): ${f(m.long)}`);
}
await chromium.close();
served.stop();
servedQuiet.stop();
