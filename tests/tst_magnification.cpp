// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The presentation view's whole factor, for screens, densities and panels of every size.
#include "player/magnification.h"

#include <QTest>

// Table-driven check of MagnificationFactor: each data row gives a screen, a picture and a panel
// width in pixels with the factor expected, and the test slot runs once per row. The rows agree on
// the smaller of the two whole quotients, panel width taken off the screen's width first, and
// never less than 1.
class TestMagnification : public QObject {
    Q_OBJECT

private slots:
    void largestWholeFactorThatFits_data();
    void largestWholeFactorThatFits();
};

void TestMagnification::largestWholeFactorThatFits_data() {
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<int>("pictureWidth");
    QTest::addColumn<int>("pictureHeight");
    QTest::addColumn<int>("panelWidth");
    // Each row must stream its values in the order and type of these columns, since QTest checks
    // the types as it runs.
    QTest::addColumn<int>("factor");
    // The box's client area is 561 x 421 device pixels at ratio 1, 1122 x 842 at 2, 702 x 527
    // at 1.25 (its edges rounded to the device grid).
    QTest::newRow("projector 1920 x 1080, height decides")
        << 1920 << 1080 << 561 << 421 << 400 << 2;
    QTest::newRow("projector at ratio 2") << 3840 << 2160 << 1122 << 842 << 800 << 2;
    QTest::newRow("4K screen at ratio 1") << 3840 << 2160 << 561 << 421 << 400 << 5;
    QTest::newRow("4K screen at ratio 1.25") << 3840 << 2160 << 702 << 527 << 500 << 4;
    // Across, (1920 - 900) / 561 gives 1, though 1080 / 421 would allow 2.
    QTest::newRow("the panel's room decides") << 1920 << 1080 << 561 << 421 << 900 << 1;
    QTest::newRow("exactly filled") << 1122 + 300 << 842 << 561 << 421 << 300 << 2;
    // Three times the picture is 1683 x 1263; the height fits exactly, but 1982 - 300 leaves 1682
    // across, so the factor stays 2.
    QTest::newRow("one pixel short of the next factor")
        << 1683 + 299 << 1263 << 561 << 421 << 300 << 2;
    QTest::newRow("portrait screen") << 1080 << 1920 << 561 << 421 << 300 << 1;
    QTest::newRow("1024 x 768 gives 1") << 1024 << 768 << 561 << 421 << 400 << 1;
    QTest::newRow("screen smaller than the picture gives 1")
        << 640 << 400 << 561 << 421 << 300 << 1;
    QTest::newRow("panel wider than the screen gives 1") << 800 << 600 << 561 << 421 << 5000 << 1;
    QTest::newRow("no panel") << 1920 << 1080 << 561 << 421 << 0 << 2;
    QTest::newRow("a negative panel counts as none") << 1920 << 1080 << 561 << 421 << -500 << 2;
    QTest::newRow("empty screen") << 0 << 0 << 561 << 421 << 300 << 1;
    // A picture of no size has no quotient to take, so the expected answer is the minimum.
    QTest::newRow("empty picture") << 1920 << 1080 << 0 << 0 << 300 << 1;
    // Across 1520 would fit, down 1080; the large result shows that no smaller upper limit
    // applies.
    QTest::newRow("a one-pixel picture") << 1920 << 1080 << 1 << 1 << 400 << 1080;
}

void TestMagnification::largestWholeFactorThatFits() {
    QFETCH(int, screenWidth);
    QFETCH(int, screenHeight);
    QFETCH(int, pictureWidth);
    QFETCH(int, pictureHeight);
    QFETCH(int, panelWidth);
    QFETCH(int, factor);
    const int k =
        MagnificationFactor({screenWidth, screenHeight}, {pictureWidth, pictureHeight}, panelWidth);
    QCOMPARE(k, factor);
}

QTEST_GUILESS_MAIN(TestMagnification)
#include "tst_magnification.moc"
