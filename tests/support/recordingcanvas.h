// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// A canvas for figure tests that keeps every operation with the pen colour it was drawn in.
#pragma once

#include "core/boxgeometry.h"
#include "core/canvas.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct CanvasOp {
    enum Kind { Clear, SetPenColor, SetPoint, LineTo, DrawLine, Other };

    Kind kind = Other;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    // The colour an operation draws in; for SetPenColor the new pen colour.
    Color color = 0;
    // Whatever the test's probe read from the window state when the operation happened.
    std::vector<int> probe;

    // The same text as the trace tool writes for the operation, without the colour of
    // drawing operations.
    QString text() const {
        switch (kind) {
        case Clear:
            return QStringLiteral("Clear");
        case SetPenColor:
            return QString::asprintf("SetPenColor 0x%08X", static_cast<unsigned>(color));
        case SetPoint:
            return QStringLiteral("SetPoint %1 %2").arg(x1).arg(y1);
        case LineTo:
            return QStringLiteral("LineTo %1 %2").arg(x1).arg(y1);
        case DrawLine:
            return QStringLiteral("DrawLine %1 %2 %3 %4").arg(x1).arg(y1).arg(x2).arg(y2);
        case Other:
            break;
        }
        return QStringLiteral("Other");
    }
};

// Records operations (or only counts them when recording is off). The figures hand over
// whole numbers; a coordinate that is not whole is kept as an Other operation so that a
// test sees it. The pen starts black, as on a new window.
class RecordingCanvas : public Canvas {
public:
    std::vector<CanvasOp> ops;
    bool recording = true;
    long long counts[CanvasOp::Other + 1] = {};
    Color pen = 0;
    std::function<std::vector<int>()> probe;

    long long count(CanvasOp::Kind kind) const { return counts[kind]; }
    long long total() const {
        long long sum = 0;
        for (long long c : counts) {
            sum += c;
        }
        return sum;
    }
    void reset() {
        ops.clear();
        for (long long& c : counts) {
            c = 0;
        }
    }
    QStringList texts() const {
        QStringList result;
        for (const CanvasOp& op : ops) {
            result << op.text();
        }
        return result;
    }

    void Clear() override { add(CanvasOp::Clear, 0, 0, 0, 0, pen); }
    void SetPenColor(Color c) override {
        pen = c;
        add(CanvasOp::SetPenColor, 0, 0, 0, 0, c);
    }
    void SetPoint(float x, float y) override { add(CanvasOp::SetPoint, x, y, 0, 0, pen); }
    void LineTo(float x, float y) override { add(CanvasOp::LineTo, x, y, 0, 0, pen); }
    void DrawLine(float x1, float y1, float x2, float y2) override {
        add(CanvasOp::DrawLine, x1, y1, x2, y2, pen);
    }
    void DrawLine(float, float, float, float, Color) override { other(); }
    void DrawBox(float, float, float, float) override { other(); }
    void DrawCircle(float, float, float) override { other(); }
    void DrawCircle(float, float, float, Color) override { other(); }
    void SetPixel(int, int, Color) override { other(); }
    float OuterWidth() const override { return float(box::kOuterWidthTwips); }
    float OuterHeight() const override { return float(box::kOuterHeightTwips); }
    float TwipsPerPixelX() const override { return float(box::kTwipsPerLogicalPixel); }
    float TwipsPerPixelY() const override { return float(box::kTwipsPerLogicalPixel); }
    bool PumpEvents() override {
        other();
        return false;
    }

private:
    static bool whole(float v) { return v == static_cast<float>(static_cast<int>(v)); }

    void other() { add(CanvasOp::Other, 0, 0, 0, 0, pen); }

    void add(CanvasOp::Kind kind, float x1, float y1, float x2, float y2, Color c) {
        if (!whole(x1) || !whole(y1) || !whole(x2) || !whole(y2)) {
            kind = CanvasOp::Other;
        }
        ++counts[kind];
        if (!recording) {
            return;
        }
        CanvasOp op;
        op.kind = kind;
        op.x1 = static_cast<int>(x1);
        op.y1 = static_cast<int>(y1);
        op.x2 = static_cast<int>(x2);
        op.y2 = static_cast<int>(y2);
        op.color = c;
        if (probe) {
            op.probe = probe();
        }
        ops.push_back(op);
    }
};

// The smallest rectangle holding every point the operations draw to, both ends of a line
// included; Clear and SetPenColor have no point.
inline QRect extentOf(const std::vector<CanvasOp>& ops) {
    QRect extent;
    auto include = [&](int x, int y) { extent |= QRect(x, y, 1, 1); };
    for (const CanvasOp& op : ops) {
        if (op.kind == CanvasOp::Clear || op.kind == CanvasOp::SetPenColor) {
            continue;
        }
        include(op.x1, op.y1);
        if (op.kind == CanvasOp::DrawLine) {
            include(op.x2, op.y2);
        }
    }
    return extent;
}
