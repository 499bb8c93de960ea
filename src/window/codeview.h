// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The inspector's code view: the routines that draw, as written, with the current line lit.
#pragma once

#include "inspector/codelisting.h"

#include <QListWidget>

// One row a source line, its number in a margin, in a monospace font; the current line is the
// current row, kept in view.
class CodeView : public QListWidget {
    Q_OBJECT

public:
    explicit CodeView(QWidget* parent = nullptr);

    // The rows of a listing (which may be empty), none of them current.
    void setListing(const CodeListing& listing);
    // Lights the row of a source line; none for a line that no row has.
    void setCurrentLine(int line);
    int currentLine() const { return line_; }
    // The source line of each row, 0 for a row between two routines.
    const std::vector<int>& lines() const { return lines_; }

protected:
    // The current row stays in view as the view is laid out and resized.
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<int> lines_;
    int line_ = 0;
};
