// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The help dialog.
#include "window/helpdialog.h"

#include "core/catalogue.h"
#include "player/controls.h"
#include "player/figurehelp.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The columns wrap at these widths in pixels, so that the help fits a screen of 800 x 600 and
// never needs to scroll.
constexpr int kKeysWidth = 300;
constexpr int kFiguresWidth = 420;
// With this gap the columns take 300 + 24 + 420 = 744 pixels, which leaves 56 of an 800-pixel
// screen for the layout's margins and the window's frame.
constexpr int kColumnGap = 24;

// Plain text keeps Qt from reading markup into the help's characters, and the mouse can select the
// text for copying.
QLabel* column(const std::string& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

HelpDialog::HelpDialog(const QString& version, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(QCoreApplication::translate("Controls", TextOf(Control::Help).name));
    setWindowModality(Qt::NonModal);

    keys_ = column(LearnerHelp() + "\n" + Catalogue::translate("Controls", kVersionText),
                   "HelpKeys", this);
    // The version is joined on after the label exists because it comes as a QString, while the
    // rest is built as a std::string.
    keys_->setText(keys_->text() + version);
    keys_->setWordWrap(true);
    // Wrapped text has no height of its own until its width is settled; the fixed width settles
    // it.
    keys_->setFixedWidth(kKeysWidth);
    figures_ = column(FigureHelp(), "HelpFigures", this);
    figures_->setWordWrap(true);
    figures_->setFixedWidth(kFiguresWidth);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(kColumnGap);
    columns->addWidget(keys_);
    columns->addWidget(figures_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)
        ->setText(QCoreApplication::translate("Controls", kHelpCloseText));
    // The Close button has the reject role, so a click on it arrives as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    // The dialog keeps to its layout's size hint, so it follows the wrapped labels and the user
    // can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString HelpDialog::keysText() const {
    return keys_->text();
}

QString HelpDialog::figuresText() const {
    return figures_->text();
}
