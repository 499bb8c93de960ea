// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The choice of the moire's step loop.
#include "pixels/vectorpath.h"

#include "pixels/avx2tile.h"
#include "pixels/sse2tile.h"

#include <algorithm>

namespace {

bool processorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool available(VectorPath path) {
    switch (path) {
    case VectorPath::Scalar:
        return true;
    case VectorPath::Sse2:
        return Sse2TileWriter() != nullptr;
    case VectorPath::Avx2:
        return Avx2TileWriter() != nullptr && processorHasAvx2();
    }
    return false;
}

VectorPath widest() {
    const std::vector<VectorPath> paths = AvailableVectorPaths();
    return paths.back();
}

// Only the tests and the benchmark choose, before they start a run; every run reads it.
VectorPath& chosen() {
    static VectorPath path = widest();
    return path;
}

} // namespace

std::vector<VectorPath> AvailableVectorPaths() {
    std::vector<VectorPath> paths;
    for (const VectorPath path : {VectorPath::Scalar, VectorPath::Sse2, VectorPath::Avx2}) {
        if (available(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

void ChooseVectorPath(VectorPath path) {
    chosen() = available(path) ? path : VectorPath::Scalar;
}

VectorPath ChosenVectorPath() {
    return chosen();
}

const char* VectorPathName(VectorPath path) {
    switch (path) {
    case VectorPath::Scalar:
        return "scalar";
    case VectorPath::Sse2:
        return "sse2";
    case VectorPath::Avx2:
        return "avx2";
    }
    return "scalar";
}

std::optional<VectorPath> VectorPathNamed(std::string_view name) {
    for (const VectorPath path : {VectorPath::Scalar, VectorPath::Sse2, VectorPath::Avx2}) {
        if (name == VectorPathName(path)) {
            return path;
        }
    }
    return std::nullopt;
}

TileWriting ChosenTileWriting() {
    switch (chosen()) {
    case VectorPath::Scalar:
        return {};
    case VectorPath::Sse2:
        return {Sse2TileWriter(), 4};
    case VectorPath::Avx2:
        return {Avx2TileWriter(), 8};
    }
    return {};
}
