// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The inspector's call stack.
#include "window/stackview.h"

#include <QHeaderView>

StackView::StackView(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    // Scrolled by whole rows, a stack that lost a row while scrolled left a row's strip of
    // white under the view on X11, over the title below it; by pixels it does not.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void StackView::setRows(const QStringList& header, const std::vector<QStringList>& rows) {
    if (header != header_) {
        header_ = header;
        setColumnCount(int(header.size()));
        setHeaderLabels(header);
    }
    if (rows == rows_) {
        return;
    }
    while (topLevelItemCount() > int(rows.size())) {
        delete takeTopLevelItem(topLevelItemCount() - 1);
    }
    while (topLevelItemCount() < int(rows.size())) {
        addTopLevelItem(new QTreeWidgetItem);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QTreeWidgetItem* item = topLevelItem(int(r));
        const bool innermost = r + 1 == rows.size();
        for (int c = 0; c < columnCount(); ++c) {
            const QString cell = c < rows[r].size() ? rows[r][c] : QString();
            if (item->text(c) != cell) {
                item->setText(c, cell);
            }
            QFont font = item->font(c);
            if (font.bold() != innermost) {
                font.setBold(innermost);
                item->setFont(c, font);
            }
        }
    }
    rows_ = rows;
    if (!rows.empty()) {
        setCurrentItem(topLevelItem(int(rows.size()) - 1));
    }
}
