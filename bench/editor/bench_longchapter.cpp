// Long chapters in the editor: opening one, changing the font size and the
// line spacing of the whole text, replace-all, and a keystroke up to the
// next paint. The window is shown (offscreen) and every measured step ends
// with a synchronous paint of the editor, so the layout the author waits
// for is inside the figure. The store is real, in a temporary data folder:
// replace-all saves the chapter as it does for the author.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "db/DbBookRecords.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CEditorTextRules.h"
#include "ui/common/CModalRunner.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/T_ItemData.h"
#include "ui/creation/Widget_Creation_Content.h"

namespace {
const QString kWord = QStringLiteral("夜色");
constexpr int kWordEvery = 70;   // one occurrence per this many characters
constexpr int kLineLength = 60;  // a line break after about this many

// Chinese text with a line break every ~60 characters; the two-character
// word occurs once in every 70 characters and nowhere else.
QString chineseChapter(int characters)
{
    static const QString pool = QStringLiteral(
        "城门外的风裹着细雪一阵紧似她把灯笼举高照见石阶上行脚印远处传来更鼓声"
        "少年握剑立于檐下眉目冷清衣袂翻飞山河万里江湖旧梦不过一场酒醒时分");
    QString text;
    text.reserve(characters + characters / kLineLength + 8);
    quint32 seed = 20261217;
    int sinceBreak = 0;
    while (text.size() < characters) {
        const int at = text.size() % kWordEvery;
        if (at == 0) {
            text += kWord;
            sinceBreak += kWord.size();
        } else {
            seed = seed * 1103515245u + 12345u;
            text += pool.at(int((seed >> 16) % quint32(pool.size())));
            ++sinceBreak;
        }
        if (sinceBreak >= kLineLength && text.size() % kWordEvery != 0) {
            text += QLatin1Char('\n');
            sinceBreak = 0;
        }
    }
    return text;
}

// A shown editor area with a book of two chapters of the same length, so
// that every open really changes the text.
class LongChapterDesk
{
public:
    explicit LongChapterDesk(int characters)
    {
        m_book.bookId = 1;
        m_book.localId = 1;
        for (int i = 0; i < 2; ++i) {
            auto *chapter = new T_Chapter;
            chapter->localId = i + 1;
            chapter->localBookId = 1;
            chapter->isContentLoaded = true;
            chapter->content = chineseChapter(characters);
            if (i == 1)
                chapter->content.replace(2, 1, QStringLiteral("另"));
            m_texts << chapter->content;
            chapter->calcWordCount();
            chapter->createTime = chapter->updateTime = 1700000000;
            m_book.chapterList.append(chapter);
        }
        m_content.resize(1200, 800);
        m_content.show();
        QCoreApplication::processEvents();
    }
    ~LongChapterDesk() { m_content.closeBook(); }

    void open(int index)
    {
        m_content.showChapter(&m_book, m_book.chapterList.at(index), false);
        m_content.tickTimer()->stop();
    }
    // Back to the text it was made with (replace-all changes it).
    void restore(int index)
    {
        T_Chapter *chapter = m_book.chapterList.at(index);
        chapter->content = m_texts.at(index);
        chapter->calcWordCount();
    }
    void paint() { m_content.getTextEdit()->viewport()->repaint(); }
    Widget_Creation_Content &content() { return m_content; }
    Creation_TextEdit *edit() { return m_content.getTextEdit(); }

private:
    T_Book m_book;
    QStringList m_texts;
    Widget_Creation_Content m_content;
};

template <typename Step>
void timeIt(benchmark::State &state, Step step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
}

void BM_OpenChapter(benchmark::State &state)
{
    LongChapterDesk desk(int(state.range(0)));
    int next = 0;
    for (auto _ : state) {
        timeIt(state, [&]() {
            desk.open(next);
            desk.paint();
        });
        next = 1 - next;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OpenChapter)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(350000)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

// The size item of the tool bar: the whole text is selected, the size and
// the line spacing that belongs to it applied, the cursor put back.
void BM_ChangeFontSize(benchmark::State &state)
{
    LongChapterDesk desk(int(state.range(0)));
    desk.open(0);
    T_ItemData item;
    item.id = 36;
    int size = 16;
    for (auto _ : state) {
        item.shortcut = QString::number(size);
        timeIt(state, [&]() {
            desk.content().creation_btnPress(&item);
            desk.paint();
        });
        size = size == 16 ? 18 : 16;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ChangeFontSize)->Arg(350000)->UseManualTime()->Iterations(5)->Repetitions(5)->Unit(
    benchmark::kMillisecond);

void BM_ChangeLineSpacing(benchmark::State &state)
{
    LongChapterDesk desk(int(state.range(0)));
    desk.open(0);
    int height = 16;
    for (auto _ : state) {
        timeIt(state, [&]() {
            CEditorTextRules::setLineHeight(height, desk.edit());
            desk.paint();
        });
        height = height == 16 ? 24 : 16;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ChangeLineSpacing)->Arg(350000)->UseManualTime()->Iterations(5)->Repetitions(5)->Unit(
    benchmark::kMillisecond);

// One-key layout (first-line indents, blank lines by the settings) of the
// whole chapter, the save into the store included.
void BM_Typesetting(benchmark::State &state)
{
    LongChapterDesk desk(int(state.range(0)));
    T_ItemData item;
    item.id = 6;
    int next = 0;
    for (auto _ : state) {
        desk.restore(next);
        desk.open(next);
        QCoreApplication::processEvents();
        timeIt(state, [&]() {
            desk.content().creation_btnPress(&item);
            desk.paint();
        });
        next = 1 - next;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_Typesetting)->Arg(350000)->UseManualTime()->Iterations(5)->Repetitions(5)->Unit(
    benchmark::kMillisecond);

// Replace-all of the two-character word, 5,000 occurrences, the answer to
// the question given; the save into the store included.
void BM_ReplaceAll(benchmark::State &state)
{
    LongChapterDesk desk(int(state.range(0)));
    CModalRunner::setHandler([](QDialog *) { return 0; });
    int next = 0;
    for (auto _ : state) {
        desk.restore(next);
        desk.open(next);
        desk.content().searchText(kWord);
        if (desk.content().matchEnds().size() != int(state.range(0)) / kWordEvery)
        {
            state.SkipWithError("the word does not occur as often as meant");
            break;
        }
        QCoreApplication::processEvents();
        timeIt(state, [&]() {
            desk.content().replaceAll(QStringLiteral("暮光"));
            desk.paint();
        });
        next = 1 - next;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ReplaceAll)->Arg(350000)->UseManualTime()->Iterations(3)->Repetitions(5)->Unit(
    benchmark::kMillisecond);

// A character typed in the middle of the chapter, up to the editor's paint;
// the next round takes it back with Backspace (measured as well).
void BM_KeystrokeToPaint(benchmark::State &state)
{
    LongChapterDesk desk(int(state.range(0)));
    desk.open(0);
    Creation_TextEdit *edit = desk.edit();
    edit->setFocus();
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(edit->document()->characterCount() / 2);
    edit->setTextCursor(cursor);
    desk.paint();
    QCoreApplication::processEvents();
    bool typed = false;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier,
                        typed ? QString() : QStringLiteral("字"));
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, press.text());
        timeIt(state, [&]() {
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
            desk.paint();
        });
        typed = !typed;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_KeystrokeToPaint)->Arg(350000)->UseManualTime()->Iterations(40)->Repetitions(5)->Unit(
    benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The editor's log lines would dominate the measured time.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    CCommonHelper::setDataRoot(root.path());
    if (!CInkfarnDb::getInstance()->init())
        return 1;
    CPublicManager::getInstance()->creationConf() = T_CreationConf();
    // The program's start maps the settings' font family onto the system's
    // Chinese font: without it every character would go through fallbacks.
    CUiManager::getInstance()->initFont();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
