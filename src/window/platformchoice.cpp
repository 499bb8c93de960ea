// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Choosing between the native Wayland client and an X11 client through XWayland.
#include "window/platformchoice.h"

#include "window/waylandprobe.h"

#include <cstdlib>

namespace {

constexpr char kPlatformVariable[] = "QT_QPA_PLATFORM";
constexpr char kWaylandDisplay[] = "WAYLAND_DISPLAY";
constexpr char kX11Display[] = "DISPLAY";

// A variable set to the empty string counts as unset, so DISPLAY= offers no X server and an empty
// QT_QPA_PLATFORM names no platform.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

} // namespace

PlatformChoice::Platform PlatformChoice::choose(const Desktop& desktop) {
    if (desktop.platformGiven || !desktop.waylandReachable) {
        return Platform::Toolkit;
    }
    // Past this test the compositor leaves decorations to the client and DISPLAY is set, the one
    // combination that gives X11.
    if (desktop.serverDecorations || !desktop.x11Available) {
        return Platform::Wayland;
    }
    return Platform::X11;
}

const char* PlatformChoice::platformList(Platform platform) {
    switch (platform) {
    case Platform::Toolkit:
        break;
    case Platform::Wayland:
        return "wayland;xcb";
    case Platform::X11:
        return "xcb;wayland";
    }
    // Only Toolkit breaks out to here; the null makes apply() leave the environment as it is.
    return nullptr;
}

PlatformChoice::Platform PlatformChoice::apply(bool platformOption) {
    Desktop desktop;
    desktop.platformGiven = platformOption || isSet(kPlatformVariable);
    desktop.x11Available = isSet(kX11Display);
    // Without WAYLAND_DISPLAY Qt opens no Wayland connection, so none is asked.
    if (!desktop.platformGiven && isSet(kWaylandDisplay)) {
        // When the probe is skipped, waylandReachable keeps its false and choose() returns
        // Toolkit.
        const WaylandProbe::Result found = WaylandProbe::probe();
        desktop.waylandReachable = found.reachable;
        desktop.serverDecorations = found.serverDecorations;
    }
    const Platform platform = choose(desktop);
    if (const char* list = platformList(platform)) {
        // Overwriting loses no choice of the user's: a non-empty value would have made
        // platformGiven true, and so the list null.
        setenv(kPlatformVariable, list, 1);
    }
    return platform;
}
