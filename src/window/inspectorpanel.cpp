// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The inspector in the learner's window.
#include "window/inspectorpanel.h"

#include "player/controls.h"
#include "window/calltreeview.h"
#include "window/codeview.h"
#include "window/stackview.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

// The code view shows this many rows without scrolling.
constexpr int kCodeRows = 12;

// A text of the controls' table, translated.
QString text(const char* utf8) {
    return QCoreApplication::translate("Controls", utf8);
}

// Unlike the overload above, this one only converts: text that comes as a std::string is shown
// without a lookup in the translations.
QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Labels a view and gives it the same words as its accessible name. The caller still has to put
// the label in a layout.
QLabel* title(const char* utf8, QWidget* view, QWidget* parent) {
    auto* label = new QLabel(text(utf8), parent);
    label->setBuddy(view);
    view->setAccessibleName(text(utf8));
    return label;
}

} // namespace

InspectorPanel::InspectorPanel(Player& player, QWidget* parent)
    : QWidget(parent), player_(player), code_(new CodeView(this)), stack_(new StackView(this)),
      tree_(new CallTreeView(this)), now_(new QLabel(this)), toldLater_(new QTimer(this)),
      told_([this] { return player_.now(); }) {
    setObjectName(QStringLiteral("Inspector"));
    code_->setObjectName(QStringLiteral("InspectorCode"));
    stack_->setObjectName(QStringLiteral("InspectorStack"));
    tree_->setObjectName(QStringLiteral("InspectorTree"));
    now_->setObjectName(QStringLiteral("InspectorNow"));
    now_->setTextFormat(Qt::PlainText);
    now_->setAccessibleName(text(kInspectorNowName));
    code_->setMinimumHeight(code_->fontMetrics().height() * kCodeRows);
    // The tree is given the address of the panel's own state, which is already constructed when
    // this body runs.
    tree_->setState(&state_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(title(kCodeViewName, code_, this));
    column->addWidget(code_, 1);
    column->addWidget(title(kStackViewName, stack_, this));
    column->addWidget(stack_);
    column->addWidget(title(kTreeViewName, tree_, this));
    column->addWidget(tree_);
    column->addWidget(now_);

    // Single shot: tellAssistiveTools() starts it anew whenever something is still due.
    toldLater_->setSingleShot(true);
    connect(toldLater_, &QTimer::timeout, this, &InspectorPanel::tellAssistiveTools);
    connect(tree_, &CallTreeView::chosen, this, &InspectorPanel::choose);
}

QList<QWidget*> InspectorPanel::tabOrder() const {
    return {code_, stack_, tree_};
}

// Brings the state up to the player and passes on only the parts that follow() reports as changed.
// The drawing goes first, so that the current line and call are set on the listing and tree they
// belong to.
void InspectorPanel::refresh() {
    const InspectorState::Changes changes = state_.follow(player_);
    if (changes.drawing) {
        code_->setListing(state_.listing());
        tree_->setState(&state_);
    }
    if (changes.place) {
        code_->setCurrentLine(state_.line());
        tree_->setCurrent(state_.current());
        QStringList header;
        for (const std::string& cell : state_.header()) {
            header << text(cell);
        }
        std::vector<QStringList> rows;
        for (const std::vector<std::string>& row : state_.stack()) {
            QStringList cells;
            for (const std::string& cell : row) {
                cells << text(cell);
            }
            rows.push_back(cells);
        }
        stack_->setRows(header, rows);
        now_->setText(text(state_.nowText()));
    }
    // Kept apart from the place, so a call can be lit or unlit while the current line and stack
    // stay as they are.
    if (changes.lit) {
        tree_->setLit(state_.lit());
    }
    // Until the window is shown nobody hears it: what it is told first once shown is told at
    // once, whatever clock the player has been given meanwhile.
    if (!isVisible()) {
        told_ = Announcement([this] { return player_.now(); });
        return;
    }
    // Told at every visible refresh, not only when the place changed: the announcement made anew
    // while hidden hasn't been given the text yet, and the first refresh once shown may report no
    // change.
    told_.update(state_.nowText());
    tellAssistiveTools();
}

// When the state answers kNone no signal goes out, but the views are still refreshed. The signal
// comes before the refresh, so that whatever a directly connected receiver changes in the player
// is picked up by the same pass.
void InspectorPanel::choose(std::size_t node) {
    const std::size_t call = state_.choose(player_, node);
    if (call != InspectorState::kNone) {
        emit callChosen(call);
    }
    refresh();
}

// Runs from refresh() and from the timer. It polls the announcement, puts what may be told now
// into the label's accessible name, and sets the timer for the rest. While nothing has been told,
// the name is the label's general one.
void InspectorPanel::tellAssistiveTools() {
    told_.poll();
    const QString told = text(told_.told());
    const QString name = told.isEmpty() ? text(kInspectorNowName) : told;
    // Setting the name notifies assistive tools, so an unchanged one is left alone.
    if (now_->accessibleName() != name) {
        now_->setAccessibleName(name);
    }
    const PlayerClock::time_point due = told_.due();
    // The largest time point stands for nothing due, so no wake-up is needed.
    if (due == PlayerClock::time_point::max()) {
        toldLater_->stop();
        return;
    }
    // Rounded up so the timer doesn't fire early: 2.3 ms becomes 3, where 2 would wake it before
    // the text is due.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - player_.now());
    // A time already past gives a negative wait, which is raised to 0. A wait longer than one
    // interval is cut to it; the timer then polls and sets itself again.
    toldLater_->start(
        std::clamp(wait, std::chrono::milliseconds(0),
                   std::chrono::duration_cast<std::chrono::milliseconds>(Announcement::kInterval)));
}
