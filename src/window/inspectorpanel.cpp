// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The inspector in the learner's window.
#include "window/inspectorpanel.h"

#include "inspector/codelisting.h"
#include "player/controls.h"
#include "window/calltreeview.h"
#include "window/codeview.h"
#include "window/stackview.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

// The code view shows this many rows without scrolling.
constexpr int kCodeRows = 12;
// The innermost row of the stack is marked so.
constexpr const char* kInnermostMark = "▶ ";

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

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

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(title(kCodeViewName, code_, this));
    column->addWidget(code_, 1);
    column->addWidget(title(kStackViewName, stack_, this));
    column->addWidget(stack_);
    column->addWidget(title(kTreeViewName, tree_, this));
    column->addWidget(tree_);
    column->addWidget(now_);

    toldLater_->setSingleShot(true);
    connect(toldLater_, &QTimer::timeout, this, &InspectorPanel::tellAssistiveTools);
    connect(tree_, &CallTreeView::chosen, this, &InspectorPanel::choose);
}

QList<QWidget*> InspectorPanel::tabOrder() const {
    return {code_, stack_, tree_};
}

void InspectorPanel::forget() {
    figure_.reset();
    moire_.reset();
    drawing_ = -1;
    operations_ = nullptr;
    operationCount_ = 0;
    position_ = -1;
    code_->setListing(CodeListing(nullptr));
    stack_->setRows({}, {});
    tree_->setNodes({}, 0);
    innermost_.clear();
    currentCall_.clear();
}

void InspectorPanel::refresh() {
    const Player::ScrubPlace place = player_.scrubPlace();
    if (!place.available) {
        if (drawing_ != -1) {
            forget();
        }
    } else if (place.run) {
        showRun(place);
    } else {
        showFigure(place);
    }
    const QString now = nowText();
    if (now_->text() != now) {
        now_->setText(now);
    }
    // Until the window is shown nobody hears it: what it is told first once shown is told at
    // once, whatever clock the player has been given meanwhile.
    if (!isVisible()) {
        told_ = Announcement([this] { return player_.now(); });
        return;
    }
    told_.update(now.toStdString());
    tellAssistiveTools();
}

void InspectorPanel::showFigure(const Player::ScrubPlace& place) {
    const std::span<const CanvasOperation> ops = player_.figureOperations();
    if (!figure_ || run_ || place.drawing != drawing_ || ops.data() != operations_ ||
        ops.size() != operationCount_) {
        forget();
        run_ = false;
        drawing_ = place.drawing;
        operations_ = ops.data();
        operationCount_ = ops.size();
        figure_.emplace(ops, player_.figureCalls());
        code_->setListing(CodeListing(figure_->file()));
        const CallTree& t = figure_->tree();
        std::vector<CallTreeView::Node> nodes(t.size());
        for (std::size_t i = 0; i < t.size(); ++i) {
            nodes[i] = {t.strokesBefore(t.entered(i)), t.strokes(i), t.depth(i), t.parent(i)};
        }
        tree_->setNodes(std::move(nodes), t.strokesBefore(t.operations()));
    }
    const CallTree& t = figure_->tree();
    tree_->setLit(player_.litCall() < t.size() ? player_.litCall() : CallTreeView::kNone);
    const auto position = std::int64_t(std::min(place.position, t.operations()));
    if (position == position_) {
        return;
    }
    position_ = position;
    code_->setCurrentLine(figure_->lineAt(std::size_t(position)));
    const std::size_t current = t.currentCall(std::size_t(position));
    tree_->setCurrent(current);
    currentCall_ =
        current == CallTree::kNone ? QString() : QString::fromStdString(figure_->callText(current));

    QStringList header{text(kStackRoutineColumn)};
    if (const CodeFunction* routine = figure_->routine()) {
        for (const char* name : routine->parameters) {
            header << text(name);
        }
    }
    const int parameters = int(header.size()) - 1;
    header << text(kStackDepthColumn) << text(kStackStrokesColumn);
    std::vector<QStringList> rows;
    for (const StackRow& row : figure_->stackAt(std::size_t(position))) {
        QStringList cells{row.function ? text(row.function->name) : QString()};
        for (int v = 0; v < parameters; ++v) {
            cells << (std::size_t(v) < row.values.size() ? QString::number(row.values[v])
                                                         : QString());
        }
        cells << (row.call == CallTree::kNone ? QString() : QString::number(row.depth))
              << QString::number(row.strokes);
        rows.push_back(cells);
    }
    if (!rows.empty()) {
        rows.back()[0].prepend(text(kInnermostMark));
        innermost_ = rows.back().join(QLatin1Char(' '));
    } else {
        innermost_.clear();
    }
    stack_->setRows(header, rows);
}

void InspectorPanel::showRun(const Player::ScrubPlace& place) {
    if (!moire_ || !run_ || place.drawing != drawing_) {
        forget();
        run_ = true;
        drawing_ = place.drawing;
        moire_.emplace(player_.moireCentre());
        code_->setListing(CodeListing(moire_->file()));
        std::vector<CallTreeView::Node> nodes;
        for (const MoireInspector::Part& part : moire_->parts()) {
            nodes.push_back({part.first, part.end - part.first, 1, CallTreeView::kNone});
        }
        tree_->setNodes(std::move(nodes), moire_->size());
    }
    // The fans are drawn before the run can be scrubbed: its steps count from the passes.
    const std::int64_t position = MoireInspector::kFanLines + std::int64_t(place.position);
    if (position == position_) {
        return;
    }
    position_ = position;
    code_->setCurrentLine(moire_->lineAt(position));
    const std::size_t part = moire_->currentPart(position);
    tree_->setCurrent(part < moire_->parts().size() ? part : CallTreeView::kNone);
    currentCall_.clear();

    QStringList header{text(kStackRoutineColumn)};
    const std::vector<MoireInspector::Row> stack = moire_->stackAt(position);
    for (const MoireInspector::Row& row : stack) {
        for (const char* name : row.names) {
            if (!header.contains(text(name))) {
                header << text(name);
            }
        }
    }
    std::vector<QStringList> rows;
    for (const MoireInspector::Row& row : stack) {
        QStringList cells{text(row.function->name)};
        for (int c = 1; c < header.size(); ++c) {
            QString cell;
            for (std::size_t n = 0; n < row.names.size(); ++n) {
                if (text(row.names[n]) == header[c]) {
                    cell = QString::number(row.values[n]);
                }
            }
            cells << cell;
        }
        rows.push_back(cells);
    }
    if (!rows.empty()) {
        rows.back()[0].prepend(text(kInnermostMark));
        innermost_ = rows.back().join(QLatin1Char(' '));
    } else {
        innermost_.clear();
    }
    stack_->setRows(header, rows);
}

QString InspectorPanel::nowText() const {
    QStringList parts;
    if (code_->currentLine() > 0) {
        parts << text(kInspectorLineText).arg(code_->currentLine());
    }
    if (!innermost_.isEmpty()) {
        parts << innermost_;
    }
    if (!currentCall_.isEmpty()) {
        parts << text(kInspectorCallText).arg(currentCall_);
    }
    return parts.join(QStringLiteral("；"));
}

void InspectorPanel::choose(std::size_t node) {
    // A click that comes after another drawing began chooses in a tree that is no more.
    const Player::ScrubPlace place = player_.scrubPlace();
    if (!place.available || place.drawing != drawing_ || place.run != run_) {
        refresh();
        return;
    }
    if (run_ && moire_) {
        const MoireInspector::Part& part = moire_->parts()[node];
        // A fan's steps are not scrubbed: it shows the run's start.
        const std::int64_t first = part.pass == 0 ? 0 : part.first - MoireInspector::kFanLines + 1;
        player_.scrubTo(std::size_t(first));
    } else if (figure_) {
        player_.scrubTo(figure_->tree().firstStrokePosition(node));
        emit callChosen(node);
    }
    refresh();
}

void InspectorPanel::tellAssistiveTools() {
    told_.poll();
    const QString told = QString::fromStdString(told_.told());
    const QString name = told.isEmpty() ? text(kInspectorNowName) : told;
    if (now_->accessibleName() != name) {
        now_->setAccessibleName(name);
    }
    const PlayerClock::time_point due = told_.due();
    if (due == PlayerClock::time_point::max()) {
        toldLater_->stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - player_.now());
    toldLater_->start(
        std::clamp(wait, std::chrono::milliseconds(0),
                   std::chrono::duration_cast<std::chrono::milliseconds>(Announcement::kInterval)));
}
