// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The main window.
#include "window/form1.h"

#include "dispatch/dispatch.h"
#include "moire/moire.h"
#include "pixels/mirrorsteps.h"
#include "player/controls.h"
#include "raster/rastercanvas.h"
#include "window/helpdialog.h"
#include "window/highlightoverlay.h"
#include "window/learnerpanel.h"
#include "window/learnerwindow.h"
#include "window/penoverlay.h"
#include "window/picturebox.h"
#include "window/presentationview.h"
#include "window/showing.h"
#include "window/twips.h"

#include <QAccessibleWidget>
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
#include <array>

namespace {

// The controls keep the places and sizes that the window was laid out with, in twips, whatever
// the desktop's font: their texts are drawn at the size that layout was made for, 12 pixels
// (9 points at 96 dots per inch), in the desktop's own family. A desktop's larger font (KDE's
// 10 points, GNOME's 11) would cut them off; a denser screen scales them with everything else.
constexpr int kTextPixels = 12;

// The option buttons in tab order, which the arrow keys follow as well.
constexpr std::array<int, kStyleCount> kStyleTabOrder = StylesInTabOrder();

QRect buttonGeometry(const Style& style) {
    const TwipsRect& r = style.button;
    return twipsRect(r.left, r.top, r.width, r.height);
}

// Screen readers are told that the window is a frame, a main window of its own, where Qt's own
// interface for a plain widget says only that it fills space.
QAccessibleInterface* accessibleFrame(const QString& className, QObject* object) {
    if (className == QLatin1String(Form1::staticMetaObject.className()) && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

void installAccessibleFrame() {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFrame);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

Form1::Form1(Player::Mode mode, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      picture_((installAccessibleFrame(), new PictureBox(this))), frame_(new QGroupBox(this)),
      styles_(new QButtonGroup(this)), command_(new QPushButton(this)), player_(picture_->canvas()),
      showing_(new Showing(player_, picture_, this)), learner_(new LearnerPanel(player_, this)),
      pen_(new PenOverlay(picture_)), learnerWindow_(new LearnerWindow(player_, this)),
      highlight_(new HighlightOverlay(picture_)) {
    player_.setPicture(&picture_->canvas());
    setObjectName("Form1");
    setWindowTitle(tr("分形图形演示"));
    QFont textFont;
    textFont.setPixelSize(kTextPixels);
    setFont(textFont);
    setFixedSize(twipsRect(0, 0, kWidthTwips, kHeightTwips).size());

    picture_->move(0, 0);

    frame_->setObjectName("Frame1");
    frame_->setTitle(tr("选择式样："));
    frame_->setGeometry(
        twipsRect(form::kFrameLeft, form::kFrameTop, form::kFrameWidth, StyleFrameHeightTwips()));
    for (int i = 0; i < kStyleCount; ++i) {
        const Style& style = kStyles[i];
        QRadioButton* button =
            new QRadioButton(QCoreApplication::translate("Style", style.text), frame_);
        button->setObjectName(QStringLiteral("optStyle%1").arg(i));
        button->setGeometry(buttonGeometry(style));
        button->setAccessibleDescription(QCoreApplication::translate("Style", style.description));
        styles_->addButton(button, i);
        button->installEventFilter(this);
        optStyle_[i] = button;
    }
    optStyle_[0]->setChecked(true);

    command_->setObjectName("Command1");
    command_->setText(tr("莫尔图案"));
    command_->setGeometry(twipsRect(form::kCommandLeft, form::kCommandTop, form::kCommandWidth,
                                    form::kCommandHeight));
    command_->setAccessibleDescription(
        tr("在图片框上画莫尔图案：两组彩色直线，再画 30 遍彩色圆环；画的时候窗口照常响应"));
    frame_->setAccessibleName(frame_->title());
    frame_->setAccessibleDescription(tr("选择按下图片框时画的图形"));

    // Tab order of the focusable controls; the frame and the label take no focus.
    QWidget* previous = picture_;
    for (const int index : kStyleTabOrder) {
        setTabOrder(previous, optStyle_[index]);
        previous = optStyle_[index];
    }
    setTabOrder(previous, command_);
    previous = command_;
    for (QWidget* control : learner_->tabOrder()) {
        setTabOrder(previous, control);
        previous = control;
    }

    // A new style leaves a scrubbed moment first: the picture is the figure's as it stands.
    connect(styles_, &QButtonGroup::idClicked, this, [this](int index) {
        player_.leaveScrub();
        OptStyleClick(state_, index);
        player_.stopPointing();
    });
    // A screen reader's toggle action checks a button without clicking it.
    connect(styles_, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked) {
            player_.leaveScrub();
            OptStyleClick(state_, index);
            player_.stopPointing();
        }
    });
    connect(picture_, &PictureBox::pressed, this, &Form1::onPress);
    connect(command_, &QPushButton::clicked, this, &Form1::onMoire);
    connect(learner_, &LearnerPanel::replayRequested, this, &Form1::replay);
    connect(learner_, &LearnerPanel::helpRequested, this, &Form1::showHelp);
    connect(learner_, &LearnerPanel::learnerWindowRequested, this, &Form1::showLearnerWindow);
    connect(picture_, &PictureBox::densityChanging, this, [this] { player_.leaveScrub(); });
    // The pen follows the figure as the panel does, at most once a frame, and so does the call
    // lit by pointing, under the pen, and the learner's window while it is shown.
    highlight_->stackUnder(pen_);
    connect(learner_, &LearnerPanel::refreshed, this, [this] {
        pen_->follow(player_.pen());
        highlight_->follow(player_.pointedOverlay(), player_.pointedRevision());
        if (learnerWindow_->isVisible()) {
            learnerWindow_->refresh();
        }
    });
    connect(picture_, &PictureBox::pointerMoved, this, [this](QPoint pixel, QSize size) {
        player_.pointAt(pixel.x(), pixel.y(), size.width(), size.height());
    });
    connect(picture_, &PictureBox::pointerLeft, this, [this] { player_.stopPointing(); });
    connect(learnerWindow_, &LearnerWindow::callChosen, this, [this](std::size_t call) {
        const QSize size = picture_->canvas().image().size();
        player_.lightCall(call, size.width(), size.height());
    });
    connect(learnerWindow_, &LearnerWindow::presentRequested, this, &Form1::togglePresenting);

    // Teachers paste the picture into slides; nothing is written to disk.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &Form1::copyPicture);
    auto* switchMode =
        new QShortcut(QKeySequence(QString::fromLatin1(TextOf(Control::Instant).keys[0])), this);
    connect(switchMode, &QShortcut::activated, this, &Form1::toggleShowingMode);
    for (const char* key : TextOf(Control::Present).keys) {
        auto* present = new QShortcut(QKeySequence(QString::fromLatin1(key)), this);
        connect(present, &QShortcut::activated, this, &Form1::togglePresenting);
    }

    showing_->setMode(mode);
    FormLoad(state_);
}

// Each handler that draws ends with a repaint of the box, which inside a paced run waits for
// the run's next frame, so that a press shows its clear with its first operations.
void Form1::onPress(float x, float y) {
    player_.press(state_, random_, x, y);
    player_.repaintSoon();
}

// A run on the box's canvas takes the pixel canvas's own steps, with the pump's quiet calls in
// registers: without them nine million pixels would cost several times as much.
static_assert(moire_detail::HasMirrorSteps<RasterCanvas>);
static_assert(moire_detail::HasQuietSteps<MirrorSteps>);

// A run on the box that goes on after the click returns is repainted at its end, which is the
// end of the click's drawing; repainting the whole box in the middle of it would only cost the
// run its time.
void Form1::onMoire() {
    const int depth = player_.runDepth();
    player_.moire(state_, picture_->canvas());
    if (player_.runDepth() > depth && !player_.presentsByFrames()) {
        return;
    }
    player_.repaintSoon();
}

void Form1::replay() {
    player_.replay();
    player_.repaintSoon();
}

void Form1::showHelp() {
    // Not modal: the window goes on answering, and a run goes on, while the help is open.
    if (!help_) {
        help_ = new HelpDialog(QStringLiteral(FRACTAL_VERSION), this);
    }
    help_->show();
    help_->raise();
}

void Form1::showLearnerWindow() {
    if (player_.stopped()) {
        return;
    }
    // Shown beside the main window, which keeps the keyboard: its keys go on working.
    learnerWindow_->show();
    learnerWindow_->raise();
}

bool Form1::presenting() const {
    return presentation_ != nullptr && presentation_->isVisible();
}

void Form1::setPresenting(bool on) {
    if (on == presenting()) {
        return;
    }
    if (!on) {
        presentation_->hide();
        raise();
        activateWindow();
        return;
    }
    if (state_.Closing == -1 || player_.stopped()) {
        return;
    }
    if (!presentation_) {
        presentation_ = new PresentationView(picture_, player_, this);
        connect(presentation_, &PresentationView::requested, this, &Form1::act);
        connect(learner_, &LearnerPanel::refreshed, presentation_, &PresentationView::refresh);
    }
    presentation_->present(screen());
}

void Form1::act(Control control) {
    switch (control) {
    case Control::Pause:
        player_.togglePause();
        break;
    case Control::StepStroke:
        player_.stepStroke();
        break;
    case Control::StepUnit:
        player_.stepUnit();
        break;
    case Control::StepOut:
        player_.stepOut();
        break;
    case Control::Replay:
        replay();
        break;
    case Control::Slower:
        player_.slower();
        break;
    case Control::Faster:
        player_.faster();
        break;
    case Control::Instant:
        toggleShowingMode();
        break;
    case Control::Copy:
        copyPicture();
        break;
    case Control::Help:
        showHelp();
        break;
    case Control::Present:
        // From inside the view every way of asking leaves it.
        setPresenting(false);
        break;
    case Control::Learner:
        showLearnerWindow();
        break;
    case Control::Timeline:
        break;
    case Control::Speed:
        break;
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Qt's own arrow keys go to the nearest button on the screen; a dialog's follow the
        // tab order, wrapping round, and select the button they reach.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int step = (key == Qt::Key_Down || key == Qt::Key_Right) ? 1
                         : (key == Qt::Key_Up || key == Qt::Key_Left)  ? -1
                                                                       : 0;
        for (int i = 0; step != 0 && i < kStyleCount; ++i) {
            if (watched == optStyle_[i]) {
                stepStyle(i, step);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::stepStyle(int from, int step) {
    const int place = kStyles[from].tabPlace;
    QRadioButton* next = optStyle_[kStyleTabOrder[(place + step + kStyleCount) % kStyleCount]];
    next->setFocus(Qt::OtherFocusReason);
    next->click();
}

void Form1::copyPicture() {
    player_.finish();
    QGuiApplication::clipboard()->setImage(picture_->canvas().image().copy());
}

void Form1::toggleShowingMode() {
    player_.toggleInstant();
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
    if (presentation_) {
        presentation_->hide();
    }
    FormQueryUnload(state_);
    player_.stop();
    learnerWindow_->close();
    event->accept();
}
