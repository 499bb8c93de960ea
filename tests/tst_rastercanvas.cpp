// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The raster canvas: which device pixels each drawing operation sets.
#include "moire/moire.h"
#include "pixels/vectorpath.h"
#include "raster/picturememory.h"
#include "raster/rastercanvas.h"
#include "support/pixelcount.h"

#include <QTest>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
// The canvas takes colours with red in the low byte, while the image stores red above blue under a
// full alpha. Each test colour therefore has two forms: draw with one, read back the other.
constexpr Color kRed = 0x0000FF; // 0x00BBGGRR
constexpr Color kBlue = 0xFF0000;
constexpr QRgb kRedRgb = 0xFFFF0000; // 0xAARRGGBB
constexpr QRgb kBlueRgb = 0xFF0000FF;

// Whether an image's pixels begin on a huge page's boundary (2 MiB).
bool onHugePageBoundary(const QImage& image) {
    // constBits() leaves a shared image as it is; bits() would detach it first and give the
    // address of a new copy.
    return reinterpret_cast<std::uintptr_t>(image.constBits()) % (std::uintptr_t(2) << 20) == 0;
}

// The pixels of a line from a to b (device pixels) by the rule written out step by step: at
// step i of the longer axis the pixel whose other coordinate is nearest the ideal line, halves
// away from a, both ends included, each one set only if it lies inside the image.
void modelLine(QImage& image, QPoint a, QPoint b, QRgb rgb) {
    // A tie makes x the longer axis, so a line with equal spans steps along x. All of the
    // arithmetic is in 64 bits, because an end point may lie millions of pixels outside the image.
    const bool xMajor = std::abs(qint64(b.x()) - a.x()) >= std::abs(qint64(b.y()) - a.y());
    const qint64 u0 = xMajor ? a.x() : a.y();
    const qint64 v0 = xMajor ? a.y() : a.x();
    const qint64 du = xMajor ? qint64(b.x()) - a.x() : qint64(b.y()) - a.y();
    const qint64 dv = xMajor ? qint64(b.y()) - a.y() : qint64(b.x()) - a.x();
    const qint64 steps = std::abs(du);
    // When both ends are the same pixel, steps is 0; a span of 1 avoids dividing by zero, and the
    // offset comes out as 1 / 2 = 0.
    const qint64 span = std::max<qint64>(steps, 1);
    for (qint64 i = 0; i <= steps; ++i) {
        const qint64 u = u0 + (du < 0 ? -i : i);
        // Rounds |dv| * i / span to the nearest whole number, halves up; the sign is applied
        // afterwards, so halves go away from a in both directions. From (0, 0) to (4, 2) the
        // offsets are 4/8 = 0, 8/8 = 1, 12/8 = 1, 16/8 = 2 and 20/8 = 2.
        const qint64 offset = (2 * std::abs(dv) * i + span) / (2 * span);
        const qint64 v = v0 + (dv < 0 ? -offset : offset);
        const qint64 x = xMajor ? u : v;
        const qint64 y = xMajor ? v : u;
        if (x >= 0 && x < image.width() && y >= 0 && y < image.height()) {
            image.setPixel(int(x), int(y), rgb);
        }
    }
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The tests ask for images far larger than any memory; the sanitizer's allocator must then
// fail as malloc does instead of ending the process.
extern "C" const char* __asan_default_options() {
    // The sanitizer's runtime looks this function up by its plain C name, hence the extern "C".
    // With this option a refused allocation comes back as null, and the tests can go on to check
    // how it is handled.
    return "allocator_may_return_null=1";
}
#endif

class TestRasterCanvas : public QObject {
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void mapping_data();
    void mapping();
    void setPointAndClipping();
    void lineToContinuesFromPoint();
    void linesAreClippedAtTheEdges();
    void colouredLineKeepsThePen();
    void lineFollowsTheIdealLine_data();
    void lineFollowsTheIdealLine();
    void linePixelsFollowTheStepRule_data();
    void linePixelsFollowTheStepRule();
    void colourValues_data();
    void colourValues();
    void boxOutline();
    void circleIsASymmetricRing_data();
    void circleIsASymmetricRing();
    void setPixelBounds();
    void clearRestoresWhite();
    void mirrorStepsSetWhatSetMirroredPixelsSets_data();
    void mirrorStepsSetWhatSetMirroredPixelsSets();
    void vectorTilesSetWhatTheirStepsSet_data();
    void vectorTilesSetWhatTheirStepsSet();
    void pixelsAfterAPumpDoNotReachACopy();
    void densityChangeInsideARunWritesIntoTheNewImage();
    void densityChangeKeepsTheDrawing();
    void imageThatCannotBeHad_data();
    void imageThatCannotBeHad();
    void pictureMemory_data();
    void pictureMemory();
    void largePictureKeepsItsMemoryAfterACopy();
};

// Twips per pixel are 15 / ratio, and the origin is the device position of the border's inner
// edge, 2 * ratio rounded.
void TestRasterCanvas::geometry_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("twips");
    QTest::addColumn<int>("origin");
    // The image lies between the border's inner edges on the device grid: at 125% those are
    // 2.5 and 703.75 device pixels, which the painter rounds to 3 and 704.
    // Below 100%, as the trace tool draws: at 50% the inner edges are 1 and 281.5, which
    // rounds to 282.
    QTest::newRow("50%") << 0.5 << 281 << 211 << 30.0f << 1;
    // Here the inner edges are 1.5 and 422.25 device pixels, rounded to 2 and 422, which leaves
    // 420 columns. Scaling the 561 columns of ratio 1 would give 420.75, so a size has to come
    // from the rounded edges.
    QTest::newRow("75%") << 0.75 << 420 << 315 << 20.0f << 2;
    QTest::newRow("96 dpi") << 1.0 << 561 << 421 << 15.0f << 2;
    QTest::newRow("125%") << 1.25 << 701 << 526 << 12.0f << 3;
    QTest::newRow("150%") << 1.5 << 842 << 632 << 10.0f << 3;
    QTest::newRow("175%") << 1.75 << 981 << 736 << float(15.0 / 1.75) << 4;
    QTest::newRow("200%") << 2.0 << 1122 << 842 << 7.5f << 4;
}

void TestRasterCanvas::geometry() {
    QFETCH(double, ratio);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, twips);
    QFETCH(int, origin);
    RasterCanvas canvas(ratio);
    QCOMPARE(canvas.image().size(), QSize(width, height));
    QCOMPARE(canvas.deviceOrigin(), origin);
    // The outer size is in twips and stays the same at each ratio: 565 by 425 pixels of 15 twips.
    // Only the twips per pixel change with the density.
    QCOMPARE(canvas.OuterWidth(), 8475.0f);
    QCOMPARE(canvas.OuterHeight(), 6375.0f);
    QCOMPARE(canvas.TwipsPerPixelX(), twips);
    QCOMPARE(canvas.TwipsPerPixelY(), twips);
    QCOMPARE(countNot(canvas.image(), kWhite), 0);
}

void TestRasterCanvas::mapping_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPointF>("user");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("origin") << 1.0 << QPointF(0, 0) << QPoint(0, 0);
    QTest::newRow("middle") << 1.0 << QPointF(400, 300) << QPoint(280, 210);
    // The 800 by 600 user units cover the image half-open: 800 / 800 * 561 = 561 is one past the
    // last column, 560.
    QTest::newRow("far corner is outside") << 1.0 << QPointF(800, 600) << QPoint(561, 421);
    QTest::newRow("just inside") << 1.0 << QPointF(799.9, 599.9) << QPoint(560, 420);
    // Mapping rounds down, not towards zero: -1 * 561 / 800 is about -0.7 and must become -1. Cut
    // to 0, a point left of the box would appear in the first column.
    QTest::newRow("negative") << 1.0 << QPointF(-1, -12) << QPoint(-1, -9);
    QTest::newRow("middle at 200%") << 2.0 << QPointF(400, 300) << QPoint(561, 421);
}

// Gives the toPixel results that later tests rely on when they use it to work out where a shape
// should be.
void TestRasterCanvas::mapping() {
    QFETCH(double, ratio);
    QFETCH(QPointF, user);
    QFETCH(QPoint, pixel);
    RasterCanvas canvas(ratio);
    QCOMPARE(canvas.toPixel(float(user.x()), float(user.y())), pixel);
}

void TestRasterCanvas::setPointAndClipping() {
    RasterCanvas canvas;
    canvas.SetPenColor(kRed);
    canvas.SetPoint(400, 300);
    QCOMPARE(canvas.image().pixel(280, 210), kRedRgb);
    QCOMPARE(countNot(canvas.image(), kWhite), 1);

    // Points beyond every edge are ignored.
    canvas.SetPoint(-1, 300);
    // 800 maps to column 561, the first one outside, just as 600 below maps to row 421.
    canvas.SetPoint(800, 300);
    canvas.SetPoint(400, -1);
    canvas.SetPoint(400, 600);
    // These values do not fit in an int, and converting such a float to int is undefined in C++,
    // so they test more than a point slightly off the edge.
    canvas.SetPoint(-1e30f, 1e30f);
    QCOMPARE(countNot(canvas.image(), kWhite), 1);
}

void TestRasterCanvas::lineToContinuesFromPoint() {
    RasterCanvas canvas;
    canvas.SetPenColor(kRed);
    canvas.SetPoint(500, 360);
    canvas.LineTo(600, 360);
    // Starts where the previous LineTo ended, so the two lines share the corner pixel at b.
    canvas.LineTo(600, 400);
    const QImage& image = canvas.image();
    const QPoint a = canvas.toPixel(500, 360);
    const QPoint b = canvas.toPixel(600, 360);
    const QPoint c = canvas.toPixel(600, 400);
    for (int x = a.x(); x <= b.x(); ++x) {
        QCOMPARE(image.pixel(x, a.y()), kRedRgb);
    }
    // Stops one row before c, so the end pixel is not required here; linePixelsFollowTheStepRule
    // covers both ends for DrawLine.
    for (int y = b.y(); y < c.y(); ++y) {
        QCOMPARE(image.pixel(b.x(), y), kRedRgb);
    }
    // The line has to begin at the point set before it. The count below then shows that no colour
    // other than red was written anywhere.
    QCOMPARE(image.pixel(a.x() - 1, a.y()), kWhite);
    QCOMPARE(countNot(image, kWhite), countOf(image, kRedRgb));
}

void TestRasterCanvas::linesAreClippedAtTheEdges() {
    RasterCanvas canvas;
    canvas.SetPenColor(kBlue);
    canvas.DrawLine(-100, 300, 900, 300);
    // Both ends lie above and to the left of the image, so this line must set nothing. The total
    // at the end, exactly one row of pixels, would expose a stray one.
    canvas.DrawLine(-5000, -5000, -10, -10);
    const int row = canvas.toPixel(0, 300).y();
    for (int x = 0; x < canvas.image().width(); ++x) {
        QCOMPARE(canvas.image().pixel(x, row), kBlueRgb);
    }
    QCOMPARE(countNot(canvas.image(), kWhite), canvas.image().width());
}

void TestRasterCanvas::colouredLineKeepsThePen() {
    RasterCanvas canvas;
    canvas.SetPenColor(kRed);
    canvas.DrawLine(0, 10, 100, 10, kBlue);
    // Drawn without a colour of its own, so it shows whether the blue given to DrawLine replaced
    // the red pen.
    canvas.SetPoint(400, 300);
    QCOMPARE(canvas.image().pixel(canvas.toPixel(50, 10)), kBlueRgb);
    QCOMPARE(canvas.image().pixel(280, 210), kRedRgb);
}

void TestRasterCanvas::lineFollowsTheIdealLine_data() {
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::newRow("shallow") << QPointF(10, 20) << QPointF(700, 300);
    QTest::newRow("steep, upward") << QPointF(400, 590) << QPointF(380, 10);
    // Equal user distances are not equal pixel distances: the end maps to (420, 421), so y is the
    // longer axis by one step, and the last step falls in row 421, just below the image.
    QTest::newRow("diagonal") << QPointF(0, 0) << QPointF(600, 600);
    QTest::newRow("across the left edge") << QPointF(-300, 100) << QPointF(300, 400);
    QTest::newRow("across the top and right") << QPointF(500, -200) << QPointF(1200, 400);
    QTest::newRow("across the whole box") << QPointF(-2000, 700) << QPointF(2800, -100);
    // Both ends are left of column 0, so no step is inside and the expected count stays 0.
    QTest::newRow("beside the box") << QPointF(-100, -50) << QPointF(-10, 900);
}

// At every step along the longer axis the line sets the pixel nearest the ideal line (either
// one at an exact half), and nothing else; clipped parts set nothing.
void TestRasterCanvas::lineFollowsTheIdealLine() {
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    RasterCanvas canvas;
    canvas.DrawLine(float(from.x()), float(from.y()), float(to.x()), float(to.y()), kRed);
    const QImage& image = canvas.image();
    const QPoint a = canvas.toPixel(float(from.x()), float(from.y()));
    const QPoint b = canvas.toPixel(float(to.x()), float(to.y()));
    const bool xMajor = qAbs(b.x() - a.x()) >= qAbs(b.y() - a.y());
    const int steps = qMax(qAbs(b.x() - a.x()), qAbs(b.y() - a.y()));
    int expected = 0;
    for (int i = 0; i <= steps; ++i) {
        // The rows need ends in two different pixels; with steps at 0 this would be 0 / 0.
        const double t = double(i) / steps;
        const double u = xMajor ? a.x() + (b.x() - a.x()) * t : a.y() + (b.y() - a.y()) * t;
        const double v = xMajor ? a.y() + (b.y() - a.y()) * t : a.x() + (b.x() - a.x()) * t;
        // u is a whole number apart from floating-point error, which lround removes.
        const int iu = int(std::lround(u));
        // lo and hi are the same pixel unless v is within 1e-9 of a half. For v = 2.3 both are 2;
        // for v = 2.5 lo is 2 and hi is 3, and either pixel is accepted.
        const int lo = int(std::floor(v + 0.5 - 1e-9));
        const int hi = int(std::ceil(v - 0.5 + 1e-9));
        bool found = false;
        bool inside = false;
        for (int iv = lo; iv <= hi; ++iv) {
            const QPoint p = xMajor ? QPoint(iu, iv) : QPoint(iv, iu);
            if (image.rect().contains(p)) {
                inside = true;
                found = found || image.pixel(p) == kRedRgb;
            }
        }
        if (inside) {
            QVERIFY2(found, qPrintable(QStringLiteral("step %1 of %2").arg(i).arg(steps)));
            ++expected;
        }
    }
    // Keeps the rows meaningful: a line either misses the image altogether or crosses a good part
    // of it, not just a pixel or two.
    QVERIFY(expected == 0 || expected > 10);
    // Each inside step counted one pixel, so an equal total means the line set nothing beside its
    // path.
    QCOMPARE(countOf(image, kRedRgb), expected);
}

void TestRasterCanvas::linePixelsFollowTheStepRule_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QLineF>("line");
    const auto row = [](const char* name, double ratio, QLineF line) {
        QTest::newRow(name) << ratio << line;
    };
    row("shallow, rightward", 1.0, {10, 20, 700, 300});
    row("shallow, leftward and up", 1.0, {790, 500, 3, 211});
    row("steep, downward", 1.0, {100, 3, 160, 597});
    row("steep, upward and left", 1.0, {400, 590, 380, 10});
    row("diagonal", 1.0, {0, 0, 600, 600});
    row("horizontal", 1.0, {-50, 300, 900, 300});
    row("vertical", 1.0, {250, 900, 250, -50});
    // Both ends map to (280, 210), which gives a line of zero steps that must still set its one
    // pixel.
    row("one pixel", 1.0, {400, 300, 400.5, 300.5});
    row("a fan line through the middle", 1.0, {123, 0, 677, 600});
    row("a fan line across", 1.0, {0, 123, 800, 477});
    row("clipped at the left", 1.0, {-300, 100, 300, 400});
    row("clipped at the right", 1.0, {500, 100, 1300, 350});
    row("clipped at the top", 1.0, {300, -400, 420, 300});
    row("clipped at the bottom", 1.0, {200, 300, 260, 1500});
    row("entering at the left, leaving at the top", 1.0, {-100, 200, 200, -100});
    row("entering at the bottom, leaving at the right", 1.0, {500, 700, 900, 450});
    row("across the whole box", 1.0, {-2000, 700, 2800, -100});
    // The ends map to (-71, 35) and (35, -71). Their bounding box overlaps the image, but x + y
    // stays at -36 along the line, so comparing the ends with the edges is not enough to reject
    // it.
    row("past a corner, outside", 1.0, {-100, 50, 50, -100});
    row("far outside to the left", 1.0, {-5000, -100, -10, 900});
    // Starts in row 421, the first one below the image.
    row("far outside below", 1.0, {-100, 601, 900, 5000});
    // About 14 million steps along x and 4.2 million along y: the product in the step rule reaches
    // about 1.2e14, far beyond 32 bits, and nearly all of the line is clipped.
    row("far away on both sides", 1.0, {-1e7, -3e6, 1e7, 3e6});
    row("steep at 200%", 2.0, {100, 3, 160, 597});
    row("clipped at the right at 200%", 2.0, {500, 100, 1300, 350});
    row("across the whole box at 125%", 1.25, {-2000, 700, 2800, -100});
}

// The lines a drawing writes are exactly those of the step rule, including the parts of a
// line that the image clips.
void TestRasterCanvas::linePixelsFollowTheStepRule() {
    QFETCH(double, ratio);
    QFETCH(QLineF, line);
    RasterCanvas canvas(ratio);
    canvas.DrawLine(float(line.x1()), float(line.y1()), float(line.x2()), float(line.y2()), kRed);
    QImage expected(canvas.image().size(), QImage::Format_RGB32);
    expected.fill(kWhite);
    modelLine(expected, canvas.toPixel(float(line.x1()), float(line.y1())),
              canvas.toPixel(float(line.x2()), float(line.y2())), kRedRgb);
    // QCOMPARE on images compares the device pixel ratio as well as the pixels, so the model needs
    // the canvas's ratio.
    expected.setDevicePixelRatio(ratio);
    QCOMPARE(canvas.image(), expected);

    // Many lines in their own colours, later ones over earlier ones, around and across the
    // image; two ratios give two line lengths.
    std::mt19937 generator(uint(qHash(QTest::currentDataTag())));
    // The box is 800 by 600, so about a quarter of the end points fall inside it and many lines
    // are clipped at one or both ends.
    std::uniform_real_distribution<float> x(-400, 1200);
    std::uniform_real_distribution<float> y(-300, 900);
    for (int i = 1; i <= 2000; ++i) {
        const QPointF a(x(generator), y(generator));
        const QPointF b(x(generator), y(generator));
        // The loop starts at 1 and each line has its own colour, so where lines cross, the image
        // also shows whether the later one won.
        canvas.DrawLine(float(a.x()), float(a.y()), float(b.x()), float(b.y()), Color(i));
        // The colour goes through the canvas's own toRgb, so this comparison is about positions;
        // colourValues checks colours against literal values.
        modelLine(expected, canvas.toPixel(float(a.x()), float(a.y())),
                  canvas.toPixel(float(b.x()), float(b.y())), RasterCanvas::toRgb(Color(i)));
    }
    QCOMPARE(canvas.image(), expected);
}

void TestRasterCanvas::colourValues_data() {
    QTest::addColumn<int>("colour");
    QTest::addColumn<uint>("shown");
    QTest::newRow("-1 is white") << -1 << 0xFFFFFFFFu;
    QTest::newRow("black") << 0 << 0xFF000000u;
    // The bytes are blue 0x32, green 0x64 and red 0xC8; the image holds them as red, green, blue
    // under a full alpha: 0xFFC86432.
    QTest::newRow("0x00BBGGRR") << 0x3264C8 << 0xFFC86432u;
    QTest::newRow("high byte ignored") << int(0x7F0000FF) << 0xFFFF0000u;
}

void TestRasterCanvas::colourValues() {
    QFETCH(int, colour);
    QFETCH(uint, shown);
    RasterCanvas canvas;
    // A line of no length, a real line and a single pixel must all convert the colour alike.
    // DrawLine takes user units and SetPixel device pixels, so only the line's position goes
    // through toPixel.
    canvas.DrawLine(0, 0, 0, 0, Color(colour));
    canvas.DrawLine(10, 10, 100, 10, Color(colour));
    canvas.SetPixel(300, 300, Color(colour));
    QCOMPARE(canvas.image().pixel(0, 0), QRgb(shown));
    QCOMPARE(canvas.image().pixel(canvas.toPixel(50, 10)), QRgb(shown));
    QCOMPARE(canvas.image().pixel(300, 300), QRgb(shown));
}

void TestRasterCanvas::boxOutline() {
    RasterCanvas canvas;
    canvas.SetPenColor(kRed);
    // In pixels the corners are (70, 70) and (28, 140), so the box has to sort x for itself; a and
    // b below are the sorted corners.
    canvas.DrawBox(100, 100, 40, 200); // corners in any order
    const QPoint a = canvas.toPixel(40, 100);
    const QPoint b = canvas.toPixel(100, 200);
    const QImage& image = canvas.image();
    for (int x = a.x(); x <= b.x(); ++x) {
        QCOMPARE(image.pixel(x, a.y()), kRedRgb);
        QCOMPARE(image.pixel(x, b.y()), kRedRgb);
    }
    for (int y = a.y(); y <= b.y(); ++y) {
        QCOMPARE(image.pixel(a.x(), y), kRedRgb);
        QCOMPARE(image.pixel(b.x(), y), kRedRgb);
    }
    QCOMPARE(image.pixel((a.x() + b.x()) / 2, (a.y() + b.y()) / 2), kWhite);
    // Counts each corner once: 2 * 42 + 2 * 70 = 224 here. It holds only when both sides are at
    // least one pixel long; for a box of one pixel it would give 0, so that case is counted
    // directly.
    const int perimeter = 2 * (b.x() - a.x()) + 2 * (b.y() - a.y());
    QCOMPARE(countNot(image, kWhite), perimeter);

    // A box whose corners coincide is one pixel.
    RasterCanvas point;
    point.DrawBox(300, 400, 300, 400);
    QCOMPARE(countNot(point.image(), kWhite), 1);
}

void TestRasterCanvas::circleIsASymmetricRing_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("minPixels");
    // The radius is 2 user units, and 2 * 561 / 800 is about 1.4 pixels. Such small rings are
    // where rounding most easily breaks the symmetry or fills the centre.
    QTest::newRow("96 dpi, radius 1.4 px") << 1.0 << 8;
    QTest::newRow("200%, radius 2.8 px") << 2.0 << 12;
}

void TestRasterCanvas::circleIsASymmetricRing() {
    QFETCH(double, ratio);
    QFETCH(int, minPixels);
    RasterCanvas canvas(ratio);
    canvas.DrawCircle(400, 300, 2, kRed);
    const QImage& image = canvas.image();
    const QPoint c = canvas.toPixel(400, 300);
    QCOMPARE(image.pixel(c), kWhite); // a ring, not a blob
    int set = 0;
    // The window reaches 5 pixels each way, well beyond the largest radius of 2.8, and the final
    // count shows that nothing was set outside it.
    for (int dy = -5; dy <= 5; ++dy) {
        for (int dx = -5; dx <= 5; ++dx) {
            const bool on = image.pixel(c.x() + dx, c.y() + dy) == kRedRgb;
            set += on;
            // Symmetric in both axes and the diagonals.
            QCOMPARE(image.pixel(c.x() - dx, c.y() + dy) == kRedRgb, on);
            QCOMPARE(image.pixel(c.x() + dx, c.y() - dy) == kRedRgb, on);
            // Swapping dx and dy mirrors across a diagonal; together with the two checks above,
            // this ties all eight octants to each other.
            QCOMPARE(image.pixel(c.x() + dy, c.y() + dx) == kRedRgb, on);
        }
    }
    QVERIFY2(set >= minPixels, qPrintable(QString::number(set)));
    QCOMPARE(countNot(image, kWhite), set);
}

void TestRasterCanvas::setPixelBounds() {
    RasterCanvas canvas;
    canvas.SetPixel(560, 420, kRed);
    canvas.SetPixel(0, 0, kRed);
    // SetPixel takes device pixels with no mapping, so 561 and 421, the image's own width and
    // height, are the first values outside.
    canvas.SetPixel(561, 0, kRed);
    canvas.SetPixel(0, 421, kRed);
    canvas.SetPixel(-1, 5, kRed);
    canvas.SetPixel(5, -1, kRed);
    canvas.SetPixel(100000, 100000, kRed);
    QCOMPARE(canvas.image().pixel(560, 420), kRedRgb);
    QCOMPARE(canvas.image().pixel(0, 0), kRedRgb);
    QCOMPARE(countNot(canvas.image(), kWhite), 2);
}

void TestRasterCanvas::clearRestoresWhite() {
    RasterCanvas canvas;
    canvas.SetPenColor(kRed);
    canvas.DrawLine(0, 0, 800, 600);
    // Without a colour argument the circle uses the pen, so the drawing to be cleared comes from a
    // line, a circle and a single pixel.
    canvas.DrawCircle(100, 100, 50);
    canvas.SetPixel(10, 10, kBlue);
    QVERIFY(countNot(canvas.image(), kWhite) > 0);
    canvas.Clear();
    QCOMPARE(countNot(canvas.image(), kWhite), 0);
    // The pen survives a clear.
    canvas.SetPoint(400, 300);
    QCOMPARE(canvas.image().pixel(280, 210), kRedRgb);
}

void TestRasterCanvas::mirrorStepsSetWhatSetMirroredPixelsSets_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::newRow("the moire's centre at 15 twips") << 1.0 << 282 << 212;
    // The centre is half the outer size in pixels, not half the image: 8475 / 12 / 2 = 353.125 and
    // 6375 / 12 / 2 = 265.625, taken as 353 and 266.
    QTest::newRow("the moire's centre at 12 twips") << 1.25 << 353 << 266;
    QTest::newRow("the moire's centre at 3 twips") << 5.0 << 1412 << 1062;
    QTest::newRow("near the top left corner") << 1.0 << 3 << 5;
    QTest::newRow("near the bottom right corner") << 1.0 << 558 << 419;
    QTest::newRow("on the last pixel") << 1.0 << 560 << 420;
    // The centre itself is outside, yet steps reaching far enough left and up still land in the
    // image.
    QTest::newRow("outside the image") << 1.0 << 600 << 450;
    QTest::newRow("left of the image") << 1.0 << -4 << 200;
}

void TestRasterCanvas::mirrorStepsSetWhatSetMirroredPixelsSets() {
    // Every step of one pass around the centre, each step in its own colour, so that the
    // image shows which step set each pixel last; points outside the image are dropped.
    QFETCH(double, ratio);
    QFETCH(int, cx);
    QFETCH(int, cy);
    RasterCanvas stepped(ratio);
    RasterCanvas direct(ratio);
    auto steps = stepped.mirrorSteps(cx, cy);
    // Goes three steps past the distance to the top and left edges, so points run off the image
    // there. The 0 keeps the loops going when a centre coordinate is negative.
    const int lastJ = std::max(0, cy) + 3;
    const int lastK = std::max({cx, cy, 0}) + 3;
    // The same through the unchecked set wherever the steps say it needs no check.
    RasterCanvas inside(ratio);
    auto insideSteps = inside.mirrorSteps(cx, cy);
    Color c = 0;
    for (int j = 0; j <= lastJ; ++j) {
        for (int k = j; k <= lastK; ++k) {
            // The modulus keeps the colour within 24 bits. The largest row, at ratio 5, takes
            // 941,811 steps, far fewer than 16,777,216, so no colour repeats.
            c = (c + 1) % 0x1000000;
            steps.set(j, k, c);
            direct.SetMirroredPixels(cx, cy, j, k, c);
            // k starts at j and so is never the smaller offset; testing k alone covers both. Past
            // lastInside() the checked set has to be used.
            if (k <= insideSteps.lastInside()) {
                insideSteps.setInside(j, k, c);
            } else {
                insideSteps.set(j, k, c);
            }
        }
    }
    QCOMPARE(stepped.image(), direct.image());
    QCOMPARE(inside.image(), direct.image());
}

void TestRasterCanvas::vectorTilesSetWhatTheirStepsSet_data() {
    QTest::addColumn<int>("path");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    struct Centre {
        const char* name;
        double ratio;
        int cx;
        int cy;
    };
    const Centre centres[] = {
        {"the moire's centre", 1.0, 280, 210},   {"the moire's centre at 12 twips", 1.25, 353, 266},
        {"near the top left corner", 1.0, 3, 5}, {"near the bottom right corner", 1.0, 550, 413},
        {"on the last pixel", 1.0, 560, 420},    {"left of the middle", 1.0, 100, 200},
        {"below the middle", 1.0, 280, 380},
    };
    // Tiles of rows and columns that leave every kind of remainder: fewer rows or columns than
    // a vector, and many of both.
    const int sizes[][2] = {{64, 1024}, {3, 40}, {9, 7}, {17, 1}};
    for (const VectorPath path : AvailableVectorPaths()) {
        for (const Centre& centre : centres) {
            for (const auto& size : sizes) {
                QTest::newRow(qPrintable(QStringLiteral("%1, tiles of %2 x %3, %4")
                                             .arg(QString::fromUtf8(centre.name))
                                             .arg(size[0])
                                             .arg(size[1])
                                             .arg(QString::fromUtf8(VectorPathName(path)))))
                    << int(path) << centre.ratio << centre.cx << centre.cy << size[0] << size[1];
            }
        }
    }
}

// A pass written in tiles, each tile in vectors where the steps take it so, sets what the same
// steps set one at a time in their own order.
void TestRasterCanvas::vectorTilesSetWhatTheirStepsSet() {
    QFETCH(int, path);
    QFETCH(double, ratio);
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(int, rows);
    QFETCH(int, columns);
    ChooseVectorPath(VectorPath(path));
    RasterCanvas tiled(ratio);
    RasterCanvas inOrder(ratio);
    auto tiles = tiled.mirrorSteps(cx, cy);
    auto steps = inOrder.mirrorSteps(cx, cy);
    int vectorTiles = 0;
    for (const int n : {1, 7, 30}) {
        for (int j0 = 0; j0 <= cy; j0 += rows) {
            const int j1 = std::min(j0 + rows - 1, cy);
            for (int k0 = j0; k0 <= cx; k0 += columns) {
                const int k1 = std::min(k0 + columns - 1, cx);
                const bool vectors = tiles.vectorTile(j0, j1, k0, k1, std::uint32_t(n));
                vectorTiles += vectors;
                for (int j = j0; j <= std::min(j1, k1); ++j) {
                    for (int k = std::max(j, k0); k <= k1; ++k) {
                        const Color c = MoireColor(n, j, k).value();
                        steps.set(j, k, c);
                        if (!vectors) {
                            tiles.set(j, k, c);
                        }
                    }
                }
            }
        }
        QCOMPARE(tiled.image(), inOrder.image());
    }
    ChooseVectorPath(AvailableVectorPaths().back());
    // The vectors took part wherever the path has them and the centre leaves room on every
    // side.
    const QSize size = tiled.image().size();
    const int room = std::min({cx, cy, size.width() - 1 - cx, size.height() - 1 - cy});
    if (VectorPath(path) != VectorPath::Scalar && room >= 100) {
        QVERIFY(vectorTiles > 0);
    }
}

void TestRasterCanvas::pixelsAfterAPumpDoNotReachACopy() {
    RasterCanvas canvas;
    QImage copy;
    // Assigning a QImage shares its pixels instead of copying them. After a pump the canvas must
    // therefore detach before it writes, or the next pixel would show up in the handler's copy
    // too.
    canvas.throttle().setPump([&] { copy = canvas.image(); });
    canvas.PumpEvents();
    // Shows that PumpEvents really called the handler; otherwise the checks below would say
    // nothing about sharing.
    QVERIFY(!copy.isNull());
    canvas.SetPixel(7, 7, kRed);
    QCOMPARE(canvas.image().pixel(7, 7), kRedRgb);
    QCOMPARE(copy.pixel(7, 7), kWhite);
}

void TestRasterCanvas::densityChangeInsideARunWritesIntoTheNewImage() {
    // The window moved to a screen of another density during a run: the image shrinks inside a
    // pump, and the rest of the run is clipped to it (the centre stays that of the run).
    RasterCanvas canvas(2.0);
    WindowState state;
    bool moved = false;
    canvas.throttle().setPump([&] {
        // The handler may be called many times in a run, and the density should change at the
        // first call only.
        if (!moved) {
            moved = true;
            canvas.setDevicePixelRatio(1.0);
        }
    });
    // At ratio 2 the centre is 8475 / 7.5 / 2 = 565 and 6375 / 7.5 / 2 = 425, which is outside the
    // new 561 by 421 image. Anything still using the old size or the old pixels after the pump
    // would write in the wrong place.
    DrawMoireOn(state, canvas);
    QVERIFY(moved);
    QCOMPARE(canvas.image().size(), QSize(561, 421));
    // The last step of pass 30 at the double-density centre (565, 425) sets (565 - 565, 425 -
    // 425) = (0, 0) among its points.
    QCOMPARE(canvas.image().pixel(0, 0), RasterCanvas::toRgb(MoireColor(30, 425, 565).value()));
}

void TestRasterCanvas::densityChangeKeepsTheDrawing() {
    RasterCanvas canvas;
    canvas.SetPenColor(kRed);
    canvas.DrawLine(0, 300, 800, 300);
    canvas.setDevicePixelRatio(2.0);
    QCOMPARE(canvas.image().size(), QSize(1122, 842));
    // The line crossed the full width, so after scaling it must fill at least one row of 1122.
    // Pixels blended with white do not count as red, and the line may be more than one row thick.
    QVERIFY(countOf(canvas.image(), kRedRgb) >= 1122);
    // Checks that the pen and the mapping both work at the new density: the point now lands on
    // (561, 140).
    canvas.SetPoint(400, 100);
    QCOMPARE(canvas.image().pixel(canvas.toPixel(400, 100)), kRedRgb);
}

// A density whose image cannot be had fails clearly, and a canvas that had an image keeps it,
// its size and its density, and goes on drawing.
void TestRasterCanvas::imageThatCannotBeHad_data() {
    QTest::addColumn<double>("ratio");
    // Each side, about 56 million pixels, still fits in an int, but the image would need some 9e15
    // bytes, so it is the allocation that fails.
    QTest::newRow("more than any memory") << 1e5;
    // The width alone would be about 5.6e12, so the size must be refused before it is converted to
    // int.
    QTest::newRow("more pixels than an int") << 1e10;
    // NaN compares false with everything, so a check that only rejects values too small or too
    // large lets it through.
    QTest::newRow("not a number") << std::nan("");
}

void TestRasterCanvas::imageThatCannotBeHad() {
    QFETCH(double, ratio);
    QVERIFY_THROWS_EXCEPTION(ImageAllocationError, RasterCanvas{ratio});

    RasterCanvas canvas;
    canvas.SetPixel(3, 4, kRed);
    // The exception must leave the canvas as it was: the checks below cover the ratio, the twips,
    // the size and a pixel drawn earlier.
    QVERIFY_THROWS_EXCEPTION(ImageAllocationError, canvas.setDevicePixelRatio(ratio));
    QCOMPARE(canvas.devicePixelRatio(), 1.0);
    QCOMPARE(canvas.TwipsPerPixelX(), 15.0f);
    QCOMPARE(canvas.image().size(), QSize(561, 421));
    QCOMPARE(canvas.image().pixel(3, 4), kRedRgb);
    // Writes the last pixel of the old image and then a mirrored step, which would reveal a size
    // or pixel address left over from the failed one. With j = 0 and k = 1 the step sets (280 + 1,
    // 210) among its points.
    canvas.SetPixel(560, 420, kBlue);
    canvas.SetMirroredPixels(280, 210, 0, 1, kBlue);
    QCOMPARE(canvas.image().pixel(560, 420), kBlueRgb);
    QCOMPARE(canvas.image().pixel(281, 210), kBlueRgb);
}

// A QCoreApplication is enough, as painting into a QImage needs no window system. The macro needs
// only the class definition, so the slots below can follow it.
QTEST_GUILESS_MAIN(TestRasterCanvas)
void TestRasterCanvas::pictureMemory_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("made");
    QTest::addColumn<bool>("onHugePages");
    // 2 MiB is 524,288 pixels.
    QTest::newRow("ratio 1") << 561 << 421 << true << false;
    // 524,287 pixels of 4 bytes are 2,097,148 bytes, 4 short of 2 MiB; the next row is the first
    // size that must start on the boundary.
    QTest::newRow("one pixel short of a huge page") << 524287 << 1 << true << false;
    QTest::newRow("exactly a huge page") << 1024 << 512 << true << true;
    QTest::newRow("ratio 2") << 1122 << 842 << true << true;
    QTest::newRow("ratio 4, a huge page and a bit") << 2244 << 1684 << true << true;
    QTest::newRow("no width") << 0 << 10 << false << false;
    QTest::newRow("negative height") << 10 << -1 << false << false;
    // The product is just under 2^64 bytes, too much for a signed 64-bit count, so the size has to
    // be checked before multiplying or the overflow could look like a small request.
    QTest::newRow("more bytes than the address space") << INT_MAX << INT_MAX << false << false;
}

void TestRasterCanvas::pictureMemory() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, made);
    QFETCH(bool, onHugePages);
    QImage image = NewPicture(width, height);
    // NewPicture reports failure with a null image, not an exception; the rows that expect one
    // have nothing further to check.
    QCOMPARE(!image.isNull(), made);
    if (!made) {
        return;
    }
    QCOMPARE(image.size(), QSize(width, height));
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(onHugePageBoundary(image), onHugePages);
    if (onHugePages) {
        // The rows follow each other, and every byte to the last one can be written.
        QCOMPARE(image.bytesPerLine(), qsizetype(width) * 4);
        image.fill(Qt::white);
        // Writing the very last pixel shows that the memory covers the whole picture, and reading
        // the first one back shows that it was not disturbed.
        image.setPixel(width - 1, height - 1, kRedRgb);
        QCOMPARE(image.pixel(width - 1, height - 1), kRedRgb);
        QCOMPARE(image.pixel(0, 0), kWhite);
    }
}

void TestRasterCanvas::largePictureKeepsItsMemoryAfterACopy() {
    // A handler copies the picture inside a pump: the canvas moves to memory of its own kind
    // with what was drawn, and the copy keeps the shared pixels, alive after the canvas.
    QImage copy;
    {
        // At ratio 2 the picture has 944,724 pixels, more than the 524,288 of a huge page, so it
        // gets the aligned memory. The inner block destroys the canvas before the last checks on
        // the copy.
        RasterCanvas canvas(2.0);
        canvas.SetPixel(5, 5, kBlue);
        canvas.throttle().setPump([&] { copy = canvas.image(); });
        canvas.PumpEvents();
        QVERIFY(!copy.isNull());
        canvas.SetPixel(7, 7, kRed);
        const QImage& image = canvas.image();
        // A plain QImage detach would allocate memory of Qt's own with no promise of this
        // alignment, so the canvas has to make the new picture itself and bring the pixels and the
        // ratio along.
        QVERIFY(onHugePageBoundary(image));
        QCOMPARE(image.devicePixelRatio(), 2.0);
        QCOMPARE(image.pixel(5, 5), kBlueRgb);
        QCOMPARE(image.pixel(7, 7), kRedRgb);
        QCOMPARE(copy.pixel(7, 7), kWhite);
    }
    // The canvas is gone by now, so the shared memory must live as long as the last image that
    // uses it. Reading near the start and at the very end covers both ends of the buffer.
    QCOMPARE(copy.pixel(5, 5), kBlueRgb);
    QCOMPARE(copy.pixel(copy.width() - 1, copy.height() - 1), kWhite);
}

#include "tst_rastercanvas.moc"
