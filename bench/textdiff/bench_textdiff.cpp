/*
 * Times CTextDiff on a generated chapter and an edited copy of it, with the line flag on and off;
 * both benchmarks go through compare, which builds the two texts before the timed loop.
 */
#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QString>

#include "platform/CTextDiff.h"

namespace {

// A chapter of about 100 KB of CJK text in paragraphs.
QString chapter()
{
    // The fixed seed gives the same chapter on each run, which keeps timings comparable.
    QRandomGenerator random(5);
    QString text;
    while (text.size() < 50000) {
        // Between 40 and 239 characters.
        const int paragraph = 40 + random.bounded(200);
        for (int i = 0; i < paragraph; ++i)
            text += QChar(0x4E00 + random.bounded(3000));
        text += QLatin1Char('\n');
    }
    return text;
}

// Edits its own copy: 30 insertions of seven characters alternate with 30 removals of up to 20.
QString scatteredEdits(QString text)
{
    QRandomGenerator random(6);
    for (int i = 0; i < 60; ++i) {
        const int at = random.bounded(text.size());
        if (i % 2)
            text.remove(at, 1 + random.bounded(20));
        else
            text.insert(at, QStringLiteral("新加的一句话，"));
    }
    return text;
}

void compare(benchmark::State &state, bool lines)
{
    const QString before = chapter();
    const QString after = scatteredEdits(before);
    CTextDiff differ;
    differ.timeoutSeconds = 0;  // measure the whole search
    for (auto _ : state)
        benchmark::DoNotOptimize(differ.diff_main(before, after, lines));
}

void byLines(benchmark::State &state) { compare(state, true); }
void byCharacters(benchmark::State &state) { compare(state, false); }

} // namespace

BENCHMARK(byLines)->Unit(benchmark::kMillisecond);
BENCHMARK(byCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
