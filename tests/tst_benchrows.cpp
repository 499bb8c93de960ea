// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The benchmark's rows: what a whole invocation comes to, and a row's way from a child process
// at another density to its parent.
#include "bench/rows.h"

#include <QTest>

#include <string>
#include <vector>

Q_DECLARE_METATYPE(Verdict)

namespace {

// A row that met its goal, one that missed it, and one that could not take its measurement.
enum class Kind { Met, Missed, Unmeasured };

Row rowOf(const std::string& name, Kind kind) {
    Row row;
    row.name = name;
    row.measured = 1;
    row.baseline = 1;
    row.ratio = 1;
    row.goal = "<=1.25x";
    row.met = kind == Kind::Met;
    if (kind == Kind::Unmeasured) {
        row.unmeasured = "0 of 25: the runs end before the close can arrive";
    }
    return row;
}

} // namespace

class TestBenchRows : public QObject {
    Q_OBJECT

private slots:
    void verdict_data();
    void verdict();
    void unmeasuredIsNoMiss();
    void childLineRoundTrip_data();
    void childLineRoundTrip();
    void childLineRejects_data();
    void childLineRejects();
    void pairSpread();
};

void TestBenchRows::verdict_data() {
    QTest::addColumn<std::vector<Kind>>("kinds");
    QTest::addColumn<bool>("allExpectedThere");
    QTest::addColumn<Verdict>("expected");
    using K = Kind;
    QTest::newRow("every row met") << std::vector{K::Met, K::Met} << true << Verdict::Met;
    QTest::newRow("one missed") << std::vector{K::Met, K::Missed} << true << Verdict::Missed;
    QTest::newRow("one could not measure")
        << std::vector{K::Met, K::Unmeasured} << true << Verdict::Unmeasured;
    QTest::newRow("could not measure outweighs a miss")
        << std::vector{K::Missed, K::Unmeasured} << true << Verdict::Unmeasured;
    QTest::newRow("a row absent") << std::vector{K::Met, K::Met} << false << Verdict::Unmeasured;
    QTest::newRow("a row absent outweighs a miss")
        << std::vector{K::Missed, K::Met} << false << Verdict::Unmeasured;
}

void TestBenchRows::verdict() {
    QFETCH(std::vector<Kind>, kinds);
    QFETCH(bool, allExpectedThere);
    QFETCH(Verdict, expected);
    Rows rows;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        names.push_back("row" + std::to_string(i));
        rows.append(rowOf(names.back(), kinds[i]));
    }
    if (!allExpectedThere) {
        names.push_back("never_added");
    }
    QCOMPARE(rows.verdict(names), expected);
}

void TestBenchRows::unmeasuredIsNoMiss() {
    // A row that could not measure has met false, since no goal was met; it is named with its
    // reason, never among the misses.
    Rows rows;
    rows.append(rowOf("close_trials", Kind::Unmeasured));
    rows.append(rowOf("shrub", Kind::Missed));
    QCOMPARE(rows.missed(), std::vector<std::string>{"shrub"});
    QCOMPARE(rows.unmeasured(),
             std::vector<std::string>{
                 "close_trials: 0 of 25: the runs end before the close can arrive"});
}

void TestBenchRows::childLineRoundTrip_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("expectedNote");
    QTest::newRow("met, no note") << Kind::Met << QString() << QString();
    QTest::newRow("missed, with a note")
        << Kind::Missed << QStringLiteral("groups 1.05x 1.31x 1.40x, load 6.20")
        << QStringLiteral("groups 1.05x 1.31x 1.40x, load 6.20");
    QTest::newRow("could not measure") << Kind::Unmeasured << QString() << QString();
    QTest::newRow("tabs and line breaks in the note")
        << Kind::Met << QStringLiteral("a\tb\nc") << QStringLiteral("a b c");
}

void TestBenchRows::childLineRoundTrip() {
    QFETCH(Kind, kind);
    QFETCH(QString, note);
    QFETCH(QString, expectedNote);
    Row row = rowOf("close_trials@2x", kind);
    row.measured = 11;
    row.baseline = 25;
    row.ratio = 0.44;
    row.note = note.toStdString();
    const std::string line = ChildLine(row);
    QCOMPARE(line.find('\n'), std::string::npos);

    Row back;
    QVERIFY(ParseChildLine(line, back));
    QCOMPARE(back.name, row.name);
    QCOMPARE(back.measured, row.measured);
    QCOMPARE(back.baseline, row.baseline);
    QCOMPARE(back.ratio, row.ratio);
    QCOMPARE(back.goal, row.goal);
    QCOMPARE(back.met, row.met);
    QCOMPARE(back.unmeasured, row.unmeasured);
    QCOMPARE(QString::fromStdString(back.note), expectedNote);
}

void TestBenchRows::childLineRejects_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << QString();
    QTest::newRow("a message, not a row") << QStringLiteral("QStandardPaths: not set");
    QTest::newRow("a field short") << QStringLiteral("moire\t1\t1\t1\t<=1.2x\t1\t");
    QTest::newRow("no name") << QStringLiteral("\t1\t1\t1\t<=1.2x\t1\t\t");
}

void TestBenchRows::childLineRejects() {
    QFETCH(QString, line);
    Row row;
    QVERIFY(!ParseChildLine(line.toStdString(), row));
}

void TestBenchRows::pairSpread() {
    // Ten pairs with ratios 0.5, 1.0 eight times and 3.0: a tenth at either end is left out.
    std::vector<double> measured{0.5, 1, 1, 1, 1, 1, 1, 1, 1, 6};
    std::vector<double> baseline(10, 1.0);
    baseline.back() = 2.0;
    QCOMPARE(PairSpread(measured, baseline), std::string("pairs 1.00-1.00x"));
    // Too few to leave any out; a pair without a baseline has no ratio.
    QCOMPARE(PairSpread({1.0, 2.0, 1.2}, {1.0, 1.0, 0.0}), std::string("pairs 1.00-2.00x"));
    QCOMPARE(PairSpread({}, {}), std::string());
}

QTEST_GUILESS_MAIN(TestBenchRows)
#include "tst_benchrows.moc"
