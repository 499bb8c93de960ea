// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The learner's controls and the progress line.
#include "window/learnerpanel.h"

#include "player/speeds.h"
#include "window/twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

using namespace panel;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

void setTextIfChanged(QLabel* label, const QString& value) {
    if (label->text() != value) {
        label->setText(value);
    }
}

} // namespace

LearnerPanel::LearnerPanel(Player& player, QWidget* parent)
    : QWidget(parent), player_(player), status_(new QLabel(this)), speed_(new QSlider(this)),
      progress_(new QLabel(this)) {
    setObjectName("LearnerPanel");
    setGeometry(twipsRect(kLeftTwips, kTopTwips, kWidthTwips, kHeightTwips));

    status_->setObjectName("Status");
    status_->setGeometry(twipsRect(kInset, kStatusTop, kFullWidth, kLineHeight));
    status_->setToolTip(text(TipOf(Control::Help)));

    const ControlText& speed = TextOf(Control::Speed);
    speed_->setObjectName("Speed");
    speed_->setOrientation(Qt::Horizontal);
    speed_->setRange(0, kSpeedStepCount - 1);
    speed_->setPageStep(1);
    speed_->setTickPosition(QSlider::TicksBelow);
    speed_->setTickInterval(1);
    speed_->setGeometry(twipsRect(kInset, kSpeedTop, kFullWidth, kSpeedHeight));
    speed_->setToolTip(text(TipOf(Control::Speed)));
    speed_->setAccessibleName(text(speed.name));
    speed_->setAccessibleDescription(text(TipOf(Control::Speed)));
    speed_->installEventFilter(this);
    connect(speed_, &QSlider::valueChanged, this, [this](int step) {
        if (step != player_.speedStep()) {
            player_.setSpeedStep(step);
        }
    });

    pause_ = addButton(Control::Pause, "Pause", kInset, kFirstRow);
    replay_ = addButton(Control::Replay, "Replay", kSecondColumn, kFirstRow);
    stepStroke_ = addButton(Control::StepStroke, "StepStroke", kInset, kSecondRow);
    stepUnit_ = addButton(Control::StepUnit, "StepUnit", kSecondColumn, kSecondRow);
    connect(pause_, &QPushButton::clicked, this, [this] { player_.togglePause(); });
    connect(stepStroke_, &QPushButton::clicked, this, [this] { player_.stepStroke(); });
    connect(stepUnit_, &QPushButton::clicked, this, [this] { player_.stepUnit(); });
    connect(replay_, &QPushButton::clicked, this, &LearnerPanel::replayRequested);

    progress_->setObjectName("Progress");
    progress_->setGeometry(twipsRect(kInset, kProgressTop, kFullWidth, kProgressHeight));
    progress_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    progress_->setAccessibleName(text(kProgressName));

    addShortcut(Control::Pause, [this] { player_.togglePause(); });
    addShortcut(Control::StepStroke, [this] { player_.stepStroke(); });
    addShortcut(Control::StepUnit, [this] { player_.stepUnit(); });
    addShortcut(Control::Replay, [this] { emit replayRequested(); });
    addShortcut(Control::Slower, [this] { player_.slower(); });
    addShortcut(Control::Faster, [this] { player_.faster(); });
    addShortcut(Control::Help, [this] { emit helpRequested(); });

    player_.setChanged([this] { refresh(); });
    refresh();
}

QPushButton* LearnerPanel::addButton(Control control, const char* objectName, int left, int top) {
    const ControlText& c = TextOf(control);
    auto* button = new QPushButton(text(c.text), this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setGeometry(twipsRect(left, top, kButtonWidth, kButtonHeight));
    button->setToolTip(text(TipOf(c.control)));
    button->setAccessibleName(text(c.name));
    button->setAccessibleDescription(text(TipOf(c.control)));
    return button;
}

void LearnerPanel::addShortcut(Control control, const std::function<void()>& action) {
    for (const char* key : TextOf(control).keys) {
        if (key != nullptr) {
            auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), window());
            connect(shortcut, &QShortcut::activated, this, action);
        }
    }
}

bool LearnerPanel::eventFilter(QObject* watched, QEvent* event) {
    // A click on the slider's groove goes straight to the speed under the pointer, where the
    // style would only move one step towards it: a learner points at the speed wanted.
    if (watched == speed_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        option.initFrom(speed_);
        option.orientation = speed_->orientation();
        option.minimum = speed_->minimum();
        option.maximum = speed_->maximum();
        option.sliderPosition = speed_->sliderPosition();
        option.tickPosition = speed_->tickPosition();
        const QRect handle = speed_->style()->subControlRect(QStyle::CC_Slider, &option,
                                                             QStyle::SC_SliderHandle, speed_);
        const int x = int(static_cast<QMouseEvent*>(event)->position().x());
        if (x < handle.left() || x > handle.right()) {
            speed_->setValue(QStyle::sliderValueFromPosition(speed_->minimum(), speed_->maximum(),
                                                             x - handle.width() / 2,
                                                             speed_->width() - handle.width()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QPushButton* LearnerPanel::button(Control control) const {
    switch (control) {
    case Control::Pause:
        return pause_;
    case Control::StepStroke:
        return stepStroke_;
    case Control::StepUnit:
        return stepUnit_;
    case Control::Replay:
        return replay_;
    default:
        return nullptr;
    }
}

QList<QWidget*> LearnerPanel::tabOrder() const {
    return {speed_, pause_, replay_, stepStroke_, stepUnit_};
}

void LearnerPanel::refresh() {
    const Player::Controls c = player_.controls();
    setTextIfChanged(status_, QString::fromStdString(player_.statusText()));
    setTextIfChanged(progress_, QString::fromStdString(player_.progressText()));
    if (speed_->value() != c.speedStep) {
        const QSignalBlocker quiet(speed_);
        speed_->setValue(c.speedStep);
    }
    const QString pauseText = text(c.paused ? kResumeText : TextOf(Control::Pause).text);
    if (pause_->text() != pauseText) {
        pause_->setText(pauseText);
    }
    pause_->setEnabled(c.pause);
    stepStroke_->setEnabled(c.step);
    stepUnit_->setEnabled(c.step);
    replay_->setEnabled(c.replay);
}
