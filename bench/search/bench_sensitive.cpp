// One sensitive-word check of a 1 MB (UTF-8) Chinese chapter against the
// service's seeded general list, both lists ticked.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "common/CSensitiveWordEngine.h"

namespace {
// Gives an empty string when the file cannot be opened, and also when the JSON is malformed or
// lacks a key, since each failed step yields an empty object or string. The benchmark still runs
// then, with generalWords at 1, because splitting an empty string gives one empty piece.
QString seededGeneralList()
{
    QFile file(QStringLiteral(INKFARN_SOURCE_DIR "/localservice/seed/dictionaries.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    return root.value(QStringLiteral("sensitiveWords")).toObject().value(QStringLiteral("words")).toString();
}

// Measured in UTF-8 because QString::size counts UTF-16 units: a common Chinese character is one
// unit but three UTF-8 bytes. The text grows by 64 paragraphs at a time, so it overshoots
// 1,048,576 bytes by less than one block.
QString megabyteChapter()
{
    const QString paragraph = QStringLiteral(
        "　　夜色沉沉，城门外的风裹着细雪，一阵紧似一阵。她把灯笼举高，照见石阶上一行浅浅的脚印，"
        "听说镇上有人开了赌场，也有人说那只是茶馆里的闲话。少年问她还要等多久，她说等到天亮为止。\n");
    QString text;
    while (text.toUtf8().size() < 1024 * 1024)
        text += paragraph.repeated(64);
    return text;
}

void BM_CheckMegabyteChapter(benchmark::State &state)
{
    CSensitiveWordEngine engine;
    const QString general = seededGeneralList();
    engine.setNormalWords(general);
    // Each of these words occurs once in every paragraph, so the custom list matches throughout
    // the chapter.
    engine.setCustomWords(QStringLiteral("灯笼、茶馆、天亮"));
    const QString text = megabyteChapter();
    int hits = 0;
    for (auto _ : state) {
        hits = engine.checkText(text, 3);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["generalWords"] = general.split(QChar(0x3001)).size();
    state.counters["utf8Bytes"] = text.toUtf8().size();
    state.counters["hits"] = hits;
}
BENCHMARK(BM_CheckMegabyteChapter)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
