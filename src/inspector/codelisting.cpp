// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The code view's rows.
#include "inspector/codelisting.h"

CodeListing::CodeListing(const SourceFile* file) {
    if (file == nullptr) {
        return;
    }
    for (const CodeFunction& f : file->functions) {
        if (!rows_.empty()) {
            rows_.push_back({});
        }
        for (std::size_t n = 0; n < f.lines.size(); ++n) {
            // The row points into the file, which must outlive the listing.
            rows_.push_back({f.firstLine + int(n), f.lines[n], &f});
        }
    }
}

int CodeListing::rowOf(int line) const {
    if (line <= 0) {
        return -1;
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].line == line) {
            return int(r);
        }
    }
    return -1;
}
