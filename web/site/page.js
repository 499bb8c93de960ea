// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The page's side: the window's controls as HTML, their events posted to the program's worker
// through the shared event ring, and the pixels the worker presents shown in the box's canvas
// once per animation frame. The page never waits for the worker.
"use strict";

(() => {
    const S = FractalShared;
    // The box's client area in CSS pixels, and the user units it shows.
    const kClientWidth = 561;
    const kClientHeight = 421;
    const kUserWidth = 800;
    const kUserHeight = 600;
    // The option buttons in tab order, which the arrow keys follow, wrapping round.
    const kStyleTabOrder = [0, 1, 2, 4, 3];
    // A press reported in CSS pixels comes back to its device pixel up to a rounding error.
    const kTolerance = 1e-6;

    const box = document.getElementById("box");
    const picture = document.getElementById("Picture1");
    const command = document.getElementById("Command1");
    const status = document.getElementById("status");
    const options = [...document.querySelectorAll('#Frame1 input[name="optStyle"]')];

    let ring = null;
    let ringFloats = null;
    let frame = null;
    let framePixels = null;
    let image = null;
    let context = null;
    let shownSequence = 0;
    let head = 0;
    // Events the ring had no room for, posted as soon as it has.
    const backlog = [];
    let copies = 0;
    const copyWaiters = new Map();

    function fail(message) {
        status.textContent = message;
        status.hidden = false;
        console.error(`fractal-figures: ${message}`);
    }

    function post(kind, index = 0, x = 0, y = 0) {
        backlog.push([kind, index, x, y]);
        flush();
    }

    function flush() {
        if (!ring) {
            return;
        }
        let posted = false;
        while (backlog.length > 0 && head - Atomics.load(ring, S.kTail) < S.kSlots) {
            const [kind, index, x, y] = backlog.shift();
            const at = S.kRingHeaderWords + (head % S.kSlots) * S.kRecordWords;
            ring[at] = kind;
            ring[at + 1] = index;
            ringFloats[at + 2] = x;
            ringFloats[at + 3] = y;
            head = (head + 1) | 0;
            Atomics.store(ring, S.kHead, head);
            posted = true;
        }
        if (posted) {
            Atomics.notify(ring, S.kHead);
        }
    }

    // Copies the latest present into the canvas, unless the worker is writing it right now.
    function show() {
        flush();
        if (!frame) {
            return;
        }
        const sequence = Atomics.load(frame, S.kSequence);
        if (sequence !== shownSequence && Atomics.compareExchange(frame, S.kLock, 0, 1) === 0) {
            image.data.set(framePixels);
            const copy = Atomics.load(frame, S.kCopy);
            shownSequence = Atomics.load(frame, S.kSequence);
            Atomics.store(frame, S.kLock, 0);
            Atomics.notify(frame, S.kLock);
            context.putImageData(image, 0, 0);
            answerCopies(copy);
        }
        requestAnimationFrame(show);
    }

    // A copy is answered by the first present at or after its place among the events.
    function answerCopies(copy) {
        for (const [id, resolve] of copyWaiters) {
            if (id <= copy) {
                copyWaiters.delete(id);
                box.toBlob(resolve, "image/png");
            }
        }
    }

    function copyPicture() {
        const id = ++copies;
        const png = new Promise((resolve) => copyWaiters.set(id, resolve));
        post(S.kCopyRequest, id);
        if (!navigator.clipboard || typeof ClipboardItem === "undefined") {
            fail("这个浏览器不能把图片复制到剪贴板");
            return;
        }
        navigator.clipboard
            .write([new ClipboardItem({ "image/png": png })])
            .catch((error) => fail(`复制图片失败：${error.message}`));
    }

    function press(event) {
        // Any button draws, and so does a touch; the browser's own use of them is not wanted.
        event.preventDefault();
        picture.focus({ preventScroll: true });
        const rect = box.getBoundingClientRect();
        const ratioX = box.width / rect.width;
        const ratioY = box.height / rect.height;
        const atX = (event.clientX - rect.left) * ratioX;
        const atY = (event.clientY - rect.top) * ratioY;
        const px = Math.floor(atX + kTolerance);
        const py = Math.floor(atY + kTolerance);
        if (px < 0 || py < 0 || px >= box.width || py >= box.height) {
            return;
        }
        post(S.kPress, 0, (Math.max(atX, 0) * kUserWidth) / box.width,
             (Math.max(atY, 0) * kUserHeight) / box.height);
    }

    function stepStyle(from, step) {
        const place = kStyleTabOrder.indexOf(from);
        const next = options[kStyleTabOrder[(place + step + kStyleTabOrder.length) %
                                            kStyleTabOrder.length]];
        next.focus();
        next.click();
    }

    function bindControls() {
        picture.addEventListener("pointerdown", press);
        picture.addEventListener("contextmenu", (event) => event.preventDefault());
        options.forEach((option, index) => {
            option.addEventListener("click", () => post(S.kStyle, index));
            option.addEventListener("keydown", (event) => {
                const step = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 }[event.key];
                if (step && !event.altKey && !event.ctrlKey && !event.metaKey) {
                    event.preventDefault();
                    stepStyle(index, step);
                }
            });
        });
        command.addEventListener("click", () => post(S.kMoire));
        document.addEventListener("keydown", (event) => {
            if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === "c") {
                event.preventDefault();
                copyPicture();
            }
        });
    }

    // The canvas's size in device pixels, exactly as the screen lays it out.
    function deviceSize() {
        return new Promise((resolve) => {
            const observer = new ResizeObserver((entries) => {
                observer.disconnect();
                const size = entries[0].devicePixelContentBoxSize?.[0];
                resolve(size ? [size.inlineSize, size.blockSize]
                             : [Math.round(kClientWidth * devicePixelRatio),
                                Math.round(kClientHeight * devicePixelRatio)]);
            });
            observer.observe(box);
        });
    }

    async function start() {
        bindControls();
        if (!self.crossOriginIsolated) {
            fail("页面没有跨源隔离（需要 Cross-Origin-Opener-Policy 与 Cross-Origin-Embedder-Policy），无法运行");
            return;
        }
        const [width, height] = await deviceSize();
        box.width = width;
        box.height = height;
        context = box.getContext("2d", { alpha: false });
        image = context.createImageData(width, height);
        const ringBuffer = new SharedArrayBuffer(S.ringBytes());
        const frameBuffer = new SharedArrayBuffer(S.frameBytes(width, height));
        const worker = new Worker("worker.js");
        worker.onerror = (event) => fail(`程序出错：${event.message}`);
        worker.onmessage = (event) => {
            if (event.data.error) {
                fail(event.data.error);
                return;
            }
            ring = new Int32Array(ringBuffer);
            ringFloats = new Float32Array(ringBuffer);
            frame = new Int32Array(frameBuffer, 0, S.kFrameHeaderWords);
            framePixels = new Uint8Array(frameBuffer, 4 * S.kFrameHeaderWords);
            document.documentElement.dataset.ready = "true";
            flush();
            requestAnimationFrame(show);
        };
        worker.postMessage({ ring: ringBuffer, frame: frameBuffer, width, height,
                             ratio: devicePixelRatio });
    }

    // What the tests and the bench read: how many events were posted and handled to their end,
    // and how many moire runs are going on.
    self.fractalPage = Object.freeze({
        posted: () => head + backlog.length,
        handled: () => (frame ? Atomics.load(frame, S.kHandled) : 0),
        runs: () => (frame ? Atomics.load(frame, S.kRuns) : 0),
        presents: () => (frame ? Atomics.load(frame, S.kSequence) : 0),
    });

    start();
})();
