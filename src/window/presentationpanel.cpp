// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The presentation view's panel.
#include "window/presentationpanel.h"

#include "player/speeds.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Room between the panel's groups of controls, in logical pixels.
constexpr int kSpacing = 16;
// The buttons' height, in logical pixels, room for their large text.
constexpr int kButtonHeight = 48;

// A text of the controls' table, translated.
QString text(const char* utf8) {
    // Looked up in the "Controls" context; a text without a translation comes back as written.
    return QCoreApplication::translate("Controls", utf8);
}

void setTextIfChanged(QLabel* label, const QString& value) {
    if (label->text() != value) {
        label->setText(value);
    }
}

} // namespace

PresentationPanel::PresentationPanel(Player& player, QWidget* parent)
    : QWidget(parent), player_(player), status_(new QLabel(this)), speed_(new QSlider(this)),
      progress_(new QLabel(this)) {
    setObjectName("PresentationPanel");
    // Set on the panel itself, from which the labels and buttons inherit it, including the buttons
    // made further down.
    QFont large = font();
    large.setPixelSize(kTextPixels);
    setFont(large);

    status_->setObjectName("PresentationStatus");
    status_->setWordWrap(true);

    speed_->setObjectName("PresentationSpeed");
    speed_->setOrientation(Qt::Horizontal);
    // The slider's positions are the speed steps themselves, 0 to kSpeedStepCount - 1, so values
    // pass to and from the player unconverted.
    speed_->setRange(0, kSpeedStepCount - 1);
    // A page move goes to the neighbouring step, where the slider's default would jump ten.
    speed_->setPageStep(1);
    speed_->setTickPosition(QSlider::TicksBelow);
    speed_->setTickInterval(1);
    speed_->setToolTip(QString::fromStdString(TipOf(Control::Speed)));
    speed_->setAccessibleName(text(TextOf(Control::Speed).name));
    connect(speed_, &QSlider::valueChanged, this, [this](int step) {
        // A value the player already holds is not sent back to it.
        if (step != player_.speedStep()) {
            player_.setSpeedStep(step);
        }
    });

    pause_ = addButton(Control::Pause, text(TextOf(Control::Pause).text));
    replay_ = addButton(Control::Replay, text(TextOf(Control::Replay).text));
    stepStroke_ = addButton(Control::StepStroke, text(TextOf(Control::StepStroke).text));
    stepUnit_ = addButton(Control::StepUnit, text(TextOf(Control::StepUnit).text));
    // The same control as the one that requests the presentation, under the text for going back.
    back_ = addButton(Control::Present, text(kPresentBackText));

    progress_->setObjectName("PresentationProgress");
    progress_->setWordWrap(true);
    progress_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(kSpacing / 2);
    buttons->addWidget(pause_, 0, 0);
    buttons->addWidget(replay_, 0, 1);
    buttons->addWidget(stepStroke_, 1, 0);
    buttons->addWidget(stepUnit_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->addWidget(status_);
    layout->addWidget(speed_);
    layout->addLayout(buttons);
    // The only stretch in the column: spare height goes to the progress text, which stays at the
    // top of it, and the back button is kept at the bottom edge.
    layout->addWidget(progress_, 1);
    layout->addWidget(back_);
    // Comes after every button is made, because it sets their texts and enabled states from the
    // player.
    refresh();
}

// Makes a button that carries out nothing itself: a click emits requested() with its control,
// captured by value because the handler outlives this call. The layout places the button
// afterwards.
QPushButton* PresentationPanel::addButton(Control control, const QString& label) {
    auto* button = new QPushButton(label, this);
    button->setMinimumHeight(kButtonHeight);
    button->setToolTip(QString::fromStdString(TipOf(control)));
    button->setAccessibleName(label);
    connect(button, &QPushButton::clicked, this, [this, control] { emit requested(control); });
    return button;
}

// Null for a control without a button here, which includes Speed, shown as a slider; callers have
// to allow for that.
QPushButton* PresentationPanel::button(Control control) const {
    switch (control) {
    case Control::Pause:
        return pause_;
    case Control::Replay:
        return replay_;
    case Control::StepStroke:
        return stepStroke_;
    case Control::StepUnit:
        return stepUnit_;
    case Control::Present:
        return back_;
    default:
        return nullptr;
    }
}

// Brings the widgets in line with the player's present state, touching texts and the slider only
// where they differ. Nothing here changes the player.
void PresentationPanel::refresh() {
    const Player::Controls c = player_.controls();
    setTextIfChanged(status_, QString::fromStdString(player_.statusText()));
    setTextIfChanged(progress_, QString::fromStdString(player_.progressText()));
    if (speed_->value() != c.speedStep) {
        // Holds back valueChanged until the end of this block, so that a step read from the player
        // does not return to it as if the user had moved the slider.
        const QSignalBlocker quiet(speed_);
        speed_->setValue(c.speedStep);
    }
    // One button serves both ways: while paused it offers to resume, otherwise to pause.
    const QString pauseText = text(c.paused ? kResumeText : TextOf(Control::Pause).text);
    if (pause_->text() != pauseText) {
        pause_->setText(pauseText);
        // A control is called what it shows.
        pause_->setAccessibleName(pauseText);
    }
    // Both step buttons follow the single step flag. The back button is left out, so its enabled
    // state does not depend on what the player is doing.
    pause_->setEnabled(c.pause);
    stepStroke_->setEnabled(c.step);
    stepUnit_->setEnabled(c.step);
    replay_->setEnabled(c.replay);
}
