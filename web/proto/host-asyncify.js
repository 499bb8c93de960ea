// Prototype: the module's host functions on the page's main thread, giving way with Asyncify.
mergeInto(LibraryManager.library, {
    fractal_host_attach: function (pixels, width, height) {
        FractalHost.attach(pixels, width, height);
    },
    fractal_host_pump__deps: ['$Asyncify'],
    fractal_host_pump: function () {
        // A rewind comes back through here and must reach handleSleep to end.
        if (Asyncify.state === Asyncify.State.Normal && !FractalHost.yieldDue()) {
            return FractalHost.poll();
        }
        return Asyncify.handleSleep(function (wakeUp) {
            FractalHost.giveWay(function () { wakeUp(FractalHost.poll()); });
        });
    },
    fractal_host_next_event: function (record) {
        return FractalHost.nextEvent(HEAP32, record >> 2);
    },
    fractal_host_present: function (copy) {
        FractalHost.present(HEAPU8, copy);
    },
    fractal_host_handled: function (runs) {
        FractalHost.handled(runs);
    },
});
