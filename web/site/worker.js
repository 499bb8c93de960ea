// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The program itself, in a worker of its own so that the page never waits for it. The page
// sends one message to start it. On a cross-origin isolated page that message brings the
// shared control block: from then on the worker calls the module's loop, which takes each event
// from the ring, steps the moire runs in between, and sleeps on the ring when nothing is due;
// the frames go to the page through shared memory as well, and only a frame of a new size and
// the picture a copy asked for are sent as messages. Elsewhere there is no shared memory: the
// page posts its events as messages, each turn of the module's loop is a task of the worker's
// own, and what the shared block would hold (presents, the panel, the counts of runs and of
// events handled) goes to the page as messages.
"use strict";

importScripts("shared.js", "fractal.js");

const S = FractalShared;

// The host functions that the module calls (web/host-worker.js), over the shared block.
const SharedHost = {
    control: null,
    controlDoubles: null,
    tail: 0,
    frame: null,
    width: 0,
    height: 0,
    refused: null,
    deepest: 0,

    sleep(milliseconds) {
        const head = Atomics.load(this.control, S.kHead);
        if (head === this.tail) {
            Atomics.wait(this.control, S.kHead, head, milliseconds < 0 ? Infinity : milliseconds);
        }
    },
    pump(runs) {
        Atomics.store(this.control, S.kRuns, runs);
        if (runs > this.deepest) {
            this.deepest = runs;
            Atomics.store(this.control, S.kDeepest, runs);
        }
        return (Atomics.load(this.control, S.kHead) - this.tail) | 0;
    },
    nextEvent(heap32, at) {
        if (Atomics.load(this.control, S.kHead) === this.tail) {
            return 0;
        }
        const from = S.recordAt(this.tail);
        for (let i = 0; i < S.kRecordWords; ++i) {
            heap32[at + i] = this.control[from + i];
        }
        this.tail = (this.tail + 1) | 0;
        Atomics.store(this.control, S.kTail, this.tail);
        return 1;
    },
    present(pixels, width, height, copy) {
        // The page holds the lock only while it copies the pixels out, well under a frame.
        while (Atomics.compareExchange(this.control, S.kLock, 0, 1) !== 0) {
            Atomics.wait(this.control, S.kLock, 1, 1);
        }
        if ((width === this.width && height === this.height) || this.newFrame(width, height)) {
            this.frame.set(pixels);
            Atomics.store(this.control, S.kTaken, this.tail);
            this.controlDoubles[S.kPresentTime] = performance.timeOrigin + performance.now();
            Atomics.add(this.control, S.kSequence, 1);
        }
        Atomics.store(this.control, S.kLock, 0);
        if (copy !== 0) {
            // The copy's own pixels, which the next present may not overwrite before the page
            // has them.
            const copied = pixels.slice();
            postMessage({ copy, width, height, pixels: copied.buffer }, [copied.buffer]);
        }
    },
    // A box of a new size: its frame goes to the page, which shows no present of it before it
    // has the frame. Without memory for it the page keeps showing the last frame it had.
    newFrame(width, height) {
        let frame;
        try {
            frame = new Uint8Array(new SharedArrayBuffer(4 * width * height));
        } catch (error) {
            if (this.refused !== `${width}x${height}`) {
                this.refused = `${width}x${height}`;
                postMessage({ error: `no memory for a box of ${width} x ${height} pixels` });
            }
            return false;
        }
        this.frame = frame;
        this.width = width;
        this.height = height;
        this.refused = null;
        const generation = Atomics.add(this.control, S.kGeneration, 1) + 1;
        postMessage({ frame: frame.buffer, width, height, generation });
        return true;
    },
    // The learner's panel, for the page's next frame. A line too long for its room is cut at
    // the last whole character that fits.
    panel(status, progress, flags, speed) {
        const words = this.control;
        const at = S.panelAt();
        const bytes = new Uint8Array(words.buffer);
        const line = (text, start, lengthWord) => {
            let length = Math.min(text.length, S.kPanelLineBytes);
            while (length < text.length && length > 0 && (text[length] & 0xc0) === 0x80) {
                --length;
            }
            bytes.set(text.subarray(0, length), start);
            words[at + lengthWord] = length;
        };
        Atomics.add(words, at + S.kPanelSequence, 1);
        words[at + S.kPanelFlags] = flags;
        words[at + S.kPanelSpeed] = speed;
        line(status, S.statusAt(), S.kPanelStatusLength);
        line(progress, S.progressAt(), S.kPanelProgressLength);
        Atomics.add(words, at + S.kPanelSequence, 1);
    },
    handled(runs) {
        Atomics.store(this.control, S.kRuns, runs);
        if (runs > 0) {
            Atomics.add(this.control, S.kHandledInRuns, 1);
        }
        Atomics.add(this.control, S.kHandled, 1);
        Atomics.notify(this.control, S.kHandled);
    },
};

// The same host functions over messages. The module never sleeps here: it says how long it
// would, and the worker's loop runs its next turn then, or at the next event.
const MessageHost = {
    events: [],
    // The milliseconds until the module wants its next turn; negative: not before an event.
    wake: 0,
    taken: 0,
    presents: 0,
    counts: { runs: 0, deepest: 0, handled: 0, handledInRuns: 0 },
    countsChanged: false,
    refused: null,
    record: new ArrayBuffer(4 * S.kRecordWords),

    sleep(milliseconds) {
        this.wake = milliseconds;
    },
    pump(runs) {
        this.tell(runs);
        return this.events.length;
    },
    tell(runs) {
        if (runs !== this.counts.runs) {
            this.counts.runs = runs;
            this.counts.deepest = Math.max(this.counts.deepest, runs);
            this.countsChanged = true;
        }
    },
    // An event as the page posted it: kind, index, two words that are singles unless whole,
    // and a double, laid out as in the ring.
    nextEvent(heap32, at) {
        if (this.events.length === 0) {
            return 0;
        }
        const [kind, index, first, second, ratio, whole] = this.events.shift();
        const words = new Int32Array(this.record);
        words[0] = kind;
        words[1] = index;
        if (whole) {
            words[2] = first;
            words[3] = second;
        } else {
            new Float32Array(this.record, 8, 2).set([first, second]);
        }
        new Float64Array(this.record, 16, 1)[0] = ratio;
        heap32.set(words, at);
        ++this.taken;
        return 1;
    },
    present(pixels, width, height, copy) {
        let copied;
        try {
            copied = pixels.slice();
        } catch (error) {
            if (this.refused !== `${width}x${height}`) {
                this.refused = `${width}x${height}`;
                postMessage({ error: `no memory for a box of ${width} x ${height} pixels` });
            }
            return;
        }
        this.refused = null;
        ++this.presents;
        if (copy !== 0) {
            const own = copied.slice();
            postMessage({ copy, width, height, pixels: own.buffer }, [own.buffer]);
        }
        postMessage({ present: this.presents, width, height, taken: this.taken,
                      time: performance.timeOrigin + performance.now(), pixels: copied.buffer },
                    [copied.buffer]);
    },
    panel(status, progress, flags, speed) {
        postMessage({ panel: { status: status.slice(), progress: progress.slice(), flags, speed } });
    },
    handled(runs) {
        this.tell(runs);
        if (runs > 0) {
            ++this.counts.handledInRuns;
        }
        ++this.counts.handled;
        this.countsChanged = true;
    },
    // The counts go to the page once a turn, when they have changed.
    sendCounts() {
        if (this.countsChanged) {
            this.countsChanged = false;
            postMessage({ counts: { ...this.counts } });
        }
    },
};

let FractalHost = SharedHost;

// Runs the module's loop a turn at a time, each turn a task of its own, so that the page's
// messages come in between: at once while the module has more to do, after the time it asked
// for, or at the next event.
function runTurns(module) {
    const host = MessageHost;
    const channel = new MessageChannel();
    let timer = null;
    let queued = false;
    const soon = () => {
        if (!queued) {
            queued = true;
            clearTimeout(timer);
            timer = null;
            channel.port2.postMessage(null);
        }
    };
    channel.port1.onmessage = () => {
        queued = false;
        host.wake = 0;
        module._fractal_idle();
        host.sendCounts();
        if (host.events.length > 0 || host.wake === 0) {
            soon();
        } else if (host.wake > 0) {
            timer = setTimeout(soon, host.wake);
        }
    };
    onmessage = (message) => {
        host.events.push(...message.data.events);
        soon();
    };
    soon();
}

onmessage = async (message) => {
    const { control, width, height, ratio, speed } = message.data;
    if (control) {
        SharedHost.control = new Int32Array(control);
        SharedHost.controlDoubles = new Float64Array(control);
    } else {
        FractalHost = MessageHost;
        // Events posted while the module loads wait for its first turn.
        onmessage = (early) => MessageHost.events.push(...early.data.events);
    }
    const module = await createFractalModule(globalThis.FractalModuleOptions ?? {});
    // The speed's name as a C string in the module's memory.
    const name = new TextEncoder().encode(speed);
    const text = module._malloc(name.length + 1);
    module.HEAPU8.set(name, text);
    module.HEAPU8[text + name.length] = 0;
    const started = module._fractal_start(width, height, ratio, text);
    module._free(text);
    if (started === 1) {
        postMessage({ error: `not enough memory for a box of ${width} x ${height} pixels` });
        return;
    }
    postMessage({ ready: true, unknownSpeed: started === 2 });
    if (!control) {
        runTurns(module);
        return;
    }
    // The worker does nothing else from here on: each turn handles what is due and sleeps until
    // the page posts an event, a showing's next frame is due or a run wants stepping.
    for (;;) {
        module._fractal_idle();
    }
};
