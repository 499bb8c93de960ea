// SPDX-FileCopyrightText: 2026 The fractal-figures developers
//
// SPDX-License-Identifier: MIT

// The generator: SplitMix64 values as singles in [0, 1), and reseeds that mix in the clock.
#include "core/random.h"
#include "support/frozenclock.h"

#include <QTest>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;
constexpr int kSampleSize = 1 << 20;
constexpr int kBuckets = 16;

std::vector<float> take(Random& generator, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(generator.NextRandom());
    }
    return values;
}

// Undoes z ^= z >> shift.
std::uint64_t undoXorShift(std::uint64_t z, int shift) {
    std::uint64_t x = z;
    for (int i = 0; i < 64 / shift + 1; ++i) {
        x = z ^ (x >> shift);
    }
    return x;
}

// The inverse of an odd number modulo 2^64, by Newton's iteration.
std::uint64_t inverse(std::uint64_t a) {
    std::uint64_t x = a;
    for (int i = 0; i < 6; ++i) {
        x *= 2 - a * x;
    }
    return x;
}

// The seed whose first SplitMix64 output is the given 64 bits.
std::uint64_t seedForOutput(std::uint64_t output) {
    std::uint64_t z = undoXorShift(output, 31);
    z *= inverse(0x94D049BB133111EBULL);
    z = undoXorShift(z, 27);
    z *= inverse(0xBF58476D1CE4E5B9ULL);
    z = undoXorShift(z, 30);
    return z - kGolden;
}

// What the frozen clock reads at every reseed.
constexpr std::uint64_t kTick = 5000;

} // namespace

class TestRandom : public QObject {
    Q_OBJECT

private slots:
    void knownSequence();
    void extremes_data();
    void extremes();
    void uniformInUnitInterval();
    void seedDecidesSequence();
    void reseedsInOneTickDiffer_data();
    void reseedsInOneTickDiffer();
    void reseedReadsClockOnce();
    void defaultClockAdvances();
};

void TestRandom::knownSequence() {
    // SplitMix64 from seed 0 gives 0xE220A8397B1DCDAF, 0x6E789E6AA1B965F4 and
    // 0x06C45D188009454F; their top 24 bits over 2^24 are the draws.
    Random generator(0, frozenClock(kTick));
    QCOMPARE(generator.NextRandom(), 0xE220A8 * 0x1.0p-24f);
    QCOMPARE(generator.NextRandom(), 0x6E789E * 0x1.0p-24f);
    QCOMPARE(generator.NextRandom(), 0x06C45D * 0x1.0p-24f);
}

void TestRandom::extremes_data() {
    QTest::addColumn<quint64>("output");
    QTest::addColumn<float>("expected");
    QTest::newRow("all bits set stays below 1") << quint64(~0ULL) << 1.0f - 0x1.0p-24f;
    QTest::newRow("top 24 bits set") << quint64(0xFFFFFF0000000000ULL) << 1.0f - 0x1.0p-24f;
    QTest::newRow("zero") << quint64(0) << 0.0f;
    QTest::newRow("only the low 40 bits set") << quint64(0x000000FFFFFFFFFFULL) << 0.0f;
    QTest::newRow("lowest step") << quint64(0x0000010000000000ULL) << 0x1.0p-24f;
}

void TestRandom::extremes() {
    QFETCH(quint64, output);
    QFETCH(float, expected);
    Random generator(seedForOutput(output), frozenClock(kTick));
    const float value = generator.NextRandom();
    QCOMPARE(value, expected);
    QVERIFY(value >= 0.0f && value < 1.0f);
}

void TestRandom::uniformInUnitInterval() {
    Random generator(Random::kDefaultSeed, frozenClock(kTick));
    std::vector<int> counts(kBuckets, 0);
    double sum = 0;
    for (int i = 0; i < kSampleSize; ++i) {
        if (i % 4096 == 0) {
            generator.ReseedFromClock();
        }
        const float r = generator.NextRandom();
        QVERIFY(r >= 0.0f && r < 1.0f);
        ++counts[int(r * kBuckets)];
        sum += r;
    }
    // Each bucket expects 65,536 values with a spread of about 250; 2,000 is eight of those.
    for (int count : counts) {
        QVERIFY2(std::abs(count - kSampleSize / kBuckets) < 2000,
                 qPrintable(QString::number(count)));
    }
    QVERIFY(std::abs(sum / kSampleSize - 0.5) < 0.002);
}

void TestRandom::seedDecidesSequence() {
    Random a(17, frozenClock(kTick));
    Random b(17, frozenClock(kTick));
    Random c(18, frozenClock(kTick));
    const std::vector<float> first = take(a, 64);
    QCOMPARE(take(b, 64), first);
    QVERIFY(take(c, 64) != first);
    // The default seed gives every session the same start.
    Random d;
    Random e;
    QCOMPARE(take(d, 16), take(e, 16));
}

void TestRandom::reseedsInOneTickDiffer_data() {
    QTest::addColumn<int>("drawsBetween");
    QTest::newRow("back to back") << 0;
    QTest::newRow("after the four draws of a shrub call") << 4;
    QTest::newRow("after eight draws") << 8;
}

void TestRandom::reseedsInOneTickDiffer() {
    QFETCH(int, drawsBetween);
    // The clock reads the same value every time, as two calls within one tick would.
    Random generator(99, frozenClock(kTick));
    Random unreseeded(99, frozenClock(kTick));
    generator.ReseedFromClock();
    const std::vector<float> afterFirst = take(generator, 16);
    QVERIFY(afterFirst != take(unreseeded, 16));

    Random again(99, frozenClock(kTick));
    again.ReseedFromClock();
    take(again, drawsBetween);
    const std::vector<float> plain = take(again, 16);
    again.ReseedFromClock();
    const std::vector<float> afterSecond = take(again, 16);
    QVERIFY(afterSecond != afterFirst);
    QVERIFY(afterSecond != plain);
}

void TestRandom::reseedReadsClockOnce() {
    std::uint64_t now = 100;
    int reads = 0;
    Random generator(3, [&] {
        ++reads;
        return now;
    });
    take(generator, 10);
    QCOMPARE(reads, 0);
    generator.ReseedFromClock();
    generator.ReseedFromClock();
    QCOMPARE(reads, 2);

    // From one state, different clock values give different sequences, equal ones the same.
    std::uint64_t clock = 0;
    Random early(3, [&] { return clock; });
    Random late(3, [&] { return clock; });
    Random same(3, [&] { return clock; });
    clock = 100;
    early.ReseedFromClock();
    same.ReseedFromClock();
    clock = 101;
    late.ReseedFromClock();
    const std::vector<float> fromEarly = take(early, 16);
    QVERIFY(take(late, 16) != fromEarly);
    QCOMPARE(take(same, 16), fromEarly);
}

void TestRandom::defaultClockAdvances() {
    Random first(7);
    Random second(7);
    first.ReseedFromClock();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    second.ReseedFromClock();
    QVERIFY(take(first, 16) != take(second, 16));
}

QTEST_GUILESS_MAIN(TestRandom)
#include "tst_random.moc"
