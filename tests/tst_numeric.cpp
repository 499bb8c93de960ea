// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The numeric rules: checked Int16 arithmetic, rounding, Floor, Radians and Rgb.
#include "core/int16.h"
#include "core/numeric.h"

#include <QTest>

#include <cfenv>
#include <cmath>
#include <functional>

// Holds the numeric core to exact results at the edges of its range. Qt Test runs each private
// slot, and a slot with a _data twin runs once per table row, reading the row through QFETCH.
// Accepted and rejected inputs sit in paired tables, the rejected ones expecting OverflowError.
// The last two slots look at the floating-point setup instead: whether multiply and add stay
// separate, and which rounding mode is on. The class has no fields, so the slots do not depend on
// their order.
class TestNumeric : public QObject {
    Q_OBJECT

private slots:
    void roundToInt16_data();
    void roundToInt16();
    void roundToInt16Rejects_data();
    void roundToInt16Rejects();
    void int16Arithmetic_data();
    void int16Arithmetic();
    void int16Overflow_data();
    void int16Overflow();
    void floorRules();
    void radians_data();
    void radians();
    void rgb_data();
    void rgb();
    void noContraction();
    void roundingModeIsNearest();
};

// Ties go to the even neighbour, so 282.5 gives 282 where rounding halves up would give 283. The
// limits apply to the rounded value: 32767.4 and -32768.5 lie outside the Int16 range themselves
// but round into it.
void TestNumeric::roundToInt16_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("expected");
    QTest::newRow("2.5 to even below") << 2.5 << 2;
    QTest::newRow("3.5 to even above") << 3.5 << 4;
    QTest::newRow("-0.5 to zero") << -0.5 << 0;
    QTest::newRow("-1.5 to -2") << -1.5 << -2;
    QTest::newRow("282.5") << 282.5 << 282;
    QTest::newRow("212.5") << 212.5 << 212;
    QTest::newRow("-90.5") << -90.5 << -90;
    // The closest doubles on either side of 295.5. Narrowed to float, both would become 295.5 and
    // round to 296, so the second row shows that the value stays a double.
    QTest::newRow("just above a half") << std::nextafter(295.5, 1000.0) << 296;
    QTest::newRow("just below a half") << std::nextafter(295.5, 0.0) << 295;
    QTest::newRow("upper limit") << 32767.4 << 32767;
    QTest::newRow("lower limit") << -32768.5 << -32768;
}

void TestNumeric::roundToInt16() {
    QFETCH(double, x);
    QFETCH(int, expected);
    QCOMPARE(RoundToInt16(x).value(), expected);
}

// 32767.5 is a tie whose even neighbour is 32768, one past the top, and -32768.6 rounds to -32769.
void TestNumeric::roundToInt16Rejects_data() {
    QTest::addColumn<double>("x");
    QTest::newRow("32767.5 rounds to 32768") << 32767.5;
    QTest::newRow("-32768.6") << -32768.6;
    QTest::newRow("1e9") << 1e9;
    // NaN compares false with both limits, so a range check written as "below or above" would let
    // it through.
    QTest::newRow("NaN") << std::nan("");
    QTest::newRow("infinity") << HUGE_VAL;
}

void TestNumeric::roundToInt16Rejects() {
    QFETCH(double, x);
    QVERIFY_THROWS_EXCEPTION(OverflowError, RoundToInt16(x));
}

using Int16Op = std::function<Int16(Int16, Int16)>;
// Lets a table column hold the operation itself, so that one test body serves all four operators.
Q_DECLARE_METATYPE(Int16Op)

namespace {

const Int16Op kAdd = [](Int16 a, Int16 b) { return a + b; };
const Int16Op kSub = [](Int16 a, Int16 b) { return a - b; };
const Int16Op kMul = [](Int16 a, Int16 b) { return a * b; };
const Int16Op kMod = [](Int16 a, Int16 b) { return a % b; };

} // namespace

void TestNumeric::int16Arithmetic_data() {
    QTest::addColumn<Int16Op>("op");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("sum at the top") << kAdd << 32760 << 7 << 32767;
    QTest::newRow("difference at the bottom") << kSub << -32760 << 8 << -32768;
    // 181 * 181 is 32761, only 6 short of the top limit.
    QTest::newRow("product") << kMul << -181 << 181 << -32761;
    // The remainder takes the sign of the dividend, as C++ integer division truncates towards
    // zero; a floored modulo would give 252 here.
    QTest::newRow("-3 mod 255 keeps the sign") << kMod << -3 << 255 << -3;
    QTest::newRow("-258 mod 255") << kMod << -258 << 255 << -3;
    QTest::newRow("252 mod 255") << kMod << 252 << 255 << 252;
}

void TestNumeric::int16Arithmetic() {
    QFETCH(Int16Op, op);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, expected);
    QCOMPARE(op(a, b).value(), expected);
}

void TestNumeric::int16Overflow_data() {
    QTest::addColumn<Int16Op>("op");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::newRow("sum past the top") << kAdd << 32767 << 1;
    QTest::newRow("sum past the bottom") << kAdd << -32768 << -1;
    // 31935 + 840 is 32775, 8 past the top.
    QTest::newRow("difference past the top") << kSub << 31935 << -840;
    QTest::newRow("difference past the bottom") << kSub << -32768 << 1;
    QTest::newRow("product") << kMul << 256 << 128;
    // The lowest value has no positive counterpart: its negation, 32768, does not fit.
    QTest::newRow("negative product") << kMul << -32768 << -1;
    QTest::newRow("remainder by zero") << kMod << 5 << 0;
}

void TestNumeric::int16Overflow() {
    QFETCH(Int16Op, op);
    QFETCH(int, a);
    QFETCH(int, b);
    // Each operand in the table fits Int16 by itself, so the exception comes from the operation
    // and not from converting an argument. New rows must keep to that.
    QVERIFY_THROWS_EXCEPTION(OverflowError, op(a, b));
}

void TestNumeric::floorRules() {
    QCOMPARE(Floor(-0.5), -1.0);
    QCOMPARE(Floor(212.9), 212.0);
    // The quotient is 212.132...; its floor minus 110 gives the C figure's first threshold.
    QCOMPARE(RoundToInt16(Floor(150 / 0.7071068) - 110).value(), 102);
    QCOMPARE(FloorToInt16(-0.5).value(), -1);
    QCOMPARE(FloorToInt16(32767.9).value(), 32767);
    // Flooring and rounding part ways at the limits: -32768.5 floors to -32769 and is rejected,
    // though RoundToInt16 accepts it, while 32767.9 floors into range.
    QVERIFY_THROWS_EXCEPTION(OverflowError, FloorToInt16(-32768.5));
    QVERIFY_THROWS_EXCEPTION(OverflowError, FloorToInt16(32768.0));
    QVERIFY_THROWS_EXCEPTION(OverflowError, FloorToInt16(std::nan("")));
    QVERIFY_THROWS_EXCEPTION(OverflowError, Int16(40000));
}

void TestNumeric::radians_data() {
    QTest::addColumn<int>("degrees");
    QTest::addColumn<double>("expected");
    QTest::newRow("135") << 135 << 2.356194471940398;
    QTest::newRow("0") << 0 << 0.0;
    QTest::newRow("-90") << -90 << -1.5707963146269321;
    // The factor is a float widened to double, so a full turn falls about 5e-8 short of 2 pi.
    // QCOMPARE allows doubles a relative difference of about 1e-12, far too little to hide that.
    QTest::newRow("360 is not 2 pi") << 360 << 6.283185258507728;
}

void TestNumeric::radians() {
    QFETCH(int, degrees);
    QFETCH(double, expected);
    QCOMPARE(Radians(degrees), expected);
    QCOMPARE(Radians(degrees), double(float(degrees)) * double(0.017453292f));
}

void TestNumeric::rgb_data() {
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("expected");
    // Red is the lowest byte and blue the highest: 200, 100, 50 are C8, 64, 32 in hexadecimal,
    // packed as 0x3264C8.
    QTest::newRow("C figure") << 200 << 100 << 50 << 0x3264C8;
    QTest::newRow("white") << 255 << 255 << 255 << 0xFFFFFF;
    QTest::newRow("black") << 0 << 0 << 0 << 0;
    QTest::newRow("shrub") << 220 << 120 << 60 << 0x3C78DC;
}

void TestNumeric::rgb() {
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QFETCH(int, expected);
    QCOMPARE(Rgb(r, g, b), expected);
    // Packed unchecked, 256 would spill from red into the green byte.
    QVERIFY_THROWS_EXCEPTION(OverflowError, Rgb(256, g, b));
    QVERIFY_THROWS_EXCEPTION(OverflowError, Rgb(r, -1, b));
}

// A fused multiply-add would round length * cos + x once instead of twice. These values are
// chosen so that the two differ; volatile keeps the compiler from folding them away.
void TestNumeric::noContraction() {
    // Values for which the product rounded before the sum gives 0 and a fused multiply-add
    // gives -2^-54: the core's own compiled code must give 0, as every figure assumes.
    volatile double a = 1.0 + 0x1.0p-27;
    // The exact product is 1 - 2^-54, half-way between 1 - 2^-53 and 1. It rounds to the even one,
    // 1, and adding -1 leaves 0.
    volatile double b = 1.0 - 0x1.0p-27;
    volatile double c = -1.0;
    // Proves that the chosen values tell the two ways apart; otherwise the 0 expected below would
    // show nothing.
    QVERIFY(std::fma(double(a), double(b), double(c)) != 0.0);
#if defined(__x86_64__) || defined(__i386__)
    if (!__builtin_cpu_supports("fma")) {
        QSKIP("this processor has no fused multiply-add, so no build of the core could fuse");
    }
#endif
    // The tolerance of QCOMPARE is relative, so against 0.0 only an exact zero passes.
    QCOMPARE(MultiplyAddAsCompiled(a, b, c), 0.0);
}

void TestNumeric::roundingModeIsNearest() {
    QCOMPARE(std::fegetround(), FE_TONEAREST);
}

QTEST_GUILESS_MAIN(TestNumeric)
#include "tst_numeric.moc"
