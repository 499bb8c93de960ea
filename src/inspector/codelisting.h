// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The code view's rows: the routines of one source file one after another, as written.
#pragma once

#include "inspector/sourcecode.h"

#include <vector>

// Every line of each routine of the file in the order of the file, an empty row between two
// routines. A row knows its source line, so that the line the inspector lights is a row.
class CodeListing {
public:
    struct Row {
        // From 1; 0 for the empty row between two routines.
        int line = 0;
        const char* text = "";
        const CodeFunction* function = nullptr;
    };

    // Lists nothing for a null file.
    explicit CodeListing(const SourceFile* file);

    const std::vector<Row>& rows() const { return rows_; }
    // The row of a source line, -1 when no routine listed has it (line 0, which the inspector
    // gives where nothing is lit, included).
    int rowOf(int line) const;

private:
    std::vector<Row> rows_;
};
