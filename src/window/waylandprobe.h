// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Asking the Wayland compositor what it offers, before Qt connects to it.
#pragma once

class WaylandProbe {
public:
    struct Result {
        bool reachable = false;
        // The compositor offers zxdg_decoration_manager_v1, through which a client asks it to
        // draw the window's decorations.
        bool serverDecorations = false;
    };

    // Connects to the compositor that WAYLAND_DISPLAY names, reads its globals in one round
    // trip and disconnects. A socket handed over in WAYLAND_SOCKET can be connected to once
    // only, so it is left to Qt and reported as not reachable.
    static Result probe();
};
