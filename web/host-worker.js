// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The module's host functions (web/bindings.cpp), handed on to the worker's FractalHost
// (web/site/worker.js), which exchanges the events and the frames with the page as messages.
mergeInto(LibraryManager.library, {
    fractal_host_sleep: function (milliseconds) {
        FractalHost.sleep(milliseconds);
    },
    fractal_host_pump: function (runs) {
        return FractalHost.pump(runs);
    },
    fractal_host_next_event: function (record) {
        return FractalHost.nextEvent(HEAP32, record >> 2);
    },
    fractal_host_present: function (rgba, width, height, copy) {
        FractalHost.present(HEAPU8.subarray(rgba, rgba + 4 * width * height), width, height, copy);
    },
    fractal_host_handled: function (runs) {
        FractalHost.handled(runs);
    },
    fractal_host_panel: function (status, statusLength, progress, progressLength, heardStatus,
                                  heardStatusLength, heardProgress, heardProgressLength, flags,
                                  speed) {
        FractalHost.panel(HEAPU8.subarray(status, status + statusLength),
                          HEAPU8.subarray(progress, progress + progressLength),
                          HEAPU8.subarray(heardStatus, heardStatus + heardStatusLength),
                          HEAPU8.subarray(heardProgress, heardProgress + heardProgressLength),
                          flags, speed);
    },
    fractal_host_pen: function (shown, x, y, dx, dy) {
        FractalHost.pen(shown !== 0, x, y, dx, dy);
    },
    fractal_host_scrub: function (available, run, scrubbed, position, length, drawing, ticks,
                                  tickCount, where, whereLength) {
        FractalHost.scrub(available !== 0, run !== 0, scrubbed !== 0, position, length, drawing,
                          tickCount < 0 ? null : HEAPF64.subarray(ticks >> 3, (ticks >> 3) + tickCount),
                          HEAPU8.subarray(where, where + whereLength));
    },
    fractal_host_inspector: function (json, length, model) {
        FractalHost.inspector(HEAPU8.subarray(json, json + length), model !== 0);
    },
    fractal_host_lit: function (lit, left, top, width, height, boxWidth, boxHeight, colour) {
        FractalHost.lit(HEAPU8.subarray(lit, lit + width * height), left, top, width, height,
                        boxWidth, boxHeight, colour >>> 0);
    },
});
