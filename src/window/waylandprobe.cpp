// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The compositor's globals, read with libwayland-client.
#include "window/waylandprobe.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

namespace {

// Learns what the compositor announces over a short-lived connection of its own. probe() hands the
// listener a pointer to its local Result, and onGlobal() marks it while the round trip dispatches
// events, so the pointer is used only while probe() is running.
constexpr char kDecorationManager[] = "zxdg_decoration_manager_v1";

void onGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, kDecorationManager) == 0) {
        static_cast<WaylandProbe::Result*>(data)->serverDecorations = true;
    }
}

// Removals don't matter to a single reading, but libwayland needs a handler for every event it
// dispatches.
void onGlobalRemove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

} // namespace

WaylandProbe::Result WaylandProbe::probe() {
    Result result;
    if (std::getenv("WAYLAND_SOCKET") != nullptr) {
        return result;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return result;
    }
    wl_registry* registry = wl_display_get_registry(display);
    if (registry != nullptr) {
        // Attached before the round trip, since events that arrive without a listener are dropped.
        wl_registry_add_listener(registry, &kRegistryListener, &result);
        // The globals are announced in answer to the request for the registry.
        result.reachable = wl_display_roundtrip(display) >= 0;
        // The trip can fail after some globals were handled, so a flag already set is taken back.
        if (!result.reachable) {
            result.serverDecorations = false;
        }
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    return result;
}
