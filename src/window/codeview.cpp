// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The inspector's code view.
#include "window/codeview.h"

#include <QFontDatabase>

#include <algorithm>

namespace {

// The margin holds line numbers of up to this many digits.
constexpr int kNumberDigits = 4;

} // namespace

CodeView::CodeView(QWidget* parent) : QListWidget(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void CodeView::setListing(const CodeListing& listing) {
    clear();
    lines_.clear();
    // Forgetting the old line keeps setCurrentLine from returning early when the same number is
    // asked for in the new listing.
    line_ = 0;
    for (const CodeListing::Row& row : listing.rows()) {
        const QString number = row.line > 0 ? QString::number(row.line) : QString();
        addItem(
            QStringLiteral("%1  %2").arg(number, kNumberDigits).arg(QString::fromUtf8(row.text)));
        lines_.push_back(row.line);
    }
}

void CodeView::setCurrentLine(int line) {
    if (line == line_) {
        return;
    }
    line_ = line;
    // Rows between routines are stored as 0, so a line of 0 must not be searched for: it would
    // match the first of them.
    const auto at = line > 0 ? std::find(lines_.begin(), lines_.end(), line) : lines_.end();
    if (at == lines_.end()) {
        setCurrentRow(-1);
        return;
    }
    const int row = int(at - lines_.begin());
    setCurrentRow(row);
    scrollToItem(item(row));
}

void CodeView::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    if (QListWidgetItem* current = currentItem()) {
        scrollToItem(current);
    }
}
