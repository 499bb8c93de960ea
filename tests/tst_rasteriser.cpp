// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The rasteriser's lines against the step rule, pixel by pixel: every octant, every length up
// to a bound, clipped at every edge of the box, and lines long enough to take its other walk.
#include "pixels/rasteriser.h"

#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <utility>
#include <vector>

namespace {

constexpr int kClientWidth = 561;
constexpr int kClientHeight = 421;
// Every direction of every length up to this many pixels along the longer axis.
constexpr int kLongestShortLine = 40;
// The walk's fixed-point slope is exact up to this many steps; past it the remainder's walk
// draws. Lines on both sides of it cross the box.
constexpr std::int64_t kFixedPointSpan = std::int64_t(1) << 15;
constexpr std::uint32_t kDrawn = 1;

// The pixels of a line from a to b by the rule written out step by step, the walk the
// rasteriser had before: at step i of the longer axis the pixel whose other coordinate is
// nearest the ideal line, halves away from a, both ends included, each one kept only if it lies
// inside width x height.
std::vector<PixelPoint> modelLine(PixelPoint a, PixelPoint b, int width, int height) {
    const bool xMajor = std::llabs(std::int64_t(b.x) - a.x) >= std::llabs(std::int64_t(b.y) - a.y);
    const std::int64_t u0 = xMajor ? a.x : a.y;
    const std::int64_t v0 = xMajor ? a.y : a.x;
    const std::int64_t du = xMajor ? std::int64_t(b.x) - a.x : std::int64_t(b.y) - a.y;
    const std::int64_t dv = xMajor ? std::int64_t(b.y) - a.y : std::int64_t(b.x) - a.x;
    const std::int64_t steps = std::llabs(du);
    const std::int64_t span = std::max<std::int64_t>(steps, 1);
    std::vector<PixelPoint> out;
    for (std::int64_t i = 0; i <= steps; ++i) {
        const std::int64_t u = u0 + (du < 0 ? -i : i);
        const std::int64_t offset = (2 * std::llabs(dv) * i + span) / (2 * span);
        const std::int64_t v = v0 + (dv < 0 ? -offset : offset);
        const std::int64_t x = xMajor ? u : v;
        const std::int64_t y = xMajor ? v : u;
        if (x >= 0 && x < width && y >= 0 && y < height) {
            out.push_back({int(x), int(y)});
        }
    }
    return out;
}

// The inverse of m modulo n, for m and n coprime.
std::int64_t inverseModulo(std::int64_t m, std::int64_t n) {
    std::int64_t a = m, b = n, x = 1, y = 0;
    while (b != 0) {
        const std::int64_t q = a / b;
        a = std::exchange(b, a - q * b);
        x = std::exchange(y, x - q * y);
    }
    return ((x % n) + n) % n;
}

// For a line of `span` steps (odd), the minor length and the step where a slope rounded up to
// `bits` fractional bits strays furthest towards the next whole offset, at a step whose exact
// offset lies just below a whole number (its fraction (2 span - 1) / (2 span)): the line most
// likely to show a rounded slope.
struct WorstStep {
    std::int64_t minor = 1;
    std::int64_t step = 0;
};
WorstStep worstStepOf(std::int64_t span, int bits) {
    WorstStep worst;
    double most = -1.0;
    for (std::int64_t minor = 1; minor < span; ++minor) {
        if (std::gcd(minor, span) != 1) {
            continue;
        }
        // 2 minor i + span = 2 span - 1 (mod 2 span), that is minor i = (span - 1) / 2 (mod span).
        const std::int64_t step = (span - 1) / 2 * inverseModulo(minor, span) % span;
        const std::uint64_t slope =
            ((std::uint64_t(minor) << bits) + std::uint64_t(span) - 1) / std::uint64_t(span);
        const double excess = double(step) * (double(slope) / double(std::uint64_t(1) << bits) -
                                              double(minor) / double(span));
        if (excess > most) {
            most = excess;
            worst = {minor, step};
        }
    }
    return worst;
}

// A picture of the box's client area at a device pixel ratio, all zero between lines.
struct Picture {
    explicit Picture(int ratio)
        : width(kClientWidth * ratio), height(kClientHeight * ratio),
          pixels(std::size_t(width) * std::size_t(height), 0) {
        raster.setBuffer({pixels.data(), width, width, height});
    }

    // Draws the line and checks that it set exactly the model's pixels, looking only within
    // the line's bounding box, which it then clears again.
    bool drawsTheModel(PixelPoint a, PixelPoint b) {
        raster.line(a, b, kDrawn);
        const std::vector<PixelPoint> model = modelLine(a, b, width, height);
        bool same = true;
        for (const PixelPoint& p : model) {
            same = same && at(p.x, p.y) == kDrawn;
        }
        const int left = std::clamp(std::min(a.x, b.x), 0, width - 1);
        const int right = std::clamp(std::max(a.x, b.x), 0, width - 1);
        const int top = std::clamp(std::min(a.y, b.y), 0, height - 1);
        const int bottom = std::clamp(std::max(a.y, b.y), 0, height - 1);
        std::size_t set = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                set += at(x, y) == kDrawn ? 1 : 0;
                at(x, y) = 0;
            }
        }
        return same && set == model.size();
    }

    // Draws the line and checks the whole picture against the model's pixels.
    bool drawsTheModelAnywhere(PixelPoint a, PixelPoint b) {
        std::fill(pixels.begin(), pixels.end(), 0);
        raster.line(a, b, kDrawn);
        std::vector<std::uint32_t> expected(pixels.size(), 0);
        for (const PixelPoint& p : modelLine(a, b, width, height)) {
            expected[std::size_t(p.y) * std::size_t(width) + std::size_t(p.x)] = kDrawn;
        }
        return expected == pixels;
    }

    std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + x]; }

    int width;
    int height;
    std::vector<std::uint32_t> pixels;
    Rasteriser raster;
};

} // namespace

Q_DECLARE_METATYPE(PixelPoint)
Q_DECLARE_METATYPE(std::int64_t)

class TestRasteriser : public QObject {
    Q_OBJECT

private slots:
    void shortLinesInEveryDirection_data();
    void shortLinesInEveryDirection();
    void longLinesAcrossTheBox_data();
    void longLinesAcrossTheBox();
    void linesWhereARoundedSlopeWouldShow_data();
    void linesWhereARoundedSlopeWouldShow();
};

void TestRasteriser::shortLinesInEveryDirection_data() {
    QTest::addColumn<int>("ratio");
    // Where the lines start, as a fraction of the picture's width and height, and a few pixels
    // either way: inside, and around every edge and corner, so that each line is clipped at
    // every edge it crosses.
    QTest::addColumn<double>("fx");
    QTest::addColumn<double>("fy");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    const auto row = [](const char* name, double fx, double fy, int dx, int dy) {
        for (const int ratio : {1, 2}) {
            QTest::addRow("%s at %dx", name, ratio) << ratio << fx << fy << dx << dy;
        }
    };
    row("inside", 0.5, 0.5, 0, 0);
    row("on the left edge", 0.0, 0.4, 0, 0);
    row("just outside the left edge", 0.0, 0.6, -3, 0);
    row("on the right edge", 1.0, 0.3, -1, 0);
    row("just outside the right edge", 1.0, 0.7, 2, 0);
    row("on the top edge", 0.35, 0.0, 0, 0);
    row("just outside the top edge", 0.65, 0.0, 0, -5);
    row("on the bottom edge", 0.45, 1.0, 0, -1);
    row("just outside the bottom edge", 0.55, 1.0, 0, 7);
    row("at the top left corner", 0.0, 0.0, 1, 2);
    row("outside the top right corner", 1.0, 0.0, 3, -4);
    row("at the bottom right corner", 1.0, 1.0, -1, -1);
    row("outside the bottom left corner", 0.0, 1.0, -6, 5);
}

// From the start, a line to every pixel at each distance up to kLongestShortLine along the
// longer axis: every octant and slope, lengths 0 to the bound, and both ways along each.
void TestRasteriser::shortLinesInEveryDirection() {
    QFETCH(int, ratio);
    QFETCH(double, fx);
    QFETCH(double, fy);
    QFETCH(int, dx);
    QFETCH(int, dy);
    Picture picture(ratio);
    const PixelPoint start{int(fx * (picture.width - 1)) + dx, int(fy * (picture.height - 1)) + dy};
    int lines = 0;
    for (int length = 0; length <= kLongestShortLine; ++length) {
        for (int ex = -length; ex <= length; ++ex) {
            for (int ey = -length; ey <= length; ++ey) {
                if (std::max(std::abs(ex), std::abs(ey)) != length) {
                    continue;
                }
                const PixelPoint end{start.x + ex, start.y + ey};
                if (!picture.drawsTheModel(start, end)) {
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) to (%3, %4)")
                                         .arg(start.x)
                                         .arg(start.y)
                                         .arg(end.x)
                                         .arg(end.y)));
                }
                ++lines;
            }
        }
    }
    QCOMPARE(lines, (2 * kLongestShortLine + 1) * (2 * kLongestShortLine + 1));
}

void TestRasteriser::longLinesAcrossTheBox_data() {
    QTest::addColumn<int>("ratio");
    QTest::addColumn<PixelPoint>("from");
    QTest::addColumn<PixelPoint>("to");
    const auto row = [](const char* name, PixelPoint from, PixelPoint to) {
        for (const int ratio : {1, 2}) {
            QTest::addRow("%s at %dx", name, ratio) << ratio << from << to;
        }
    };
    const int span = int(kFixedPointSpan);
    // A slope of a half has exact halves at every other step, which go away from the start;
    // rounding that drifts shows first at the far end of the longest lines.
    row("the longest fixed-point line, a slope of a half, ending in the box",
        {-span + 300, -span / 2 + 200}, {300, 200});
    row("the longest fixed-point line, steep and leftward", {-span / 2 + 250, span + 10},
        {250, 10});
    row("one step longer, shallow", {-span + 299, -span / 2 + 200}, {300, 200});
    row("one step longer, steep and upward", {200 + span / 2, span - 1}, {200, -2});
    row("a slope just below one, ending past the box", {-span + 500, -span + 401}, {500, 400});
    row("through the box from far away on both sides", {-10000000, -3000001}, {10000000, 3000000});
    row("nearly vertical from far above", {100, -9000000}, {103, 9000000});
    row("a fan line, the whole box", {0, 0}, {1121, 841});
}

// Lines whose far ends lie outside the box, one on either side of the fixed-point walk's
// bound: the whole picture is the model's.
void TestRasteriser::longLinesAcrossTheBox() {
    QFETCH(int, ratio);
    QFETCH(PixelPoint, from);
    QFETCH(PixelPoint, to);
    Picture picture(ratio);
    QVERIFY(picture.drawsTheModelAnywhere(from, to));
    QVERIFY(picture.drawsTheModelAnywhere(to, from));
}

void TestRasteriser::linesWhereARoundedSlopeWouldShow_data() {
    QTest::addColumn<std::int64_t>("span");
    QTest::newRow("just inside the fixed-point bound") << kFixedPointSpan - 1;
    QTest::newRow("just past it") << kFixedPointSpan + 1;
    QTest::newRow("twice as long") << 2 * kFixedPointSpan + 1;
    QTest::newRow("four times as long") << 4 * kFixedPointSpan + 1;
}

// The line of each length on which a slope held in 32 fractional bits strays furthest, placed
// so that its worst step lies in the middle of the box, shallow and steep.
void TestRasteriser::linesWhereARoundedSlopeWouldShow() {
    QFETCH(std::int64_t, span);
    constexpr int kSlopeBits = 32;
    const WorstStep worst = worstStepOf(span, kSlopeBits);
    Picture picture(1);
    const PixelPoint middle{picture.width / 2, picture.height / 2};
    // The step's exact offset, rounded to nearest, halves away from the start.
    const int offset = int((2 * worst.minor * worst.step + span) / (2 * span));
    const PixelPoint shallow{middle.x - int(worst.step), middle.y - offset};
    const PixelPoint steep{middle.x - offset, middle.y - int(worst.step)};
    QVERIFY(picture.drawsTheModelAnywhere(shallow,
                                          {shallow.x + int(span), shallow.y + int(worst.minor)}));
    QVERIFY(
        picture.drawsTheModelAnywhere(steep, {steep.x + int(worst.minor), steep.y + int(span)}));
}

QTEST_GUILESS_MAIN(TestRasteriser)
#include "tst_rasteriser.moc"
