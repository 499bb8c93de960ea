// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The inspector's call stack: one row per open call, outermost first, the innermost marked.
#pragma once

#include <QStringList>
#include <QTreeWidget>

#include <vector>

// A flat list of rows under a header; each row's cells are texts. The innermost (last) row is
// marked and current, so that the arrow keys move from it.
class StackView : public QTreeWidget {
    Q_OBJECT

public:
    explicit StackView(QWidget* parent = nullptr);

    // Changes only what differs from the rows shown.
    void setRows(const QStringList& header, const std::vector<QStringList>& rows);
    const std::vector<QStringList>& rows() const { return rows_; }

private:
    QStringList header_;
    std::vector<QStringList> rows_;
};
