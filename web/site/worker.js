// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The program itself, in a worker of its own so that the page never waits for it. The page
// sends one message to start it and from then on posts its events as messages. Each turn of
// the module's loop is a task of the worker's own: it handles the events that came, steps the
// moire runs and makes a frame if one is due, and the worker's event loop takes the page's
// next messages before the next turn. What the page shows (presents, the learner's panel, the
// counts of runs and of events handled) comes back to it as messages, each present's pixels in
// a buffer that moves to the page without a copy and comes back for a later present.
"use strict";

importScripts("shared.js");

// A module of one function that makes a 128-bit vector: it validates only where the browser has
// WebAssembly's SIMD.
const kSimdProbe = new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253,
    15, 253, 98, 11,
]);

// The program's module: the one that writes the moire's tiles in WebAssembly's SIMD where the
// browser has it, the plain one elsewhere; chosen as the program starts. A page written into
// one file brings both with it, as FractalModules; a site has them beside the worker.
function createModule() {
    const kind = WebAssembly.validate(kSimdProbe) ? "simd" : "plain";
    if (globalThis.FractalModules) {
        return FractalModules[kind]();
    }
    importScripts(kind === "simd" ? "fractal-simd.js" : "fractal.js");
    return createFractalModule({});
}

const S = FractalShared;
// The most buffers of presents kept for reuse.
const kSpares = 3;

// An error of the worker's own reaches the page by itself; a promise that fails unhandled is
// told to it, and the page stops the program either way.
self.addEventListener("unhandledrejection", (event) => {
    postMessage({ failed: String(event.reason?.message ?? event.reason) });
});

// The host functions that the module calls (web/host-worker.js). The module never sleeps: it
// says how long it would, and the worker's loop runs its next turn then, or at the next event.
const FractalHost = {
    events: [],
    // The milliseconds until the module wants its next turn; negative: not before an event.
    wake: 0,
    taken: 0,
    presents: 0,
    counts: { runs: 0, deepest: 0, handled: 0, handledInRuns: 0 },
    countsChanged: false,
    refused: null,
    // Buffers of presents that the page has shown or passed over, given back for the next ones.
    spares: [],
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
    // and a double, laid out in the module's record.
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
        // The pointer's moves are not counted: the page counts only the events it waits for.
        if (kind !== S.kPoint && kind !== S.kPointerLeft) {
            ++this.taken;
        }
        return 1;
    },
    // Without memory for a copy of the pixels the page keeps showing the last frame it had.
    present(pixels, width, height, copy) {
        let copied;
        const spare = this.spares.pop();
        try {
            if (spare?.byteLength === pixels.length) {
                copied = new Uint8Array(spare);
                copied.set(pixels);
            } else {
                // The box has a new size: the spares of the old one are no use.
                this.spares.length = 0;
                copied = pixels.slice();
            }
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
            // The copy's own pixels, which go to the clipboard whatever the page shows.
            const own = copied.slice();
            postMessage({ copy, width, height, pixels: own.buffer }, [own.buffer]);
        }
        postMessage({ present: this.presents, width, height, taken: this.taken,
                      time: performance.timeOrigin + performance.now(), pixels: copied.buffer },
                    [copied.buffer]);
    },
    panel(status, progress, heardStatus, heardProgress, flags, speed) {
        postMessage({ panel: { status: status.slice(), progress: progress.slice(),
                               heardStatus: heardStatus.slice(),
                               heardProgress: heardProgress.slice(), flags, speed } });
    },
    pen(shown, x, y, dx, dy) {
        postMessage({ pen: { shown, x, y, dx, dy } });
    },
    // The ticks come only with a new drawing (else null).
    scrub(available, run, scrubbed, position, length, drawing, ticks, where) {
        postMessage({ scrub: { available, run, scrubbed, position, length, drawing,
                               ticks: ticks ? Array.from(ticks) : null, where: where.slice() } });
    },
    // The pixels of the call lit by pointing, one byte each over their rectangle (none when
    // nothing is lit), in a box of boxWidth x boxHeight device pixels, and their colour.
    lit(mask, left, top, width, height, boxWidth, boxHeight, colour) {
        const copied = mask.slice();
        postMessage({ lit: { left, top, width, height, boxWidth, boxHeight, colour,
                             mask: copied.buffer } }, [copied.buffer]);
    },
    // The inspector's model once a drawing, then where it stands, as JSON text.
    inspector(json, model) {
        postMessage({ inspector: { model, json: new TextDecoder().decode(json) } });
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

// Runs the module's loop a turn at a time, each turn a task of its own, so that the page's
// messages come in between: at once while the module has more to do, after the time it asked
// for, or at the next event; nothing runs while the module waits for an event. While a paced
// run goes on or a showing ticks, the page asks for a frame at each of its animation frames,
// and the module presents what was drawn since its last present.
function runTurns(module) {
    const host = FractalHost;
    const channel = new MessageChannel();
    let timer = null;
    let queued = false;
    let framesWanted = false;
    const soon = () => {
        if (!queued) {
            queued = true;
            clearTimeout(timer);
            timer = null;
            channel.port2.postMessage(null);
        }
    };
    const turn = () => {
        queued = false;
        host.wake = 0;
        const wanted = module._fractal_idle() === 1;
        host.sendCounts();
        if (wanted !== framesWanted) {
            framesWanted = wanted;
            postMessage({ framesWanted });
        }
        if (host.events.length > 0 || host.wake === 0) {
            soon();
        } else if (host.wake > 0) {
            timer = setTimeout(soon, host.wake);
        }
    };
    channel.port1.onmessage = turn;
    onmessage = (message) => {
        if (message.data.frame) {
            module._fractal_frame();
            return;
        }
        if (message.data.spare) {
            if (host.spares.length < kSpares) {
                host.spares.push(message.data.spare);
            }
            return;
        }
        host.events.push(...message.data.events);
        // Events that come while the module waits are handled in this task, a turn sooner;
        // a turn already queued takes them.
        if (!queued) {
            clearTimeout(timer);
            timer = null;
            turn();
        }
    };
    soon();
}

onmessage = async (message) => {
    const { width, height, ratio, speed, language, lock } = message.data;
    // Held for as long as the worker lives, so that the page hears of its end.
    navigator.locks?.request(lock, () => {
        postMessage({ alive: lock });
        return new Promise(() => {});
    });
    // Events posted while the module loads wait for its first turn.
    onmessage = (early) => FractalHost.events.push(...(early.data.events ?? []));
    const module = await createModule();
    // A name as a C string in the module's memory, for as long as call runs.
    const withText = (value, call) => {
        const bytes = new TextEncoder().encode(value);
        const text = module._malloc(bytes.length + 1);
        module.HEAPU8.set(bytes, text);
        module.HEAPU8[text + bytes.length] = 0;
        const result = call(text);
        module._free(text);
        return result;
    };
    withText(language ?? "", (text) => module._fractal_language(text));
    const started = withText(speed, (text) => module._fractal_start(width, height, ratio, text));
    if (started === 1) {
        postMessage({ failed: `not enough memory for a box of ${width} x ${height} pixels` });
        return;
    }
    postMessage({ ready: true, unknownSpeed: started === 2 });
    runTurns(module);
};
