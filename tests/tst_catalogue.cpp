// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The catalogue of the layers without Qt: its places filled in one pass in any order, and every
// text that the player puts together made only of looked-up pieces, so that a translation
// reaches all of it.
#include "core/catalogue.h"
#include "dispatch/styles.h"
#include "player/controls.h"
#include "player/figurehelp.h"
#include "player/progresstext.h"
#include "player/speeds.h"

#include <QRegularExpression>
#include <QTest>

#include <map>
#include <string>
#include <utility>

namespace {

// The translations of the format cases: a source of the context "Test" to its text.
const std::map<std::string, std::string>& formatTable() {
    static const std::map<std::string, std::string> table{
        {"第 %1 %2", "%2 %1"},
        {"%1 和 %2", "%2 and %1"},
        {"percent", "100% of %1"},
    };
    return table;
}

std::string tableLookup(const char*, const char* source) {
    const auto found = formatTable().find(source);
    return found != formatTable().end() ? found->second : std::string(source);
}

// A pseudo-translation that brackets every text looked up, each piece between its places on
// its own, so that a piece not looked up, put in a place or beside a text, is left outside
// every bracket.
std::string bracketLookup(const char*, const char* source) {
    static const QRegularExpression place(QStringLiteral("(%\\d)"));
    return "«" + QString::fromUtf8(source).replace(place, QStringLiteral("»\\1«")).toStdString() +
           "»";
}

// What is left of text outside the brackets, innermost first.
QString outsideBrackets(const std::string& text) {
    static const QRegularExpression innermost(QStringLiteral("«[^«»]*»"));
    QString rest = QString::fromStdString(text);
    for (QString before; before != rest;) {
        before = rest;
        rest.replace(innermost, QString());
    }
    return rest;
}

const QRegularExpression
    kChinese(QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));

// Installs a lookup for as long as it lives.
class Installed {
public:
    explicit Installed(Catalogue::Lookup lookup) { Catalogue::install(lookup); }
    ~Installed() { Catalogue::install(nullptr); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
};

} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void everyPieceIsLookedUp_data();
    void everyPieceIsLookedUp();
};

void TestCatalogue::format_data() {
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("as written") << false << "第 %1 %2" << QStringList{"2", "棵树"} << "第 2 棵树";
    QTest::newRow("places in another order")
        << true << "第 %1 %2" << QStringList{"2", "tree"} << "tree 2";
    QTest::newRow("an argument that holds a place")
        << true << "%1 和 %2" << QStringList{"%2", "x"} << "x and %2";
    QTest::newRow("a place without its argument")
        << false << "%1 和 %2" << QStringList{"a"} << "a 和 %2";
    QTest::newRow("a percent that is no place")
        << true << "percent" << QStringList{"it"} << "100% of it";
    QTest::newRow("a text without places") << false << "继续" << QStringList{"x"} << "继续";
}

void TestCatalogue::format() {
    QFETCH(bool, translated);
    QFETCH(QString, source);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Installed installed(translated ? &tableLookup : nullptr);
    const std::string text = source.toStdString();
    std::string result;
    switch (arguments.size()) {
    case 1:
        result = Catalogue::format("Test", text.c_str(), {arguments[0].toStdString()});
        break;
    case 2:
        result = Catalogue::format("Test", text.c_str(),
                                   {arguments[0].toStdString(), arguments[1].toStdString()});
        break;
    default:
        QFAIL("one or two arguments");
    }
    QCOMPARE(QString::fromStdString(result), expected);
}

void TestCatalogue::everyPieceIsLookedUp_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("the tooltips") << 0;
    QTest::newRow("the keys' help") << 1;
    QTest::newRow("the figures' help") << 2;
    QTest::newRow("the status lines") << 3;
    QTest::newRow("the figures' progress lines") << 4;
    QTest::newRow("the moire's progress lines") << 5;
}

// Under a catalogue that brackets each text it is asked for, no Chinese is left outside the
// brackets: each word of the texts that the player puts together, and each joint between them,
// is a marked text looked up.
void TestCatalogue::everyPieceIsLookedUp() {
    QFETCH(int, which);
    const Installed installed(&bracketLookup);
    std::vector<std::string> texts;
    switch (which) {
    case 0:
        for (const ControlText& c : kControls) {
            texts.push_back(TipOf(c.control));
        }
        break;
    case 1:
        texts.push_back(LearnerHelp());
        break;
    case 2:
        texts.push_back(FigureHelp());
        break;
    case 3:
        for (int step = 0; step < kSpeedStepCount; ++step) {
            texts.push_back(StatusText(step, false));
            texts.push_back(StatusText(step, true));
        }
        break;
    case 4:
        for (const Style& style : kStyles) {
            FigureProgress progress;
            progress.unit = style.unit;
            progress.number = progress.total = 3;
            progress.part = progress.parts = 2;
            progress.depth = 4;
            progress.turn = -50;
            progress.strokes = progress.totalStrokes = 9;
            texts.push_back(FigureProgressText(style, progress));
            progress.levels = progress.level = progress.levelPass = progress.levelPasses = 2;
            texts.push_back(FigureProgressText(style, progress));
        }
        break;
    default:
        for (const bool counted : {false, true}) {
            for (const int pass : {0, 7}) {
                texts.push_back(RunProgressText(RunProgress{2, counted, pass, 30}));
            }
        }
        break;
    }
    for (const std::string& text : texts) {
        QVERIFY(!text.empty());
        const QString rest = outsideBrackets(text);
        QVERIFY2(!rest.contains(kChinese), qPrintable(QString::fromStdString(text)));
    }
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
