// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The learner's window.
#include "window/learnerwindow.h"

#include "player/controls.h"
#include "window/inspectorpanel.h"
#include "window/scrubslider.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// The window's least width, in pixels: the timeline wants room for a figure's many strokes.
constexpr int kLeastWidth = 480;
// A page is the drawing's length divided by this, and at least 1: a length of 100 moves by 5,
// while a length of 15 would give 0 and is raised to 1.
constexpr int kPagesPerDrawing = 20;

// A text of the controls' table, translated.
QString text(const char* utf8) {
    return QCoreApplication::translate("Controls", utf8);
}

// Qt's sliders count in int. A larger value stops at INT_MAX, where a bare cast could turn
// negative.
int sliderValue(std::size_t value) {
    return int(std::min<std::size_t>(value, INT_MAX));
}

} // namespace

// The owner is the parent, so it also deletes this window, while Qt::Window keeps it a window of
// its own. The player is held by reference and has to outlive it. refresh() comes last, because it
// writes to the controls made above.
LearnerWindow::LearnerWindow(Player& player, QWidget* owner)
    : QWidget(owner, Qt::Window), player_(player), column_(new QVBoxLayout(this)),
      stepOut_(new QPushButton(text(TextOf(Control::StepOut).text), this)),
      present_(new QPushButton(text(TextOf(Control::Present).text), this)),
      timeline_(new ScrubSlider(this)), where_(new QLabel(this)),
      inspector_(new InspectorPanel(player, this)) {
    setObjectName(QStringLiteral("LearnerWindow"));
    setWindowTitle(text(kLearnerWindowTitle));
    setAccessibleName(text(kLearnerWindowTitle));
    setMinimumWidth(kLeastWidth);

    const ControlText& out = TextOf(Control::StepOut);
    stepOut_->setObjectName(QStringLiteral("StepOut"));
    stepOut_->setToolTip(QString::fromStdString(TipOf(Control::StepOut)));
    stepOut_->setAccessibleName(text(out.name));
    stepOut_->setAccessibleDescription(QString::fromStdString(TipOf(Control::StepOut)));
    connect(stepOut_, &QPushButton::clicked, this, [this] { player_.stepOut(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(stepOut_);
    const ControlText& present = TextOf(Control::Present);
    present_->setObjectName(QStringLiteral("Present"));
    present_->setToolTip(QString::fromStdString(TipOf(Control::Present)));
    present_->setAccessibleName(text(present.name));
    present_->setAccessibleDescription(QString::fromStdString(TipOf(Control::Present)));
    connect(present_, &QPushButton::clicked, this, &LearnerWindow::presentRequested);
    buttons->addWidget(present_);
    buttons->addStretch();
    column_->addLayout(buttons);

    const ControlText& timeline = TextOf(Control::Timeline);
    timeline_->setObjectName(QStringLiteral("Timeline"));
    timeline_->setToolTip(QString::fromStdString(TipOf(Control::Timeline)));
    timeline_->setAccessibleName(text(timeline.name));
    timeline_->setAccessibleDescription(QString::fromStdString(TipOf(Control::Timeline)));
    connect(timeline_, &QSlider::valueChanged, this, &LearnerWindow::scrubTo);
    // The player takes the step, by call or by stroke, and refresh() then puts the thumb where the
    // player stands.
    connect(timeline_, &ScrubSlider::stepRequested, this, [this](bool call, bool forward) {
        if (call) {
            player_.scrubCall(forward);
        } else {
            player_.scrubStroke(forward);
        }
        refresh();
    });
    column_->addWidget(timeline_);

    where_->setObjectName(QStringLiteral("Where"));
    where_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    where_->setTextFormat(Qt::PlainText);
    column_->addWidget(where_);
    connect(inspector_, &InspectorPanel::callChosen, this, &LearnerWindow::callChosen);
    column_->addWidget(inspector_, 1);

    // Its key here as in the main window.
    auto* stepOutKey = new QShortcut(QKeySequence(QString::fromLatin1(out.keys[0])), this);
    // Only the first key of the table's entry is used here, so step out's key has to stand in that
    // place.
    connect(stepOutKey, &QShortcut::activated, this, [this] { player_.stepOut(); });

    refresh();
}

// Catches up with whatever the player did while the window was hidden.
void LearnerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// Reached when the learner moves the thumb; refresh() blocks the signal for its own moves.
void LearnerWindow::scrubTo(int position) {
    const Player::ScrubPlace place = player_.scrubPlace();
    // Compared in the slider's units, so that a place beyond INT_MAX, which the slider shows at
    // its end, is not taken for a new request.
    if (place.available && sliderValue(place.position) != position) {
        // A negative position would become a huge one as a std::size_t, so it counts as the start.
        player_.scrubTo(std::size_t(std::max(position, 0)));
    }
    // Also runs when nothing was scrubbed, so that a thumb not being dragged returns to the
    // player's place.
    refresh();
}

void LearnerWindow::refresh() {
    const Player::Controls c = player_.controls();
    stepOut_->setEnabled(c.step);
    const Player::ScrubPlace place = player_.scrubPlace();
    timeline_->setEnabled(place.available);
    {
        // Both setRange(), which may push the value into the new range, and setValue() can emit
        // valueChanged. Unblocked, that would reach scrubTo() and move the player merely because
        // its state was being shown. The block ends with this scope.
        const QSignalBlocker quiet(timeline_);
        // The range, page step and ticks are rebuilt only for another drawing or a changed length;
        // on other refreshes just the thumb moves.
        if (place.drawing != drawing_ || place.length != length_) {
            drawing_ = place.drawing;
            length_ = place.length;
            timeline_->setRange(0, sliderValue(place.length));
            // A click on the groove, or Page Up and Down, moves a twentieth of the drawing.
            timeline_->setPageStep(std::max(1, sliderValue(place.length) / kPagesPerDrawing));
            std::vector<int> ticks;
            for (const std::size_t tick : player_.scrubTicks()) {
                // The ticks go through the same conversion as the thumb's value, so the two stay
                // on one scale.
                ticks.push_back(sliderValue(tick));
            }
            timeline_->setTicks(std::move(ticks));
        }
        // While the learner drags it, the thumb is the learner's.
        if (!timeline_->isSliderDown() && timeline_->value() != sliderValue(place.position)) {
            timeline_->setValue(sliderValue(place.position));
        }
    }
    const QString where =
        place.available ? QString::fromStdString(player_.scrubText()) : text(kTimelineNothingText);
    // The accessible name changes together with the text, so a refresh that leaves the place alone
    // tells assistive tools nothing new. An empty text is named by its purpose.
    if (where_->text() != where) {
        where_->setText(where);
        where_->setAccessibleName(where.isEmpty() ? text(kProgressName) : where);
    }
    inspector_->refresh();
}
