// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The choice of the moire's step loop.
#include "pixels/vectorpath.h"

#include "pixels/avx2tile.h"
#include "pixels/sse2tile.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

bool processorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

#if defined(__x86_64__) || defined(__i386__)
bool processorHasAvx() {
    return __builtin_cpu_supports("avx");
}

// The 128-bit tiles after clearing the upper halves of the 256-bit registers. Code elsewhere in
// the process (the libraries' own vector loops among it) may leave them in use; the processor
// then makes every 128-bit instruction of the older encoding, which the SSE2 tiles are, merge
// with them, and the tiles run at a third of their speed.
[[gnu::target("avx")]] void sse2AfterZeroUpper(const VectorTile& tile) {
    static const TileWriter sse2 = Sse2TileWriter();
    _mm256_zeroupper();
    sse2(tile);
}
#endif

// The 128-bit tiles as this processor takes them best.
TileWriter sse2Writer() {
#if defined(__x86_64__) || defined(__i386__)
    if (Sse2TileWriter() != nullptr && processorHasAvx()) {
        return &sse2AfterZeroUpper;
    }
#endif
    return Sse2TileWriter();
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
        return {sse2Writer(), 4};
    case VectorPath::Avx2:
        return {Avx2TileWriter(), 8};
    }
    return {};
}
