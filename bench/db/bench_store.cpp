// Store benchmarks: a chapter-edit fold into a long pending queue, and the
// sign-in load of a large shelf (chapter texts stay on disk).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <sys/resource.h>

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CPublicManager.h"

namespace {
// Used as the signed-in uid, as the uid of the queued jobs and as the owner of the seeded books.
// The query plan text in the fold benchmark spells it out as a literal 1, so change both together.
constexpr int kAuthor = 1;

// The data root is set before init() so that the store is created inside dir. The caller must keep
// dir alive while it uses the store, because QTemporaryDir deletes the folder when destroyed.
bool openStore(QTemporaryDir &dir)
{
    CCommonHelper::setDataRoot(dir.path());
    CPublicManager::getInstance()->authorInfo().uid = kAuthor;
    return CInkfarnDb::getInstance()->init();
}

// ru_maxrss is the high-water mark of the whole process, in kilobytes on Linux, and it never
// falls. A difference of two readings is therefore 0 when the work between them stayed below an
// earlier peak.
long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 10,000 pending jobs of many kinds and chapters, then one text edit folded
// into its chapter's pending merged edit per iteration.
void BM_ChapterEditFoldInto10kQueue(benchmark::State &state)
{
    QTemporaryDir dir;
    if (!openStore(dir)) {
        state.SkipWithError("store did not open");
        return;
    }
    CInkfarnDb *db = CInkfarnDb::getInstance();
    QSqlDatabase::database().transaction();
    // Chapter ids are all distinct. Every third job is a text edit: i = 0, 3, 6 give chapters 1,
    // 4, 7, up to i = 9999 and chapter 10000.
    for (int i = 0; i < 10000; ++i) {
        T_Http_Custom tag;
        tag.uid = kAuthor;
        tag.localBookId = 1 + i % 50;
        tag.localChapterId = 1 + i;
        tag.jobType = (i % 3 == 0) ? JobType::ChapterEditContent
                                    : (i % 3 == 1 ? JobType::ChapterRecycle : JobType::OutlineCreate);
        db->addJob(tag, QStringLiteral("pending text %1").arg(i), i, i % 3 == 2 ? i : 0);
    }
    // Gathers table statistics once the queue is full, so the query planner knows its real size
    // when it chooses an index.
    QSqlQuery("analyze");
    QSqlDatabase::database().commit();
    const QString text = QString(2000, QChar(0x6587));
    int n = 0;
    for (auto _ : state) {
        T_Http_Custom tag;
        tag.uid = kAuthor;
        tag.localBookId = 1;
        // Steps through 1, 4, 7 up to 8998 and then wraps, so each edit hits a chapter that was
        // seeded with a text edit.
        tag.localChapterId = 1 + 3 * (n++ % 3000);
        tag.jobType = JobType::ChapterEditContent;
        if (!db->addJob(tag, text, n, 0) || tag.jobId < 1)
            state.SkipWithError("fold failed");
    }
    // Asks for the plan of a lookup by the merged type ChapterEdit, not the ChapterEditContent
    // queued above. Column 3 holds the plan's detail text, where an index search contains "USING
    // INDEX" and a full scan does not.
    QSqlQuery plan(QStringLiteral("explain query plan select jobId,content from tb_job where uid = 1 and "
                                  "jobType = %1 and localChapterId = 4").arg(JobType::ChapterEdit));
    bool indexed = false;
    while (plan.next())
        indexed = indexed || plan.value(3).toString().contains("USING INDEX");
    state.counters["lookupUsesIndex"] = indexed ? 1 : 0;
    QSqlQuery count("select count(*) from tb_job");
    state.counters["pendingJobs"] = count.next() ? count.value(0).toDouble() : 0;
}
BENCHMARK(BM_ChapterEditFoldInto10kQueue)->Unit(benchmark::kMicrosecond);

// 50 books, 10,000 chapters, 30 million characters of text: the shelf with
// its volumes, chapter lists and outlines loads without any chapter text.
void BM_LoadShelf50Books10kChapters(benchmark::State &state)
{
    QTemporaryDir dir;
    if (!openStore(dir)) {
        state.SkipWithError("store did not open");
        return;
    }
    CInkfarnDb *db = CInkfarnDb::getInstance();
    const QString text = QString(3000, QChar(0x5b57));  // 10,000 x 3,000 = 30 M characters
    // One transaction covers all 10,250 inserts; otherwise each would commit on its own and
    // seeding would be far slower.
    QSqlDatabase::database().transaction();
    for (int b = 1; b <= 50; ++b) {
        QSqlQuery book;
        book.prepare("insert into tb_book(authorId,bookName,updateTime) values(?,?,?)");
        book.addBindValue(kAuthor);
        book.addBindValue(QStringLiteral("Book %1").arg(b));
        book.addBindValue(b);
        book.exec();
        for (int v = 1; v <= 4; ++v) {
            QSqlQuery volume;
            volume.prepare("insert into tb_volume(localBookId,volumeName,orderNum,status) "
                           "values(?,?,?,1)");
            volume.addBindValue(b);
            volume.addBindValue(QStringLiteral("Volume %1").arg(v));
            volume.addBindValue(v);
            volume.exec();
        }
        for (int c = 1; c <= 200; ++c) {
            QSqlQuery chapter;
            chapter.prepare("insert into tb_chapter(localBookId,bookId,localVolumeId,orderNum,"
                            "name,content,wordCount,status) values(?,0,?,?,?,?,3000,1)");
            chapter.addBindValue(b);
            // Relies on a fresh store numbering volumes from 1 in insertion order. Book 2 owns
            // volumes 5 to 8: chapter 1 goes to 6, chapter 4 to 5, and each volume gets 50
            // chapters.
            chapter.addBindValue((b - 1) * 4 + 1 + c % 4);
            chapter.addBindValue(c);
            chapter.addBindValue(QStringLiteral("Chapter %1").arg(c));
            chapter.addBindValue(text);
            chapter.exec();
        }
    }
    QSqlDatabase::database().commit();

    // Read after seeding, so the growth counter leaves out the peak that the inserts reached.
    const long rssBefore = peakRssKb();
    QList<T_Book *> books;
    QList<T_Book *> recycled;
    int chapters = 0;
    for (auto _ : state) {
        if (!db->loadBookList(kAuthor, books, recycled))
            state.SkipWithError("load failed");
        // Reset on each pass, so the counter reports one load and not the sum of three.
        chapters = 0;
        for (const T_Book *book : books) {
            chapters += book->chapterList.size();
            for (const T_Chapter *chapter : book->chapterList) {
                if (chapter->isContentLoaded)
                    state.SkipWithError("a chapter text was loaded");
            }
        }
    }
    state.counters["books"] = books.size();
    state.counters["chapters"] = chapters;
    state.counters["peakRssKB"] = double(peakRssKb());
    state.counters["peakRssGrowthKB"] = double(peakRssKb() - rssBefore);
    qDeleteAll(books);
    qDeleteAll(recycled);
}
// The fixed count spares the trial runs that would seed the whole shelf again.
BENCHMARK(BM_LoadShelf50Books10kChapters)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The store's debug lines would dominate the measured time.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
