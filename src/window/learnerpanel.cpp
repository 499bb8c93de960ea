// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The learner's controls and the progress line.
#include "window/learnerpanel.h"

#include "player/speeds.h"
#include "window/stepslideraccessible.h"
#include "window/twips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

using namespace panel;

// A text of the controls' table, translated.
QString text(const char* utf8) {
    // "Controls" is the context that the catalogue's entries are looked up under; without an entry
    // Qt hands the source text back.
    return QCoreApplication::translate("Controls", utf8);
}

// The argument's type decides between the two overloads: a const char* is translated, while a
// std::string, such as a tip, is converted as it stands.
QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

void setTextIfChanged(QLabel* label, const QString& value) {
    if (label->text() != value) {
        label->setText(value);
    }
}

// Each change of an accessible name reaches the assistive tools as an event of its own.
void setNameIfChanged(QWidget* widget, const QString& name) {
    if (widget->accessibleName() != name) {
        widget->setAccessibleName(name);
    }
}

// The panel's one slider, the speed, is read by its speeds' names. It is known by its parent,
// which it has from the start, so that no interface of Qt's own is made for it first.
QAccessibleInterface* accessibleSpeed(const QString& className, QObject* object) {
    // Factories are asked about other objects too, so both the class and the parent have to match.
    // Null leaves the object to the other factories.
    if (className == QLatin1String(QSlider::staticMetaObject.className()) &&
        qobject_cast<LearnerPanel*>(object->parent()) != nullptr) {
        // The names are translated when the interface is made, in the order of the speed steps, so
        // that a slider value is also the index of its name.
        QStringList names;
        for (const SpeedStep& step : kSpeedSteps) {
            names << QCoreApplication::translate("Speeds", step.text);
        }
        return new StepSliderAccessible(static_cast<QSlider*>(object), names);
    }
    return nullptr;
}

void installAccessibleSpeed() {
    // The static's initialiser runs once, with the first panel, however many panels are made
    // later.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleSpeed);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// The player is held by reference and has to outlive the panel. The comma expression for speed_
// registers the accessibility factory before the slider exists. The five buttons are made only in
// the body, so nothing may call refresh() before they are there.
LearnerPanel::LearnerPanel(Player& player, QWidget* parent)
    : QWidget(parent), player_(player), status_(new QLabel(this)),
      speed_((installAccessibleSpeed(), new QSlider(this))), progress_(new QLabel(this)),
      statusTold_([this] { return player_.now(); }),
      progressTold_([this] { return player_.now(); }), toldLater_(new QTimer(this)) {
    setObjectName("LearnerPanel");
    // Single shot, because tellAssistiveTools() works out each next wait itself and starts the
    // timer again if a text is still held.
    toldLater_->setSingleShot(true);
    connect(toldLater_, &QTimer::timeout, this, &LearnerPanel::tellAssistiveTools);
    setGeometry(twipsRect(kLeftTwips, kTopTwips, kWidthTwips, kHeightTwips));

    status_->setObjectName("Status");
    status_->setGeometry(twipsRect(kInset, kStatusTop, kFullWidth, kLineHeight));
    status_->setToolTip(text(TipOf(Control::Help)));

    const ControlText& speed = TextOf(Control::Speed);
    speed_->setObjectName("Speed");
    speed_->setOrientation(Qt::Horizontal);
    // The slider's value is the index of a speed step, so it goes to the player and comes back
    // from it without conversion.
    speed_->setRange(0, kSpeedStepCount - 1);
    speed_->setPageStep(1);
    speed_->setTickPosition(QSlider::TicksBelow);
    speed_->setTickInterval(1);
    speed_->setGeometry(twipsRect(kInset, kSpeedTop, kFullWidth, kSpeedHeight));
    speed_->setToolTip(text(TipOf(Control::Speed)));
    speed_->setAccessibleName(text(speed.name));
    speed_->setAccessibleDescription(text(TipOf(Control::Speed)));
    // The filter sees the mouse press before the slider does, which lets eventFilter() replace the
    // style's answer to it.
    speed_->installEventFilter(this);
    connect(speed_, &QSlider::valueChanged, this, [this](int step) {
        // A step that the player already has is not handed back to it, which keeps the slider and
        // the player from answering each other.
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
    learnerWindow_ = addButton(Control::Learner, "OpenLearnerWindow", kInset, kThirdRow);
    // addButton() gives the width of half a row; this one has its row to itself. resize() leaves
    // the corner where it was.
    learnerWindow_->resize(twipsRect(kInset, kThirdRow, kFullWidth, kButtonHeight).size());
    connect(learnerWindow_, &QPushButton::clicked, this, &LearnerPanel::learnerWindowRequested);

    progress_->setObjectName("Progress");
    progress_->setGeometry(twipsRect(kInset, kProgressTop, kFullWidth, kProgressHeight));
    progress_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    addShortcut(Control::Pause, [this] { player_.togglePause(); });
    addShortcut(Control::StepStroke, [this] { player_.stepStroke(); });
    addShortcut(Control::StepUnit, [this] { player_.stepUnit(); });
    // Step out has a key here, and its button in the learner's window.
    addShortcut(Control::StepOut, [this] { player_.stepOut(); });
    addShortcut(Control::Learner, [this] { emit learnerWindowRequested(); });
    addShortcut(Control::Replay, [this] { emit replayRequested(); });
    addShortcut(Control::Slower, [this] { player_.slower(); });
    addShortcut(Control::Faster, [this] { player_.faster(); });
    addShortcut(Control::Help, [this] { emit helpRequested(); });

    // From here on the player can call refresh() by itself, so this comes after every control has
    // been made. The call below shows the first state without waiting for a change.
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
    // A control can have several keys, each with a shortcut of its own; the empty places in the
    // table are null.
    for (const char* key : TextOf(control).keys) {
        if (key != nullptr) {
            // The shortcut belongs to the top-level window, so the key works wherever the focus is
            // in it. window() is asked during construction, so the panel needs its real parent
            // from the start. The connection ends with the panel.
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
        // The slider's own way of filling this option is protected, so the parts that decide where
        // the handle lies are copied by hand.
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
        // A press on the handle itself falls through to the slider, which starts its usual drag.
        if (x < handle.left() || x > handle.right()) {
            // Half the handle's width is taken off so that its middle lands under the pointer, and
            // the span is the width that the handle can travel. With a slider 200 wide, a handle
            // of 20 and steps 0 to 6, a press at 100 is position 90 of 180, which is step 3. A
            // press beyond either end gives the first or the last step.
            speed_->setValue(QStyle::sliderValueFromPosition(speed_->minimum(), speed_->maximum(),
                                                             x - handle.width() / 2,
                                                             speed_->width() - handle.width()));
            // The press is used up here; passed on, it would make the slider move a second time.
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
    case Control::Learner:
        return learnerWindow_;
    // Controls without a button on this panel, such as Help or the speed, give null, so a caller
    // has to check.
    default:
        return nullptr;
    }
}

QList<QWidget*> LearnerPanel::tabOrder() const {
    return {speed_, pause_, replay_, stepStroke_, stepUnit_, learnerWindow_};
}

void LearnerPanel::refresh() {
    const Player::Controls c = player_.controls();
    const std::string status = player_.statusText();
    const std::string progress = player_.progressText();
    // Until the panel is shown nobody hears it: its names follow its texts at once.
    if (!isVisible()) {
        statusTold_ = Announcement([this] { return player_.now(); });
        progressTold_ = Announcement([this] { return player_.now(); });
    }
    // The names first: a label without one would tell every change of its text itself.
    statusTold_.update(status);
    progressTold_.update(progress);
    tellAssistiveTools();
    setTextIfChanged(status_, QString::fromStdString(status));
    setTextIfChanged(progress_, QString::fromStdString(progress));
    if (speed_->value() != c.speedStep) {
        // The player already has this step. With the signals blocked, showing it does not come
        // back through valueChanged.
        const QSignalBlocker quiet(speed_);
        speed_->setValue(c.speedStep);
    }
    // The button names what a press will do: the resume text while paused, otherwise the table's
    // text for pause.
    const QString pauseText = text(c.paused ? kResumeText : TextOf(Control::Pause).text);
    if (pause_->text() != pauseText) {
        pause_->setText(pauseText);
    }
    // A control is called what it shows.
    setNameIfChanged(pause_, pauseText);
    pause_->setEnabled(c.pause);
    stepStroke_->setEnabled(c.step);
    stepUnit_->setEnabled(c.step);
    replay_->setEnabled(c.replay);
    // Sent last, so that whoever follows the panel finds its texts and buttons already up to date.
    emit refreshed();
}

// Called by refresh() after new texts, and by the timer when a held text falls due.
void LearnerPanel::tellAssistiveTools() {
    statusTold_.poll();
    progressTold_.poll();
    setNameIfChanged(status_, QString::fromStdString(statusTold_.told()));
    // An empty line is called by what it is for.
    const QString progress = QString::fromStdString(progressTold_.told());
    setNameIfChanged(progress_, progress.isEmpty() ? text(kProgressName) : progress);
    // One timer serves both lines, so it waits for the earlier of the two. The greatest time point
    // means that neither holds a text back, and a wait left from before is then stopped.
    const PlayerClock::time_point due = std::min(statusTold_.due(), progressTold_.due());
    if (due == PlayerClock::time_point::max()) {
        toldLater_->stop();
        return;
    }
    // Rounded up, because a wait cut short would wake before the text is due and find nothing to
    // tell. With 0.4 ms left it waits 1 ms, not 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - player_.now());
    // A due time already past becomes a wait of 0, and none is longer than one interval. Starting
    // a running timer replaces its wait, so there is one pending wake at most.
    toldLater_->start(
        std::clamp(wait, std::chrono::milliseconds(0),
                   std::chrono::duration_cast<std::chrono::milliseconds>(Announcement::kInterval)));
}
