// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The main window.
#include "window/form1.h"

#include "dispatch/dispatch.h"
#include "window/picturebox.h"
#include "window/showing.h"
#include "window/twips.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <iterator>

namespace {

struct StyleButton {
    const char* text;
    QRect geometry;
    const char* description;
};

const StyleButton kStyleButtons[Form1::kStyles] = {
    {"\"C\"图形", twipsRect(300, 360, 975, 315), "C 曲线：在固定位置画 101 遍，一遍比一遍细"},
    {"树叶", twipsRect(300, 780, 795, 315), "树叶：从按下的位置向上长出的绿色树叶"},
    {"灌木丛", twipsRect(300, 1200, 915, 315), "灌木丛：随机位置的六丛灌木"},
    {"高大的树", twipsRect(300, 1620, 1035, 315), "高大的树：按下的位置及其左上方的两棵树"},
    {"雪花", twipsRect(300, 2040, 795, 315), "雪花：每按一次转 15 度、颜色循环变化的雪花"},
};

// The controls keep the places and sizes that the window was laid out with, in twips, whatever
// the desktop's font: their texts are drawn at the size that layout was made for, 12 pixels
// (9 points at 96 dots per inch), in the desktop's own family. A desktop's larger font (KDE's
// 10 points, GNOME's 11) would cut them off; a denser screen scales them with everything else.
constexpr int kTextPixels = 12;

// The option buttons in tab order, which the arrow keys follow as well.
constexpr int kStyleTabOrder[Form1::kStyles] = {0, 1, 2, 4, 3};

} // namespace

Form1::Form1(Showing::Mode mode, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      picture_(new PictureBox(this)), frame_(new QGroupBox(this)), styles_(new QButtonGroup(this)),
      command_(new QPushButton(this)), showing_(new Showing(picture_, this)) {
    setObjectName("Form1");
    setWindowTitle(QStringLiteral("分形图形演示"));
    QFont textFont;
    textFont.setPixelSize(kTextPixels);
    setFont(textFont);
    setFixedSize(twipsRect(0, 0, kWidthTwips, kHeightTwips).size());

    picture_->move(0, 0);

    frame_->setObjectName("Frame1");
    frame_->setTitle(QStringLiteral("选择式样："));
    frame_->setGeometry(twipsRect(8520, 60, 1575, 2655));
    for (int i = 0; i < kStyles; ++i) {
        QRadioButton* button = new QRadioButton(QString::fromUtf8(kStyleButtons[i].text), frame_);
        button->setObjectName(QStringLiteral("optStyle%1").arg(i));
        button->setGeometry(kStyleButtons[i].geometry);
        button->setAccessibleDescription(QString::fromUtf8(kStyleButtons[i].description));
        styles_->addButton(button, i);
        button->installEventFilter(this);
        optStyle_[i] = button;
    }
    optStyle_[0]->setChecked(true);

    command_->setObjectName("Command1");
    command_->setText(QStringLiteral("莫尔图案"));
    command_->setGeometry(twipsRect(8760, 3480, 1035, 375));
    command_->setAccessibleDescription(QStringLiteral(
        "在图片框上画莫尔图案：两组彩色直线，再画 30 遍彩色圆环；画的时候窗口照常响应"));
    frame_->setAccessibleName(frame_->title());
    frame_->setAccessibleDescription(QStringLiteral("选择按下图片框时画的图形"));

    // Tab order of the focusable controls; the frame and the label take no focus.
    QWidget* previous = picture_;
    for (const int index : kStyleTabOrder) {
        setTabOrder(previous, optStyle_[index]);
        previous = optStyle_[index];
    }
    setTabOrder(previous, command_);

    connect(styles_, &QButtonGroup::idClicked, this,
            [this](int index) { OptStyleClick(state_, index); });
    connect(picture_, &PictureBox::pressed, this, &Form1::onPress);
    connect(command_, &QPushButton::clicked, this, &Form1::onMoire);

    // Teachers paste the picture into slides; nothing is written to disk.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &Form1::copyPicture);
    auto* switchMode = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), this);
    connect(switchMode, &QShortcut::activated, this, &Form1::toggleShowingMode);

    showing_->setMode(mode);
    FormLoad(state_);
}

void Form1::onPress(float x, float y) {
    showing_->finish();
    Picture1MouseDown(state_, showing_->canvas(), random_, x, y);
    showing_->start(Showing::kFigureOperationsPerSecond);
    picture_->update();
}

void Form1::onMoire() {
    showing_->finish();
    if (showing_->mode() == Showing::Mode::Watching) {
        Command1Click(state_, showing_->queue());
    } else {
        Command1Click(state_, picture_->canvas());
    }
    picture_->update();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Qt's own arrow keys go to the nearest button on the screen; a dialog's follow the
        // tab order, wrapping round, and select the button they reach.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int step = (key == Qt::Key_Down || key == Qt::Key_Right) ? 1
                         : (key == Qt::Key_Up || key == Qt::Key_Left)  ? -1
                                                                       : 0;
        for (int i = 0; step != 0 && i < kStyles; ++i) {
            if (watched == optStyle_[i]) {
                stepStyle(i, step);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::stepStyle(int from, int step) {
    const int* const order = std::begin(kStyleTabOrder);
    const int place = int(std::find(order, std::end(kStyleTabOrder), from) - order);
    QRadioButton* next = optStyle_[order[(place + step + kStyles) % kStyles]];
    next->setFocus(Qt::OtherFocusReason);
    next->click();
}

void Form1::copyPicture() {
    showing_->finish();
    QGuiApplication::clipboard()->setImage(picture_->canvas().image().copy());
}

void Form1::toggleShowingMode() {
    showing_->setMode(showing_->mode() == Showing::Mode::Watching ? Showing::Mode::Instant
                                                                  : Showing::Mode::Watching);
}

void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The window has no maximise button, but Qt's own decoration on Wayland always draws one,
    // and a window manager may maximise by a shortcut: the window stays at its fixed size
    // and says so, instead of showing a maximised state that it cannot fill.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized)) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
    }
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!centred_) {
        centred_ = true;
        if (const QScreen* s = screen()) {
            move(placement(frameGeometry().size(), s->availableGeometry()));
        }
    }
}

QPoint Form1::placement(const QSize& frame, const QRect& available) {
    if (frame.width() > available.width() || frame.height() > available.height()) {
        return available.topLeft();
    }
    return available.topLeft() + QPoint((available.width() - frame.width()) / 2,
                                        (available.height() - frame.height()) / 2);
}

void Form1::closeEvent(QCloseEvent* event) {
    FormQueryUnload(state_);
    showing_->stop();
    event->accept();
}
