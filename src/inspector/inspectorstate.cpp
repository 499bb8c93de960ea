// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What the inspector's views show.
#include "inspector/inspectorstate.h"

#include "core/catalogue.h"
#include "player/controls.h"

#include <algorithm>
#include <cstdio>

namespace {

// Keeps a display model in step with the player by comparing: follow() reads the scrubbing place,
// rebuilds the model when the drawing differs, refreshes the moment when the position differs, and
// reports what it touched. A build starts from forget(), so at most one of figure_ and moire_
// holds a model, and it leaves header_ ready for the place step, which fits its cells to it.
// writeNow() comes last because it words what placing left in line_, stack_ and currentCall_.
// choose() moves the player, not the model, so the views change at the next follow().
constexpr const char* kContext = "Controls";

// The text with its one "%1" replaced, translated.
std::string filled(const char* text, const std::string& value) {
    return Catalogue::format(kContext, text, {value});
}

std::string translated(const char* text) {
    return Catalogue::translate(kContext, text);
}

std::string joined(const std::vector<std::string>& cells) {
    std::string out;
    for (const std::string& cell : cells) {
        out += (out.empty() ? "" : " ") + cell;
    }
    return out;
}

} // namespace

// Both builds call this first, so they set drawing_ and the operations' identity after it, not
// before.
void InspectorState::forget() {
    figure_.reset();
    moire_.reset();
    drawing_ = -1;
    operations_ = nullptr;
    operationCount_ = 0;
    listing_ = CodeListing(nullptr);
    header_.clear();
    stack_.clear();
    nodes_.clear();
    total_ = 0;
    position_ = -1;
    line_ = 0;
    current_ = kNone;
    lit_ = kNone;
    currentCall_.clear();
    now_.clear();
}

InspectorState::Changes InspectorState::follow(const Player& player) {
    Changes changes;
    const Player::ScrubPlace place = player.scrubPlace();
    if (!place.available) {
        // The loss of a drawing is reported once: after forget() showing() is false, and later
        // calls return no changes.
        if (showing()) {
            forget();
            changes.drawing = changes.place = changes.lit = true;
        }
        return changes;
    }
    const std::span<const CanvasOperation> ops = player.figureOperations();
    if (place.run) {
        if (!moire_ || place.drawing != drawing_) {
            buildRun(player, place.drawing);
            changes.drawing = true;
        }
        // The fans are drawn before the run can be scrubbed: its steps count from the passes.
        const std::int64_t position = MoireInspector::kFanLines + std::int64_t(place.position);
        // A rebuild cleared the line and the stack, so the place is taken again even at an equal
        // position. The player's position 0 is 801 + 601 = 1402 here.
        if (changes.drawing || position != position_) {
            placeRun(position);
            changes.place = true;
        }
    } else {
        // The model refers to the operations without owning them, so another address or count
        // calls for a rebuild even under the same drawing number.
        if (!figure_ || place.drawing != drawing_ || ops.data() != operations_ ||
            ops.size() != operationCount_) {
            buildFigure(player, place.drawing);
            changes.drawing = true;
        }
        // Cut to the end before comparing, so that moving about past the last operation reports no
        // change.
        const auto position = std::min(place.position, figure_->tree().operations());
        if (changes.drawing || std::int64_t(position) != position_) {
            placeFigure(position);
            changes.place = true;
        }
    }
    const std::size_t litCall = player.litCall();
    // Read after a possible rebuild, so that the bound is the current tree's. A run lights no
    // node.
    const std::size_t lit = figure_ && litCall < nodes_.size() ? litCall : kNone;
    if (changes.drawing || lit != lit_) {
        lit_ = lit;
        changes.lit = true;
    }
    if (changes.place) {
        writeNow();
    }
    return changes;
}

void InspectorState::buildFigure(const Player& player, int drawing) {
    forget();
    drawing_ = drawing;
    operations_ = player.figureOperations().data();
    operationCount_ = player.figureOperations().size();
    figure_.emplace(player.figureOperations(), player.figureCalls());
    listing_ = CodeListing(figure_->file());
    const CallTree& t = figure_->tree();
    nodes_.resize(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Spans count strokes, not operations, as total_ does: a call entered after 10 strokes
        // that draws 4 covers 10 to 14.
        nodes_[i] = {t.strokesBefore(t.entered(i)), t.strokes(i), t.depth(i), t.parent(i)};
    }
    total_ = t.strokesBefore(t.operations());
    header_ = {translated(kStackRoutineColumn)};
    if (const CodeFunction* routine = figure_->routine()) {
        for (const char* name : routine->parameters) {
            header_.push_back(name);
        }
    }
    header_.push_back(translated(kStackDepthColumn));
    header_.push_back(translated(kStackStrokesColumn));
}

void InspectorState::buildRun(const Player& player, int drawing) {
    forget();
    drawing_ = drawing;
    moire_.emplace(player.moireCentre());
    listing_ = CodeListing(moire_->file());
    for (const MoireInspector::Part& part : moire_->parts()) {
        // The second fan, 801 to 1402, becomes a span 601 wide. The shared level and missing
        // parent make the parts siblings for moved().
        nodes_.push_back({part.first, part.end - part.first, 1, kNone});
    }
    total_ = moire_->size();
    // The routines' names as their code has them, in the order they first come.
    header_ = {translated(kStackRoutineColumn)};
    // The last position of a run with steps lies in a pass, which gives the columns n, j and k; n
    // comes once although both rows name it.
    for (const MoireInspector::Row& row : moire_->stackAt(moire_->size())) {
        for (const char* name : row.names) {
            if (std::find(header_.begin(), header_.end(), name) == header_.end()) {
                header_.push_back(name);
            }
        }
    }
}

void InspectorState::placeFigure(std::size_t position) {
    position_ = std::int64_t(position);
    line_ = figure_->lineAt(position);
    const CallTree& t = figure_->tree();
    current_ = t.currentCall(position);
    currentCall_ = current_ == CallTree::kNone ? std::string() : figure_->callText(current_);
    // Takes off the titles for routine, depth and strokes, which buildFigure() puts in with or
    // without a routine: seven titles leave four parameters. Fewer than three would wrap the
    // unsigned result.
    const std::size_t parameters = header_.size() - 3;
    stack_.clear();
    for (const StackRow& row : figure_->stackAt(position)) {
        std::vector<std::string> cells{row.function ? row.function->name : ""};
        for (std::size_t v = 0; v < parameters; ++v) {
            // A row with fewer values, such as the start-up's, is padded so that its depth and
            // strokes stay under their titles.
            cells.push_back(v < row.values.size() ? std::to_string(row.values[v]) : "");
        }
        cells.push_back(row.call == CallTree::kNone ? "" : std::to_string(row.depth));
        cells.push_back(std::to_string(row.strokes));
        stack_.push_back(std::move(cells));
    }
    if (!stack_.empty()) {
        stack_.back()[0].insert(0, kInnermostMark);
    }
}

void InspectorState::placeRun(std::int64_t position) {
    position_ = position;
    line_ = moire_->lineAt(position);
    const std::size_t part = moire_->currentPart(position);
    current_ = part < moire_->parts().size() ? part : kNone;
    currentCall_.clear();
    stack_.clear();
    for (const MoireInspector::Row& row : moire_->stackAt(position)) {
        std::vector<std::string> cells{row.function->name};
        for (std::size_t c = 1; c < header_.size(); ++c) {
            std::string cell;
            for (std::size_t n = 0; n < row.names.size(); ++n) {
                // Matched by name, since the rows hold different values: in a pass the outer row
                // has just n, so its j and k cells stay empty.
                if (header_[c] == row.names[n]) {
                    cell = std::to_string(row.values[n]);
                }
            }
            cells.push_back(cell);
        }
        stack_.push_back(std::move(cells));
    }
    if (!stack_.empty()) {
        stack_.back()[0].insert(0, kInnermostMark);
    }
}

void InspectorState::writeNow() {
    std::vector<std::string> parts;
    if (line_ > 0) {
        parts.push_back(filled(kInspectorLineText, std::to_string(line_)));
    }
    if (!stack_.empty()) {
        parts.push_back(joined(stack_.back()));
    }
    // placeRun() leaves this empty, so a run's text ends with the innermost row.
    if (!currentCall_.empty()) {
        parts.push_back(filled(kInspectorCallText, currentCall_));
    }
    now_.clear();
    for (const std::string& part : parts) {
        now_ += (now_.empty() ? "" : translated(kInspectorSeparator)) + part;
    }
}

std::size_t InspectorState::choose(Player& player, std::size_t node) const {
    const Player::ScrubPlace place = player.scrubPlace();
    // A choice that comes after another drawing began chooses in a tree that is no more.
    if (node >= nodes_.size() || !place.available || place.drawing != drawing_ ||
        place.run != run()) {
        return kNone;
    }
    if (moire_) {
        const MoireInspector::Part& part = moire_->parts()[node];
        // The player counts from the passes, so the fans' lines come off, and 1 is added because a
        // position stands after its step: pass 1 starts at 1402 and gives 1.
        const std::int64_t first = part.pass == 0 ? 0 : part.first - MoireInspector::kFanLines + 1;
        player.scrubTo(std::size_t(first));
        return kNone;
    }
    player.scrubTo(figure_->tree().firstStrokePosition(node));
    return node;
}

std::size_t InspectorState::moved(std::size_t from, Move move) const {
    if (nodes_.empty()) {
        return kNone;
    }
    // kNone is the largest std::size_t, so it lands here together with a node that is out of
    // range.
    if (from >= nodes_.size()) {
        return move == Move::Up ? kNone : 0;
    }
    const Node& n = nodes_[from];
    switch (move) {
    case Move::Up:
        return n.parent;
    case Move::Down:
        // Nodes stand in the order of entry, so a first child directly follows its parent.
        return from + 1 < nodes_.size() && nodes_[from + 1].parent == from ? from + 1 : kNone;
    case Move::Right:
        // The next sibling comes after this node's whole subtree, so the search passes over nodes
        // with other parents.
        for (std::size_t i = from + 1; i < nodes_.size(); ++i) {
            if (nodes_[i].parent == n.parent && nodes_[i].level == n.level) {
                return i;
            }
        }
        return kNone;
    case Move::Left:
        // Lowering the index inside the test lets an unsigned count end at 0: from 2 the body sees
        // 1 and 0, from 0 it does not run.
        for (std::size_t i = from; i-- > 0;) {
            if (nodes_[i].parent == n.parent && nodes_[i].level == n.level) {
                return i;
            }
        }
        return kNone;
    }
    return kNone;
}
