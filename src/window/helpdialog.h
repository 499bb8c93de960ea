// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The help (F1): the mouse and the keys beside what each figure draws and how it recurses, in
// the player's own words. Not modal: the window goes on answering while it is open.
#pragma once

#include <QDialog>

class QLabel;

class HelpDialog : public QDialog {
    Q_OBJECT

public:
    HelpDialog(const QString& version, QWidget* parent);

    // The two columns as they show: the keys with the version line, and the figures.
    QString keysText() const;
    QString figuresText() const;

private:
    QLabel* keys_;
    QLabel* figures_;
};
