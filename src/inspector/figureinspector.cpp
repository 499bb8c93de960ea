// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What the inspector shows of a figure.
#include "inspector/figureinspector.h"

#include <algorithm>
#include <string_view>

namespace {

CodeStep stepOf(CanvasOperation::Kind kind) {
    using Kind = CanvasOperation::Kind;
    switch (kind) {
    case Kind::Clear:
        return CodeStep::Clear;
    case Kind::SetPenColor:
        return CodeStep::SetPenColor;
    case Kind::SetPoint:
        return CodeStep::SetPoint;
    case Kind::LineTo:
        return CodeStep::LineTo;
    case Kind::DrawLine:
        return CodeStep::DrawLine;
    case Kind::DrawLineColored:
        return CodeStep::DrawLineColored;
    case Kind::DrawBox:
        return CodeStep::DrawBox;
    case Kind::DrawCircle:
        return CodeStep::DrawCircle;
    case Kind::DrawCircleColored:
        return CodeStep::DrawCircleColored;
    }
    return CodeStep::Clear;
}

// The routine's step at the call made from that line, or -1.
int callEvent(const CodeFunction& f, int line) {
    for (std::size_t e = 0; e < f.events.size(); ++e) {
        if (f.events[e].step == CodeStep::Call && f.events[e].line == line) {
            return int(e);
        }
    }
    return -1;
}

// The routine's next step of that kind after step `from` (-1: from its start), going round to
// its start for a loop; -1 when it has none.
int nextEvent(const CodeFunction& f, int from, CodeStep step) {
    const int count = int(f.events.size());
    for (int n = 1; n <= count; ++n) {
        const int e = (from + n) % count;
        if (f.events[std::size_t(e)].step == step) {
            return e;
        }
    }
    return -1;
}

} // namespace

FigureInspector::FigureInspector(std::span<const CanvasOperation> ops,
                                 std::span<const CallMark> marks)
    : tree_(ops, marks) {
    if (marks.empty()) {
        return;
    }
    const std::string_view name = marks.front().call.routine;
    for (const SourceFile& file : SourceFiles()) {
        for (const CodeFunction& f : file.functions) {
            if (f.recursive && name == f.name) {
                file_ = &file;
                routine_ = &f;
            }
        }
    }
    if (file_ == nullptr) {
        return;
    }
    // The start-up is the routine of the file that calls the recursion without being it.
    const int routineIndex = int(routine_ - file_->functions.data());
    for (const CodeFunction& f : file_->functions) {
        for (const CodeEvent& e : f.events) {
            if (&f != routine_ && e.step == CodeStep::Call && e.callee == routineIndex) {
                startUp_ = &f;
            }
        }
    }
}

int FigureInspector::lineOfOperation(std::size_t index) const {
    if (index >= tree_.operations()) {
        return 0;
    }
    const std::size_t call = tree_.currentCall(index + 1);
    const CodeFunction* f = call == CallTree::kNone ? startUp_ : routine_;
    if (f == nullptr || f->events.empty()) {
        return 0;
    }
    // The last call this one made before the operation marks where the routine stands; the
    // operations after its return are matched, in order, to the routine's own steps from there.
    std::size_t last = CallTree::kNone;
    std::size_t child =
        call == CallTree::kNone ? (tree_.size() > 0 ? 0 : CallTree::kNone) : tree_.firstChild(call);
    for (; child != CallTree::kNone && tree_.entered(child) <= index;
         child = tree_.nextSibling(child)) {
        last = child;
    }
    int event = -1;
    std::size_t from = call == CallTree::kNone ? 0 : tree_.entered(call);
    if (last != CallTree::kNone) {
        event = callEvent(*f, tree_.call(last).line);
        from = tree_.returned(last);
    }
    for (std::size_t op = from; op <= index; ++op) {
        const int next = nextEvent(*f, event, stepOf(tree_.operation(op).kind));
        if (next < 0 && op == index) {
            return 0;
        }
        // An operation that the routine never asks for, such as the press's clear before the
        // start-up, leaves it where it stands.
        event = next < 0 ? event : next;
    }
    return f->events[std::size_t(event)].line;
}

int FigureInspector::lineAt(std::size_t position) const {
    position = std::min(position, tree_.operations());
    return position == 0 ? 0 : lineOfOperation(position - 1);
}

std::vector<int> FigureInspector::valuesOf(const FigureCall& call) const {
    std::vector<int> values{call.x.value(), call.y.value(), call.length.value(),
                            call.angle.value()};
    if (call.hasMode) {
        values.push_back(call.mode.value());
    }
    return values;
}

std::vector<StackRow> FigureInspector::stackAt(std::size_t position) const {
    position = std::min(position, tree_.operations());
    std::vector<StackRow> rows;
    if (position == 0) {
        return rows;
    }
    StackRow start;
    start.function = startUp_;
    start.strokes = tree_.strokesBefore(position);
    rows.push_back(start);
    for (const std::size_t call : tree_.openCalls(position)) {
        // The row under it stands at this call.
        rows.back().line = tree_.call(call).line;
        StackRow row;
        row.function = routine_;
        row.call = call;
        row.depth = tree_.depth(call);
        row.values = valuesOf(tree_.call(call));
        row.strokes = tree_.strokesBefore(position) - tree_.strokesBefore(tree_.entered(call));
        rows.push_back(row);
    }
    rows.back().line = lineAt(position);
    return rows;
}

std::string FigureInspector::callText(std::size_t call) const {
    const FigureCall& c = tree_.call(call);
    std::string text = c.routine;
    text += '(';
    const std::vector<int> values = valuesOf(c);
    for (std::size_t v = 0; v < values.size(); ++v) {
        text += (v == 0 ? "" : ", ") + std::to_string(values[v]);
    }
    return text + ')';
}
