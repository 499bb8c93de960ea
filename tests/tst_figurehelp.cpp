// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The help's figure texts against the figures' own code: every style has one, it names the
// routine that the style's start-up really calls, and its stopping rule has the length that the
// routine tests.
#include "core/random.h"
#include "dispatch/dispatch.h"
#include "dispatch/styles.h"
#include "figures/ccurve.h"
#include "figures/leaf.h"
#include "figures/shrub.h"
#include "figures/snowflake.h"
#include "figures/talltree.h"
#include "moire/moire.h"
#include "player/figurehelp.h"
#include "support/recordingcanvas.h"

#include <QRegularExpression>
#include <QTest>

#include <cstring>
#include <set>
#include <string>

namespace {

// The first routine that a style's start-up calls, from the marks of its calls.
class FirstCall final : public CallListener {
public:
    void Entered(const FigureCall& call, int) override {
        if (routine.empty()) {
            routine = call.routine;
        }
    }
    void Returned(const FigureCall&, int) override {}
    std::string routine;
};

const FigureHelpText* helpOf(const char* name) {
    for (const FigureHelpText& figure : kFigureHelp) {
        if (std::strcmp(figure.name, name) == 0) {
            return &figure;
        }
    }
    return nullptr;
}

// Whether text holds the number as a number of its own, not as part of 102 or 2.5.
bool mentionsNumber(const QString& text, int number) {
    return text.contains(QRegularExpression(QStringLiteral("(?<![\\d.])%1(?![\\d.])").arg(number)));
}

} // namespace

class TestFigureHelp : public QObject {
    Q_OBJECT

private slots:
    void everyStyleHasItsRoutine();
    void stopsAtTheCodesLength_data();
    void stopsAtTheCodesLength();
    void helpShowsEveryFigure();
};

void TestFigureHelp::everyStyleHasItsRoutine() {
    std::set<std::string> names;
    for (const FigureHelpText& figure : kFigureHelp) {
        QVERIFY2(names.insert(figure.name).second, figure.name);
    }
    for (const Style& style : kStyles) {
        const FigureHelpText* help = helpOf(style.name);
        QVERIFY2(help != nullptr, style.name);
        RecordingCanvas canvas;
        WindowState state;
        FormLoad(state);
        Random random;
        FirstCall first;
        FigureContext ctx{canvas, state, random, &first};
        style.start(ctx, 400, 300);
        // The help names the routine and reads like a call of it.
        QVERIFY2(std::string(help->routine).rfind(first.routine + "(", 0) == 0, style.name);
        QCOMPARE(QString::fromStdString(FigureHelpTitle(*help)), QString::fromUtf8(style.text));
    }
    QVERIFY(helpOf("moire") != nullptr);
    QVERIFY(std::string(helpOf("moire")->routine).rfind("DrawMoire(", 0) == 0);
}

// The numbers that each routine's stopping test compares with, as the code holds them.
void TestFigureHelp::stopsAtTheCodesLength_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("C curve") << "ccurve"
                             << QList<int>{CCurveFirstThreshold().value(), kCCurveLastThreshold};
    QTest::newRow("leaf") << "leaf" << QList<int>{kLeafStopLength};
    QTest::newRow("shrub") << "shrub" << QList<int>{kShrubForkLength};
    QTest::newRow("tall tree") << "tree" << QList<int>{kTreeGrowingLength};
    QTest::newRow("snowflake") << "snowflake" << QList<int>{kSnowflakeMinThird};
    QTest::newRow("moire") << "moire" << QList<int>{moire_detail::kPasses};
}

void TestFigureHelp::stopsAtTheCodesLength() {
    QFETCH(QString, name);
    QFETCH(QList<int>, numbers);
    const FigureHelpText* help = helpOf(name.toLatin1().constData());
    QVERIFY(help != nullptr);
    const QString stops = QString::fromUtf8(help->stops);
    for (const int number : numbers) {
        QVERIFY2(mentionsNumber(stops, number), qPrintable(stops));
    }
    // The C curve's threshold is MinLength, the window's own value; the others test the length.
    QVERIFY(stops.contains(name == "ccurve"  ? QStringLiteral("MinLength")
                           : name == "moire" ? QStringLiteral("遍")
                                             : QStringLiteral("长度")));
}

void TestFigureHelp::helpShowsEveryFigure() {
    const QString help = QString::fromStdString(FigureHelp());
    for (const FigureHelpText& figure : kFigureHelp) {
        for (const char* part : {figure.routine, figure.draws, figure.call, figure.stops}) {
            QVERIFY2(help.contains(QString::fromUtf8(part)), part);
        }
        QVERIFY(help.contains(QString::fromStdString(FigureHelpTitle(figure))));
    }
}

QTEST_GUILESS_MAIN(TestFigureHelp)
#include "tst_figurehelp.moc"
