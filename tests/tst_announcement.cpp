// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// What assistive tools are told of a changing line, on a clock of the test's own.
#include "core/boxgeometry.h"
#include "player/announcement.h"

#include <QTest>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

class TestAnnouncement : public QObject {
    Q_OBJECT

private slots:
    void tellsAtMostOnceAnInterval_data();
    void tellsAtMostOnceAnInterval();
    void showingIsToldOnceASecondAndItsEnd();
};

void TestAnnouncement::tellsAtMostOnceAnInterval_data() {
    // Steps "MS ACTION EXPECTED" apart by " | ": at MS milliseconds, "=TEXT" updates the line
    // and "?" polls; EXPECTED is what has been told then, after "!" when the step told it.
    QTest::addColumn<QString>("steps");
    QTest::newRow("the first text at once") << "0 =a !a";
    QTest::newRow("an empty first text too") << "0 = !";
    QTest::newRow("a change within the second waits for its end")
        << "0 =a !a | 100 =b a | 999 ? a | 1000 ? !b | 1500 ? b";
    QTest::newRow("only the latest of several changes") << "0 =a !a | 10 =b a | 20 =c a | 30 =d a"
                                                           " | 1000 ? !d";
    QTest::newRow("a change back to what was told is no change")
        << "0 =a !a | 100 =b a | 200 =a a | 1000 ? a | 5000 ? a";
    QTest::newRow("a change after a quiet second at once") << "0 =a !a | 1000 =b !b | 2500 =c !c";
    QTest::newRow("the same text again tells nothing")
        << "0 =a !a | 1000 =a a | 3000 =a a | 3000 =b !b";
    QTest::newRow("the held text's second counts from the last told")
        << "0 =a !a | 1000 =b !b | 1500 =c b | 1999 ? b | 2000 ? !c | 2100 =d c | 3000 =e !e";
    QTest::newRow("an update that comes late tells at once") << "0 =a !a | 100 =b a | 4000 =c !c";
}

void TestAnnouncement::tellsAtMostOnceAnInterval() {
    QFETCH(QString, steps);
    const auto start = PlayerClock::time_point(1h);
    auto now = start;
    Announcement line([&] { return now; });
    for (const QString& step : steps.split(" | ")) {
        const QStringList parts = step.split(' ');
        QCOMPARE(parts.size(), 3);
        now = start + std::chrono::milliseconds(parts[0].toInt());
        const bool changed =
            parts[1] == "?" ? line.poll() : line.update(parts[1].mid(1).toStdString());
        const QString expected = parts[2].startsWith('!') ? parts[2].mid(1) : parts[2];
        QCOMPARE(QString::fromStdString(line.told()), expected);
        QVERIFY2(changed == parts[2].startsWith('!'), qPrintable(step));
        // Something held is due a second after the last told; nothing held, never.
        if (line.due() != PlayerClock::time_point::max()) {
            QVERIFY2(line.due() > now && line.due() - now <= Announcement::kInterval,
                     qPrintable(step));
        }
    }
}

// A showing of five and a half seconds whose line changes at every frame, polled at every frame
// as well: it is told once a second, and its end, the empty line, within a second of it.
void TestAnnouncement::showingIsToldOnceASecondAndItsEnd() {
    auto now = PlayerClock::time_point(1h);
    Announcement line([&] { return now; });
    std::vector<PlayerClock::time_point> told;
    const auto end = now + 5500ms;
    for (int frame = 0; now < end; ++frame, now += box::kFrameTime) {
        if (line.update("leaf " + std::to_string(frame)) || line.poll()) {
            told.push_back(now);
        }
    }
    line.update("");
    for (; line.told() != ""; now += box::kFrameTime) {
        QVERIFY(now - end <= Announcement::kInterval);
        line.poll();
    }
    QCOMPARE(int(told.size()), 6);
    for (std::size_t i = 1; i < told.size(); ++i) {
        QVERIFY(told[i] - told[i - 1] >= Announcement::kInterval);
        QVERIFY(told[i] - told[i - 1] < Announcement::kInterval + box::kFrameTime);
    }
}

QTEST_GUILESS_MAIN(TestAnnouncement)
#include "tst_announcement.moc"
