// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The window system the program opens, chosen before the application object exists.
#pragma once

// The window has a fixed size and no maximise button. An X11 window manager, and a Wayland
// compositor that draws the decorations itself, leave that button out for a window of fixed
// size; Qt 6.4's own Wayland decoration, used where the compositor draws none (GNOME's), always
// paints one. So where a compositor leaves the decorations to the client and there is an X
// server beside it (XWayland), the program starts as an X11 client; it stays a Wayland client
// where there is none. A platform that the user names, in QT_QPA_PLATFORM or with Qt's
// -platform, is always kept.
class PlatformChoice {
public:
    enum class Platform {
        Toolkit, // Qt chooses, as it would without the program
        Wayland,
        X11,
    };

    // What the desktop offers at start.
    struct Desktop {
        bool platformGiven = false;     // QT_QPA_PLATFORM or -platform names one
        bool waylandReachable = false;  // a Wayland compositor answered on WAYLAND_DISPLAY
        bool serverDecorations = false; // it draws the windows' decorations itself
        bool x11Available = false;      // DISPLAY names an X server, XWayland's or another
    };

    static Platform choose(const Desktop& desktop);

    // The value of QT_QPA_PLATFORM for a choice, or null for Qt's own. Each names the other
    // platform after it, which Qt opens when the first cannot be (a DISPLAY left over from an
    // X server that has gone, or no Wayland plugin installed).
    static const char* platformList(Platform platform);

    // Reads the environment, asks the compositor when there is one, and sets QT_QPA_PLATFORM
    // for this process to the choice. A platform named on the command line (Qt's -platform)
    // counts as given. Says nothing; returns the choice.
    static Platform apply(bool platformOption = false);
};
