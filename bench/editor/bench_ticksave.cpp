// The writing tick's save of a long chapter on the window's thread, in real
// time: one key a second into a 350,000-character chapter, each tick timed
// (the save into the real store, in a temporary data folder, included).
// The store's disk-sync thread syncs and checkpoints meanwhile, as for the
// author. Reports the median and the worst tick and how many checkpoints
// fell in the run (--ticks=N sets the run's length, 60 by default).
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiManager.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/common/CWindowKit.h"

namespace {
// Fills the chapter from a fixed pool with a generator whose seed is constant, so each run saves
// the same text. A break follows every 60 characters: at size 60, 60 % 61 is 60, and the break
// makes it 61; the next falls at 121. For 350,000 that gives 5,737 full lines (349,957) and a last
// one of 43.
QString longChapter(int characters)
{
    static const QString pool = QStringLiteral(
        "城门外的风裹着细雪一阵紧似她把灯笼举高照见石阶上行脚印远处传来更鼓声"
        "少年握剑立于檐下眉目冷清衣袂翻飞山河万里江湖旧梦不过一场酒醒时分");
    QString text;
    text.reserve(characters + characters / 60 + 8);
    quint32 seed = 20261218;
    while (text.size() < characters) {
        // Unsigned arithmetic wraps at 32 bits by definition. The index comes from the upper 16
        // bits because the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        text += pool.at(int((seed >> 16) % quint32(pool.size())));
        if (text.size() % 61 == 60)
            text += QLatin1Char('\n');
    }
    return text;
}

// Stores author, book, volume, chapter and text in that order, since each step uses the local id
// of the one before. Returns null as soon as a step fails, and main then exits with 2.
T_Book *storedBook(const QString &text)
{
    CPublicManager *model = CPublicManager::getInstance();
    TS_Author_Info author;
    author.uid = 4242;
    if (!CInkfarnDb::getInstance()->insertUser(author, T_UserConf()))
        return nullptr;
    // The model in memory must name the same author as the row just inserted.
    model->authorInfo().uid = author.uid;
    model->userConf().uid = author.uid;
    CBookJobManager *books = CBookJobManager::getInstance();
    const int now = int(CCommonHelper::currentServerTime());
    TC_Books_AddBook record(QStringLiteral("长章之书"), now, now, QString());
    if (!books->books_addLocal(record))
        return nullptr;
    // The local id is read only after the add has succeeded; nothing here sets it beforehand.
    T_Book *book = model->getBookByLocalId(record.custom.localBookId);
    TC_Volume_Add volume(book->localId, 0, -1, 1, now, QStringLiteral("第一卷"), 1);
    volume.custom.syn = 1;
    if (!books->volume_add(volume))
        return nullptr;
    TC_Chapter_Create chapter(book->localId, 0, volume.custom.localVolumeId, 0, now, 1, QStringLiteral("第1章"));
    chapter.custom.syn = 1;
    if (!books->chapter_create(chapter))
        return nullptr;
    TC_Chapter_Edit_Content content;
    content.custom.localBookId = book->localId;
    content.custom.localChapterId = chapter.custom.localChapterId;
    content.content = text;
    content.update_time = now;
    return books->chapter_edit_content(content) ? book : nullptr;
}

// sendEvent delivers at once and takes no ownership, so both events can live on the stack and the
// key is handled before the function returns. The character travels as the event's text, not as a
// key code.
void typeOneKey(Creation_TextEdit *edit)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("字"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("字"));
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(edit, &release);
}

// The window's thread's own processor time, to tell work from waiting (for
// the processor on a loaded machine, or for the disk).
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with an
// even count the upper middle is taken, index 30 of 60.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The rest of the second, the event loop running as it does for the author.
void waitOutTheSecond(const QElapsedTimer &second)
{
    while (second.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

int main(int argc, char **argv)
{
    // Has to precede QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    int ticks = 60;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        // The prefix is 8 characters long. Text that is no number converts to 0 and is raised to
        // 1, so there is at least one tick to take a median of.
        if (argument.startsWith(QLatin1String("--ticks=")))
            ticks = qMax(1, argument.mid(8).toInt());
    }
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    // Set before the store is opened, so that the database is created in the temporary folder.
    CCommonHelper::setDataRoot(root.path());
    if (!CInkfarnDb::getInstance()->init())
        return 1;
    CPublicManager::getInstance()->creationConf() = T_CreationConf();
    CUiManager::getInstance()->initFont();
    T_Book *book = storedBook(longChapter(350000));
    if (!book)
        return 2;
    Widget_Creation_Content content;
    content.setWindowKit(CUiManager::getInstance()->windowKit());
    content.resize(1200, 800);
    content.showChapter(book, book->chapterList.first(), true);
    // From here a tick runs only when the loop below calls it. A live timer would fire inside
    // waitOutTheSecond and save the key outside the measurement.
    content.tickTimer()->stop();
    Creation_TextEdit *edit = content.getTextEdit();
    QTextCursor cursor = edit->textCursor();
    // Halfway, so each key lands inside the text and not at its end.
    cursor.setPosition(edit->document()->characterCount() / 2);
    edit->setTextCursor(cursor);

    std::vector<double> times;
    std::vector<double> cpuTimes;
    int unsaved = 0;
    for (int i = 0; i < ticks; ++i) {
        QElapsedTimer second;
        second.start();
        // The key is handled before the tick's clock starts: its own cost stays out of the figure,
        // but the tick finds changed text to save.
        typeOneKey(edit);
        QElapsedTimer tick;
        tick.start();
        const double cpuBefore = threadCpuMs();
        content.onCreationTimer();
        times.push_back(double(tick.nsecsElapsed()) / 1e6);
        cpuTimes.push_back(threadCpuMs() - cpuBefore);
        // A tick that returns with text still unstored has not paid for its save, so its time
        // would flatter the result; one such tick makes the exit code 3.
        if (content.hasUnstoredText())
            ++unsaved;
        waitOutTheSecond(second);
    }
    content.closeBook();
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("tick save, 350000 characters, %d ticks at one key a second\n", ticks);
    std::printf("median %.2f ms  worst %.2f ms  checkpoints %d  disk syncs %d  ticks left unsaved %d\n",
                sorted[sorted.size() / 2], sorted.back(), CInkfarnDb::getInstance()->diskCheckpointCount(),
                CInkfarnDb::getInstance()->diskSyncCount(), unsaved);
    std::printf("processor time of the window's thread per tick: median %.2f ms  worst %.2f ms\n",
                medianOf(cpuTimes), *std::max_element(cpuTimes.begin(), cpuTimes.end()));
    return unsaved == 0 ? 0 : 3;
}
