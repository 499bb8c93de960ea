// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// Large pictures on memory aligned to huge pages.
#include "raster/picturememory.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// n rounded up to a whole number of huge pages.
constexpr std::uintptr_t toHugePages(std::uintptr_t n) {
    return (n + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
}

struct Mapping {
    void* start;
    std::size_t length;
};

void unmap(void* info) {
    const Mapping* mapping = static_cast<Mapping*>(info);
    munmap(mapping->start, mapping->length);
    delete mapping;
}

// length bytes, a multiple of kHugePage, at an address aligned to kHugePage; null when they
// cannot be had. The mapping is made a huge page longer and trimmed at both ends.
void* mapAligned(std::size_t length) {
    void* const mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = toHugePages(first);
    const std::size_t head = aligned - first;
    if (head > 0) {
        munmap(mapped, head);
    }
    munmap(reinterpret_cast<void*>(aligned + length), kHugePage - head);
    void* const start = reinterpret_cast<void*>(aligned);
    // A hint: where the kernel has no huge pages to give, the picture keeps small ones.
    madvise(start, length, MADV_HUGEPAGE);
    return start;
}

} // namespace

QImage NewPicture(int width, int height) {
    if (width <= 0 || height <= 0) {
        return QImage();
    }
    std::size_t lineBytes = 0;
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(std::size_t(width), sizeof(QRgb), &lineBytes) ||
        __builtin_mul_overflow(lineBytes, std::size_t(height), &bytes) ||
        bytes > std::size_t(PTRDIFF_MAX) - 2 * kHugePage) {
        return QImage();
    }
    if (bytes < kHugePage) {
        return QImage(width, height, QImage::Format_RGB32);
    }
    const std::size_t length = toHugePages(bytes);
    void* const start = mapAligned(length);
    if (!start) {
        return QImage();
    }
    Mapping* const mapping = new (std::nothrow) Mapping{start, length};
    if (!mapping) {
        munmap(start, length);
        return QImage();
    }
    QImage image(static_cast<uchar*>(start), width, height, qsizetype(lineBytes),
                 QImage::Format_RGB32, unmap, mapping);
    if (image.isNull()) {
        // The toolkit refused the sizes and took no ownership of the memory.
        unmap(mapping);
    }
    return image;
}
