// Editor benchmarks: one writing tick over a long chapter (the whole text is
// counted every second) and the word-count rule alone.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "records/DbBookRecords.h"
#include "common/TextRules.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiManager.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/common/CWindowKit.h"

namespace {
QString longChapter(int characters)
{
    QString text;
    text.reserve(characters + characters / 40);
    const QString sentence = QStringLiteral("　　夜色沉沉，城门外的风裹着细雪，一阵紧似一阵，她把灯笼举高。\n");
    while (text.size() < characters)
        text += sentence;
    return text;
}

void BM_CountWords(benchmark::State &state)
{
    const QString text = longChapter(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextRules::countWords(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
// The last: a 64 MB novel text (32 M UTF-16 units), beyond every cache.
BENCHMARK(BM_CountWords)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Arg(32 << 20)
    ->Unit(benchmark::kMicrosecond);

// A tick of an author who is typing in a chapter of the given length
// (no save falls due: the store is not involved).
void BM_WritingTick(benchmark::State &state)
{
    T_Book book;
    book.bookId = 1;
    auto *chapter = new T_Chapter;
    chapter->localId = 1;
    chapter->isContentLoaded = true;
    chapter->content = longChapter(int(state.range(0)));
    chapter->calcWordCount();
    chapter->createTime = chapter->updateTime = 1700000000;
    book.chapterList.append(chapter);
    Widget_Creation_Content content;
    content.setWindowKit(CUiManager::getInstance()->windowKit());
    content.resize(1200, 800);
    content.showChapter(&book, chapter, true);
    content.tickTimer()->stop();
    for (auto _ : state)
        content.onCreationTimer();
    content.closeBook();
}
BENCHMARK(BM_WritingTick)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The editor's log lines would dominate the measured time.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
