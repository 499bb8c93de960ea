// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The trace's own conversions of singles to text and back, which the browser build uses for
// want of the standard library's, against the standard library's on this machine.
#include "trace/floattext.h"

#include <QTest>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Runs both implementations on the same input and demands the same text in one direction, the same
// bits and error code in the other. Hand-picked rows cover the choice of notation and the edges of
// the range, and long loops over computed and random inputs cover the rest. The loops stop at the
// first difference and report the input that caused it. The random engines have fixed seeds, so a
// failure comes back on the next run.
constexpr int kRandomSingles = 300'000;
constexpr int kRandomDecimals = 300'000;

std::string standardText(float value) {
    char text[64];
    // Without a precision argument, to_chars writes the shortest text that reads back as the same
    // single. It adds no terminating zero, so the string is built from the returned end pointer.
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string portableText(float value) {
    char text[kFloatTextSize];
    return std::string(text, PortableFloatToText(text, value));
}

float fromBits(std::uint32_t bits) {
    float value;
    // Copying the bytes gives the single with exactly this bit pattern, without the undefined
    // behaviour of reading an integer through a float pointer.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The first single whose texts differ, as a message, or an empty string.
template <typename Next> std::string firstTextMismatch(int count, Next next) {
    for (int i = 0; i < count; ++i) {
        const float value = next(i);
        if (standardText(value) != portableText(value)) {
            // %a shows the exact value in hexadecimal, so the report does not depend on either
            // decimal conversion.
            return QString::asprintf("%a: standard %s, portable %s", double(value),
                                     standardText(value).c_str(), portableText(value).c_str())
                .toStdString();
        }
    }
    return {};
}

} // namespace

class TestFloatText : public QObject {
    Q_OBJECT

private slots:
    void textOf_data();
    void textOf();
    void textMatchesTheStandard();
    void readingMatchesTheStandard_data();
    void readingMatchesTheStandard();
    void randomDecimalsReadAsTheStandard();
};

void TestFloatText::textOf_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 400.0f << "400";
    QTest::newRow("half") << 282.5f << "282.5";
    QTest::newRow("negative zero") << -0.0f << "-0";
    // 0.001 and 1e-03 both take five characters, and the fixed form wins. One decade lower, 0.0001
    // needs six against five for 1e-04, so the scientific form is chosen.
    QTest::newRow("fixed on a tie") << 0.001f << "0.001";
    QTest::newRow("scientific when shorter") << 1e-4f << "1e-04";
    QTest::newRow("a large power of ten") << 1e10f << "1e+10";
    QTest::newRow("a whole number with all its digits") << 123456792.0f << "123456792";
    QTest::newRow("largest single") << std::numeric_limits<float>::max() << "3.4028235e+38";
    QTest::newRow("smallest subnormal") << std::numeric_limits<float>::denorm_min() << "1e-45";
    QTest::newRow("smallest normal") << std::numeric_limits<float>::min() << "1.1754944e-38";
    QTest::newRow("a third") << 1.0f / 3.0f << "0.33333334";
}

void TestFloatText::textOf() {
    QFETCH(float, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(portableText(value)), expected);
    // The standard library must give the listed text too, so a wrong expectation cannot pass as a
    // fault of the portable code alone.
    QCOMPARE(QString::fromStdString(standardText(value)), expected);
}

// Every power of two (where the lower neighbour is nearer than the upper one), the whole
// numbers around 2^24, the user units a press can give, and random bit patterns.
void TestFloatText::textMatchesTheStandard() {
    QCOMPARE(firstTextMismatch(254, [](int i) { return std::ldexp(1.0f, i - 149); }),
             std::string());
    // Runs from 10,000 below 2^24 to 9,999 above it. Beyond 2^24 singles are two apart, so odd
    // numbers round to an even neighbour and some values are tested twice.
    QCOMPARE(firstTextMismatch(20'000, [](int i) { return float(16'767'216 + i); }), std::string());
    QCOMPARE(firstTextMismatch(160'000, [](int i) { return float(i) / 100.0f - 800.0f; }),
             std::string());
    std::mt19937 bits(20260101);
    QCOMPARE(firstTextMismatch(kRandomSingles,
                               [&](int) {
                                   float value;
                                   // Patterns for infinities and NaNs are drawn again, so the
                                   // count covers finite singles only.
                                   do {
                                       value = fromBits(bits());
                                   } while (!std::isfinite(value));
                                   return value;
                               }),
             std::string());
}

void TestFloatText::readingMatchesTheStandard_data() {
    QTest::addColumn<QString>("text");
    // Several rows sit on either side of a rounding limit. Half the smallest subnormal is about
    // 7.006e-46, so 7e-46 underflows while 7.1e-46 rounds up to that subnormal. 16777217 lies
    // midway between two singles and goes to the even one, 16777216.
    for (const char* text : {"400",
                             "-1.5",
                             "3e-2",
                             "0",
                             "-0.0",
                             "1e-40",
                             "1e-45",
                             "7e-46",
                             "7.1e-46",
                             "1e-46",
                             "3.4028235e38",
                             "3.4028236e38",
                             "3.40282356e38",
                             "1e39",
                             "0.0000000e999",
                             "1e-999999",
                             "123456789012345678901234567890",
                             "0.1",
                             "16777217",
                             "2.5e-45",
                             "1.17549435e-38"}) {
        QTest::newRow(text) << QString(text);
    }
}

void TestFloatText::readingMatchesTheStandard() {
    QFETCH(QString, text);
    const std::string s = text.toStdString();
    // from_chars leaves its target alone on a range error. With both starting at -1, the
    // comparison below also requires the portable reader to leave its target unchanged then.
    float standard = -1;
    float portable = -1;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), standard);
    QCOMPARE(r.ptr, s.data() + s.size());
    QCOMPARE(PortableFloatFromText(s.data(), s.data() + s.size(), portable), r.ec);
    // Comparing bytes tells -0.0 from 0, which == would treat as equal.
    QCOMPARE(std::memcmp(&standard, &portable, sizeof standard), 0);
}

// Decimals of every length and exponent, near the limits of the range above all.
void TestFloatText::randomDecimalsReadAsTheStandard() {
    std::mt19937 random(19);
    for (int i = 0; i < kRandomDecimals; ++i) {
        std::string s = random() % 2 ? "-" : "";
        const int digits = 1 + int(random() % 20);
        for (int d = 0; d < digits; ++d) {
            s += char('0' + random() % 10);
        }
        if (random() % 2) {
            // The offset from the end is 0 to digits - 1, so at least one digit precedes the
            // point: "-123" with offset 2 becomes "-1.23", and offset 0 gives "-123.".
            s.insert(s.size() - std::size_t(random() % digits), ".");
        }
        // The exponent runs from -60 to 39, so with up to 20 digits both underflow and overflow
        // occur.
        s += "e" + std::to_string(int(random() % 100) - 60);
        float standard = -1;
        float portable = -1;
        const auto r = std::from_chars(s.data(), s.data() + s.size(), standard);
        const std::errc e = PortableFloatFromText(s.data(), s.data() + s.size(), portable);
        if (e != r.ec || std::memcmp(&standard, &portable, sizeof standard) != 0) {
            QFAIL(qPrintable(QString::fromStdString(s)));
        }
    }
}

QTEST_GUILESS_MAIN(TestFloatText)
#include "tst_floattext.moc"
