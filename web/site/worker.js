// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The program itself, in a worker of its own so that the page never waits for it. The page
// sends one message with the shared memory; from then on the worker only waits on the event
// ring and hands each event to the module, whose moire runs take the events that arrive
// meanwhile inside their pumps, as the desktop window does.
"use strict";

importScripts("shared.js", "fractal.js");

const S = FractalShared;
// A frame is shown at most every so many milliseconds while a run goes on.
const kFrameMs = 16;

// The host functions that the module calls (web/host-worker.js).
const FractalHost = {
    ring: null,
    ringFloats: null,
    tail: 0,
    frame: null,
    framePixels: null,
    pixels: 0,
    bytes: 0,
    lastFrame: 0,

    attach(pixels, width, height) {
        this.pixels = pixels;
        this.bytes = 4 * width * height;
    },
    pump(runs) {
        Atomics.store(this.frame, S.kRuns, runs);
        const now = performance.now();
        let due = 0;
        if (now - this.lastFrame >= kFrameMs) {
            due = 1;
            this.lastFrame = now;
        }
        return ((Atomics.load(this.ring, S.kHead) - this.tail) << 1) | due;
    },
    nextEvent(heap32, at) {
        if (Atomics.load(this.ring, S.kHead) === this.tail) {
            return 0;
        }
        const from = S.kRingHeaderWords + (this.tail % S.kSlots) * S.kRecordWords;
        for (let i = 0; i < S.kRecordWords; ++i) {
            heap32[at + i] = this.ring[from + i];
        }
        this.tail = (this.tail + 1) | 0;
        Atomics.store(this.ring, S.kTail, this.tail);
        return 1;
    },
    present(heapu8, copy) {
        // The page holds the lock only while it copies the pixels out, well under a frame.
        while (Atomics.compareExchange(this.frame, S.kLock, 0, 1) !== 0) {
            Atomics.wait(this.frame, S.kLock, 1, 1);
        }
        this.framePixels.set(heapu8.subarray(this.pixels, this.pixels + this.bytes));
        Atomics.store(this.frame, S.kCopy, copy);
        Atomics.add(this.frame, S.kSequence, 1);
        Atomics.store(this.frame, S.kLock, 0);
        this.lastFrame = performance.now();
    },
    handled(runs) {
        Atomics.store(this.frame, S.kRuns, runs);
        Atomics.add(this.frame, S.kHandled, 1);
    },
};

onmessage = async (message) => {
    const { ring, frame, width, height, ratio } = message.data;
    FractalHost.ring = new Int32Array(ring);
    FractalHost.frame = new Int32Array(frame, 0, S.kFrameHeaderWords);
    FractalHost.framePixels = new Uint8Array(frame, 4 * S.kFrameHeaderWords);
    const module = await createFractalModule();
    if (module._fractal_start(width, height, ratio) !== 0) {
        postMessage({ error: `not enough memory for a box of ${width} x ${height} pixels` });
        return;
    }
    postMessage({ ready: true });
    // The worker does nothing else from here on: it sleeps until the page posts an event.
    for (;;) {
        const head = Atomics.load(FractalHost.ring, S.kHead);
        if (head === FractalHost.tail) {
            Atomics.wait(FractalHost.ring, S.kHead, head);
            continue;
        }
        module._fractal_drain();
    }
};
