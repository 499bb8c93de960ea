// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The moire's plain routine against the run's fast paths, pass by pass, and where the inspector
// says a run stands.
#include "dispatch/dispatch.h"
#include "inspector/moireinspector.h"
#include "moire/plainmoire.h"
#include "pixels/mirrorsteps.h"
#include "pixels/pixelcanvas.h"

#include <QFile>
#include <QTest>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace {

// The pixel canvas over a buffer of its own: the box's client area at a device pixel ratio.
class Box {
public:
    explicit Box(double ratio)
        : width_(int(PixelCanvas::kClientWidth * ratio)),
          height_(int(PixelCanvas::kClientHeight * ratio)),
          pixels_(std::size_t(width_) * std::size_t(height_)) {
        canvas.setBuffer({pixels_.data(), width_, width_, height_}, ratio);
        canvas.Clear();
    }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    MoireCentre centre() const {
        return MoireCentreOf(canvas.OuterWidth(), canvas.OuterHeight(), canvas.TwipsPerPixelX(),
                             canvas.TwipsPerPixelY());
    }

    PixelCanvas canvas;

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

std::vector<QString> plainSource() {
    QFile file(QStringLiteral(FRACTAL_SOURCE_DIR "/src/moire/plainmoire.cpp"));
    std::vector<QString> lines{QString()};
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            lines.push_back(QString::fromUtf8(line).trimmed());
        }
    }
    return lines;
}

} // namespace

class TestPlainMoire : public QObject {
    Q_OBJECT

private slots:
    void equalsTheRunAfterEveryPass_data();
    void equalsTheRunAfterEveryPass();
    void placeAt_data();
    void placeAt();
    void partsCoverTheRun();
};

void TestPlainMoire::equalsTheRunAfterEveryPass_data() {
    QTest::addColumn<double>("ratio");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 2") << 2.0;
    // 841 x 631 device pixels: an odd size both ways.
    QTest::newRow("ratio 1.5, odd size") << 1.5;
}

// The run on the pixel canvas takes its fast paths (tiles and vectors) between real pumps. Its
// clock moves on a second at every look, and it looks every so many whole passes (the fast
// steps look no more often than every kQuietCalls calls: at ratio 1 every second pass, denser
// every pass): so it gives way exactly at the first step of those passes, before that step's
// pixels, where the picture is the one the passes before it leave. The plain routine, drawn fans
// first and then pass by pass, leaves the same pictures.
void TestPlainMoire::equalsTheRunAfterEveryPass() {
    QFETCH(double, ratio);
    Box run(ratio);
    const MoireCentre centre = run.centre();
    const std::int64_t perPass = MoireSteps(centre) / MoireInspector::kPasses;
    const int passesPerLook = int((MirrorSteps::kQuietCalls + perPass - 1) / perPass);
    PumpThrottle::Clock::time_point now{};
    run.canvas.throttle().setClock([&] { return now += std::chrono::seconds(1); });
    run.canvas.throttle().setClockEvery(int(passesPerLook * perPass));
    run.canvas.throttle().setGivesWay(true);
    WindowState state;
    FormLoad(state);
    // The picture after each pass that the run gave way after, and after its last.
    std::map<int, std::vector<std::uint32_t>> pictures;
    const std::unique_ptr<MoireRun> moire = StartMoireOn(state, run.canvas);
    for (int pass = 0; moire->step(); pass += passesPerLook) {
        pictures[pass] = run.pixels();
    }
    pictures[MoireInspector::kPasses] = run.pixels();
    QCOMPARE(int(pictures.size()), (MoireInspector::kPasses - 1) / passesPerLook + 2);

    Box plain(ratio);
    DrawPlainFans(plain.canvas);
    QVERIFY(plain.pixels() == pictures.at(0));
    for (int n = 1; n <= MoireInspector::kPasses; ++n) {
        DrawPlainPass(plain.canvas, centre, n);
        if (pictures.count(n) != 0) {
            QVERIFY2(plain.pixels() == pictures.at(n), qPrintable(QString::number(n)));
        }
    }
    // The whole routine draws the same in one go.
    Box whole(ratio);
    DrawPlainMoire(whole.canvas);
    QVERIFY(whole.pixels() == pictures.at(MoireInspector::kPasses));
}

// Positions at the edges of the fans, the rows and the passes of the box at ratio 1, whose
// centre (282, 212) gives rows of 283 - j steps, 213 rows, 37,701 steps a pass.
void TestPlainMoire::placeAt_data() {
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("stack");
    QTest::addColumn<QString>("line");
    const QString fan1 =
        "canvas.DrawLine(float(i), 0.0f, float(kWidth - i), float(kHeight), color);";
    const QString fan2 =
        "canvas.DrawLine(0.0f, float(i), float(kWidth), float(kHeight - i), color);";
    const QString pixel = "canvas.SetPixel(cx + j, cy + k, color);";
    const qint64 fans = MoireInspector::kFanLines;
    const qint64 perPass = 37701;
    QTest::newRow("nothing yet") << qint64(0) << ""
                                 << "";
    QTest::newRow("first fan line") << qint64(1) << "DrawPlainMoire() > DrawPlainFans(i=0)" << fan1;
    QTest::newRow("last of the first fan")
        << qint64(801) << "DrawPlainMoire() > DrawPlainFans(i=800)" << fan1;
    QTest::newRow("first of the second fan")
        << qint64(802) << "DrawPlainMoire() > DrawPlainFans(i=0)" << fan2;
    QTest::newRow("last fan line") << fans << "DrawPlainMoire() > DrawPlainFans(i=600)" << fan2;
    QTest::newRow("first step") << fans + 1 << "DrawPlainMoire(n=1) > DrawPlainPass(n=1, j=0, k=0)"
                                << pixel;
    QTest::newRow("end of the first row")
        << fans + 283 << "DrawPlainMoire(n=1) > DrawPlainPass(n=1, j=0, k=282)" << pixel;
    QTest::newRow("start of the second row")
        << fans + 284 << "DrawPlainMoire(n=1) > DrawPlainPass(n=1, j=1, k=1)" << pixel;
    QTest::newRow("last step of pass 1")
        << fans + perPass << "DrawPlainMoire(n=1) > DrawPlainPass(n=1, j=212, k=282)" << pixel;
    QTest::newRow("first step of pass 2")
        << fans + perPass + 1 << "DrawPlainMoire(n=2) > DrawPlainPass(n=2, j=0, k=0)" << pixel;
    QTest::newRow("the run's last step")
        << fans + 30 * perPass << "DrawPlainMoire(n=30) > DrawPlainPass(n=30, j=212, k=282)"
        << pixel;
}

void TestPlainMoire::placeAt() {
    QFETCH(qint64, position);
    QFETCH(QString, stack);
    QFETCH(QString, line);
    Box box(1.0);
    const MoireInspector inspector(box.centre());
    QCOMPARE(inspector.size(), MoireInspector::kFanLines + 30 * 37701);
    QStringList rows;
    for (const MoireInspector::Row& row : inspector.stackAt(position)) {
        QStringList values;
        for (std::size_t v = 0; v < row.values.size(); ++v) {
            values << QStringLiteral("%1=%2").arg(row.names[v]).arg(row.values[v]);
        }
        rows << QString::fromUtf8(row.function->name) + "(" + values.join(", ") + ")";
    }
    QCOMPARE(rows.join(" > "), stack);
    const std::vector<QString> source = plainSource();
    const int lit = inspector.lineAt(position);
    QCOMPARE(lit == 0 ? QString() : source[std::size_t(lit)], line);
    if (position > MoireInspector::kFanLines) {
        // The outer row stands at the call of the pass, and a place gives its position back.
        QCOMPARE(source[std::size_t(inspector.stackAt(position).front().line)],
                 QStringLiteral("DrawPlainPass(canvas, centre, n);"));
        const MoireInspector::Place place = inspector.placeAt(position);
        QCOMPARE(inspector.positionOf(place.pass, place.j, place.k), position);
    }
}

// The fans and the 30 passes follow one another without a gap, to the run's last step.
void TestPlainMoire::partsCoverTheRun() {
    Box box(2.0);
    const MoireInspector inspector(box.centre());
    const std::vector<MoireInspector::Part>& parts = inspector.parts();
    QCOMPARE(int(parts.size()), 2 + MoireInspector::kPasses);
    QCOMPARE(parts[0].end - parts[0].first, std::int64_t(MoireInspector::kFirstFanLines));
    QCOMPARE(parts[1].end - parts[1].first, std::int64_t(MoireInspector::kSecondFanLines));
    std::int64_t at = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        QCOMPARE(parts[p].first, at);
        QCOMPARE(parts[p].pass, p < 2 ? 0 : int(p) - 1);
        QCOMPARE(inspector.currentPart(parts[p].first + 1), p);
        QCOMPARE(inspector.currentPart(parts[p].end), p);
        at = parts[p].end;
    }
    QCOMPARE(at, inspector.size());
    QCOMPARE(inspector.currentPart(0), parts.size());
    // Past the end stays on the last step.
    QCOMPARE(inspector.currentPart(inspector.size() + 5), parts.size() - 1);
    QCOMPARE(inspector.placeAt(inspector.size() + 5).pass, MoireInspector::kPasses);
    // A place no pass has, as a hand-typed or stale one could be, comes to the nearest step.
    QCOMPARE(inspector.positionOf(99, 99999, 99999), inspector.size());
    QCOMPARE(inspector.positionOf(0, -5, -5), parts[2].first + 1);
    QCOMPARE(inspector.positionOf(2, 3, 0), inspector.positionOf(2, 3, 3));
}

QTEST_GUILESS_MAIN(TestPlainMoire)
#include "tst_plainmoire.moc"
