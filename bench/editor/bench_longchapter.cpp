// Long chapters in the editor beside Qt's own floor: opening one, the font
// size and the line spacing of the whole text, the search's paint, the
// one-key layout and replace-all with their saves, and a keystroke up to
// the next paint. Each step runs in the program's editor area and, in the
// same iteration, in a bare QTextEdit of the editor's size, font and text
// doing the same work; the figures are printed side by side.
//
// The program's side is set up as the author has it: a signed-in author, the
// book in the model, the store real in a temporary data folder. Every step
// checks what it did (the matches painted, the store's row after a save) and
// the program exits non-zero when a step did not do its work or a step is
// further from its floor than its goal.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMap>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobState.h"
#include "manager/CPublicManager.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CEditorTextRules.h"
#include "ui/common/CModalRunner.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/T_ItemData.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/common/CWindowKit.h"

namespace {
const QString kWord = QStringLiteral("夜色");
const QString kReplacement = QStringLiteral("暮光");
constexpr int kWordEvery = 70;   // one occurrence per this many characters
constexpr int kLineLength = 60;  // a line break after about this many
constexpr int kAuthor = 5151;
const QColor kCurrentMatch(52, 112, 255);
const QColor kOtherMatch(188, 208, 255);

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

int occurrences(const QString &text, const QString &word)
{
    return text.count(word);
}

// ---- the figures, program and floor side by side ------------------------------------

struct Figures
{
    QVector<double> program;  // ms
    QVector<double> floor;    // ms
    double goal = 0;          // program / floor at most
    bool failed = false;
    QString why;
};

QMap<QString, Figures> &figures()
{
    static QMap<QString, Figures> all;
    return all;
}

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void fail(benchmark::State &state, const QString &step, const QString &why)
{
    Figures &f = figures()[step];
    f.failed = true;
    f.why = why;
    state.SkipWithError(qPrintable(why));
}

template <typename Step>
double msOf(Step step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

// One iteration: the program's step is the benchmark's time, the floor's is
// kept beside it.
template <typename Program, typename Floor>
void measure(benchmark::State &state, const QString &step, double goal, Program program, Floor floor)
{
    const double programMs = msOf(program);
    state.SetIterationTime(programMs / 1e3);
    QCoreApplication::processEvents();
    const double floorMs = msOf(floor);
    QCoreApplication::processEvents();
    Figures &f = figures()[step];
    f.goal = goal;
    f.program.append(programMs);
    f.floor.append(floorMs);
    state.counters["floor_ms"] = median(f.floor);
    state.counters["x_floor"] = median(f.program) / qMax(median(f.floor), 1e-6);
}

// ---- the author's desk ------------------------------------------------------------------

// A signed-in author whose queued work can go nowhere: the service address
// is a loopback port nobody listens on, so no job reaches any service.
bool signIn(QTemporaryDir &root)
{
    CCommonHelper::setDataRoot(root.path());
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return false;
    const quint16 closedPort = probe.serverPort();
    probe.close();
    writeServiceSettings(QStringLiteral("http://127.0.0.1:%1").arg(closedPort), 3000);
    CModalRunner::setHandler([](QDialog *) { return 0; });
    if (!CInkfarnDb::getInstance()->init())
        return false;
    TS_Author_Info author;
    author.uid = kAuthor;
    author.token = QStringLiteral("bench-session");
    if (!CInkfarnDb::getInstance()->insertUser(author, T_UserConf()))
        return false;
    CPublicManager *model = CPublicManager::getInstance();
    model->authorInfo() = author;
    model->userConf().uid = kAuthor;
    model->todayStatistics() = T_Statistics();
    model->todayStatistics().date = CCommonHelper::currentDate();
    model->creationConf() = T_CreationConf();
    // No download synchronisation starts behind the measured steps.
    CJobState::instance()->setSynRunning(true);
    return true;
}

// The book in the model and in the store, with two chapters of the same
// length (so that every open really changes the text), and a bare edit of
// the editor's size and font beside the editor area.
class LongChapterDesk
{
public:
    explicit LongChapterDesk(int characters)
    {
        CBookJobManager *books = CBookJobManager::getInstance();
        const int now = int(CCommonHelper::currentServerTime());
        TC_Books_AddBook record(QStringLiteral("长章之书"), now, now, QString());
        if (!books->books_addLocal(record))
            return;
        m_book = CPublicManager::getInstance()->getBookByLocalId(record.custom.localBookId);
        TC_Volume_Add volume(m_book->localId, 0, -1, 1, now, QStringLiteral("第一卷"), 1);
        if (!books->volume_add(volume))
            return;
        for (int i = 0; i < 2; ++i) {
            TC_Chapter_Create chapter(m_book->localId, 0, volume.custom.localVolumeId, 0, now, i + 1,
                                      QStringLiteral("第%1章").arg(i + 1));
            if (!books->chapter_create(chapter))
                return;
            T_Chapter *made = m_book->getChapter(chapter.custom.localChapterId);
            QString text = chineseChapter(characters);
            if (i == 1)
                text.replace(2, 1, QStringLiteral("另"));
            m_texts << text;
            m_chapters << made->localId;
        }
        for (int i = 0; i < 2; ++i)
            restore(i);
        m_content.setWindowKit(CUiManager::getInstance()->windowKit());
        m_content.resize(1200, 800);
        m_content.show();
        QCoreApplication::processEvents();
        m_floor.setFont(m_content.editorFont());
        m_floor.document()->setDefaultFont(m_content.editorFont());
        m_floor.resize(edit()->size());
        m_floor.show();
        QCoreApplication::processEvents();
    }
    ~LongChapterDesk() { m_content.closeBook(); }

    bool ready() const { return m_chapters.size() == 2; }
    void open(int index)
    {
        m_content.showChapter(m_book, chapter(index), false);
        m_content.tickTimer()->stop();
    }
    // Back to the text it was made with, in the model and in the store.
    bool restore(int index)
    {
        T_Chapter *made = chapter(index);
        made->content = m_texts.at(index);
        made->isContentLoaded = true;
        made->calcWordCount();
        return CInkfarnDb::getInstance()->updateChapterContent(made);
    }
    const QString &text(int index) const { return m_texts.at(index); }
    QString stored(int index) const
    {
        return StoreQueries::scalar(QStringLiteral("select content from tb_chapter where localId = ?"),
                                    {m_chapters.at(index)})
            .toString();
    }
    void paint() { edit()->viewport()->repaint(); }
    Widget_Creation_Content &content() { return m_content; }
    Creation_TextEdit *edit() { return m_content.getTextEdit(); }

    // The floor: the bare edit showing a text from its end, as the editor does.
    QTextEdit &floor() { return m_floor; }
    void floorShow(const QString &text)
    {
        m_floor.setPlainText(text);
        m_floor.moveCursor(QTextCursor::End);
        m_floor.verticalScrollBar()->setValue(m_floor.verticalScrollBar()->maximum());
        floorPaint();
    }
    void floorPaint() { m_floor.viewport()->repaint(); }

private:
    T_Chapter *chapter(int index) const { return m_book->getChapter(m_chapters.at(index)); }

    T_Book *m_book = nullptr;
    QList<int> m_chapters;
    QStringList m_texts;
    Widget_Creation_Content m_content;
    QTextEdit m_floor;
};

#define DESK_OR_FAIL(desk, step)                                                                         \
    LongChapterDesk desk(int(state.range(0)));                                                           \
    if (!desk.ready()) {                                                                                 \
        fail(state, step, QStringLiteral("the book could not be made in the store"));                     \
        return;                                                                                          \
    }

void BM_OpenChapter(benchmark::State &state)
{
    const QString step = QStringLiteral("open %1").arg(state.range(0));
    DESK_OR_FAIL(desk, step)
    int next = 0;
    for (auto _ : state) {
        measure(state, step, state.range(0) >= 350000 ? 1.5 : 0,
                [&]() {
                    desk.open(next);
                    desk.paint();
                },
                [&]() { desk.floorShow(desk.text(next)); });
        if (desk.edit()->toPlainText() != desk.text(next) || desk.floor().toPlainText() != desk.text(next)) {
            fail(state, step, QStringLiteral("the chapter was not shown"));
            return;
        }
        next = 1 - next;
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

// The size item of the tool bar: the whole text takes the size and the line
// spacing that belongs to it. The floor merges the same into the bare edit.
void BM_ChangeFontSize(benchmark::State &state)
{
    const QString step = QStringLiteral("font size");
    DESK_OR_FAIL(desk, step)
    desk.open(0);
    desk.floorShow(desk.text(0));
    T_ItemData item;
    item.id = 36;
    int size = 18;
    for (auto _ : state) {
        item.shortcut = QString::number(size);
        measure(state, step, 1.5,
                [&]() {
                    desk.content().creation_btnPress(&item);
                    desk.paint();
                },
                [&]() {
                    QTextCursor whole(desk.floor().document());
                    whole.beginEditBlock();
                    whole.select(QTextCursor::Document);
                    QTextCharFormat chars;
                    chars.setFontPointSize(size);
                    whole.mergeCharFormat(chars);
                    whole.mergeBlockFormat(CEditorTextRules::lineHeightFormat(size * 2));
                    whole.endEditBlock();
                    desk.floorPaint();
                });
        QTextCursor last(desk.edit()->document()->lastBlock());
        if (qRound(last.charFormat().fontPointSize()) != size) {
            fail(state, step, QStringLiteral("the text did not take the size"));
            return;
        }
        size = size == 16 ? 18 : 16;
    }
}
BENCHMARK(BM_ChangeFontSize)->Arg(350000)->UseManualTime()->Iterations(5)->Repetitions(5)->Unit(
    benchmark::kMillisecond);

void BM_ChangeLineSpacing(benchmark::State &state)
{
    const QString step = QStringLiteral("line spacing");
    DESK_OR_FAIL(desk, step)
    desk.open(0);
    desk.floorShow(desk.text(0));
    int height = 24;
    for (auto _ : state) {
        measure(state, step, 1.5,
                [&]() {
                    CEditorTextRules::setLineHeight(height, desk.edit());
                    desk.paint();
                },
                [&]() {
                    QTextCursor whole(desk.floor().document());
                    whole.select(QTextCursor::Document);
                    whole.mergeBlockFormat(CEditorTextRules::lineHeightFormat(height));
                    desk.floorPaint();
                });
        if (desk.edit()->document()->lastBlock().blockFormat().topMargin() != height) {
            fail(state, step, QStringLiteral("the text did not take the spacing"));
            return;
        }
        height = height == 16 ? 24 : 16;
    }
}
BENCHMARK(BM_ChangeLineSpacing)->Arg(350000)->UseManualTime()->Iterations(5)->Repetitions(5)->Unit(
    benchmark::kMillisecond);

// The find bar's search: every match found and painted, the first as the
// current one. The floor paints the same places as extra selections.
void BM_Search(benchmark::State &state)
{
    const QString step = QStringLiteral("search");
    DESK_OR_FAIL(desk, step)
    desk.open(0);
    desk.floorShow(desk.text(0));
    const int expected = (int(state.range(0)) + kWordEvery - 1) / kWordEvery;
    for (auto _ : state) {
        measure(state, step, 3.0,
                [&]() {
                    desk.content().searchText(kWord);
                    desk.paint();
                },
                [&]() {
                    const QString plain = desk.floor().toPlainText();
                    QList<QTextEdit::ExtraSelection> selections;
                    for (int at = plain.indexOf(kWord); at >= 0; at = plain.indexOf(kWord, at + kWord.size())) {
                        QTextEdit::ExtraSelection selection;
                        selection.cursor = QTextCursor(desk.floor().document());
                        selection.cursor.setPosition(at);
                        selection.cursor.setPosition(at + kWord.size(), QTextCursor::KeepAnchor);
                        selection.format.setBackground(selections.isEmpty() ? kCurrentMatch : kOtherMatch);
                        selections.append(selection);
                    }
                    desk.floor().setExtraSelections(selections);
                    QTextCursor first = selections.value(0).cursor;
                    first.clearSelection();
                    desk.floor().setTextCursor(first);
                    desk.floorPaint();
                });
        const QList<int> &ends = desk.content().matchEnds();
        if (ends.size() != expected || desk.floor().extraSelections().size() != expected
            || desk.content().highlightAt(ends.first() - 1) != kCurrentMatch
            || desk.content().highlightAt(ends.last() - 1) != kOtherMatch) {
            fail(state, step, QStringLiteral("the matches were not all found and painted"));
            return;
        }
        desk.content().clearHighlights();
        desk.floor().setExtraSelections({});
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_Search)->Arg(350000)->UseManualTime()->Iterations(3)->Repetitions(5)->Unit(
    benchmark::kMillisecond);

// One-key layout (first-line indents, blank lines by the settings) of the
// whole chapter, the save into the store included. The floor puts the same
// laid-out text into the bare edit in one change.
void BM_Typesetting(benchmark::State &state)
{
    const QString step = QStringLiteral("one-key layout");
    DESK_OR_FAIL(desk, step)
    T_ItemData item;
    item.id = 6;
    int next = 0;
    for (auto _ : state) {
        if (!desk.restore(next)) {
            fail(state, step, QStringLiteral("the chapter could not be put back"));
            return;
        }
        desk.open(next);
        desk.floorShow(desk.text(next));
        QCoreApplication::processEvents();
        QString flowed;
        CEditorTextRules::formatChapterText(desk.text(next), flowed);
        measure(state, step, 0,
                [&]() {
                    desk.content().creation_btnPress(&item);
                    desk.paint();
                },
                [&]() {
                    QTextCursor whole(desk.floor().document());
                    whole.beginEditBlock();
                    whole.select(QTextCursor::Document);
                    whole.insertText(flowed);
                    whole.endEditBlock();
                    desk.floorPaint();
                });
        const QString shown = desk.edit()->toPlainText();
        if (shown == desk.text(next) || desk.stored(next) != shown) {
            fail(state, step, QStringLiteral("the laid-out text was not shown and stored"));
            return;
        }
        next = 1 - next;
    }
}
BENCHMARK(BM_Typesetting)->Arg(350000)->UseManualTime()->Iterations(5)->Repetitions(5)->Unit(
    benchmark::kMillisecond);

// Replace-all of the two-character word, 5,000 occurrences, the answer to
// the question given; the save into the store included. The floor replaces
// the same occurrences in the bare edit in one edit block.
void BM_ReplaceAll(benchmark::State &state)
{
    const QString step = QStringLiteral("replace-all");
    DESK_OR_FAIL(desk, step)
    const int expected = (int(state.range(0)) + kWordEvery - 1) / kWordEvery;
    int next = 0;
    for (auto _ : state) {
        if (!desk.restore(next)) {
            fail(state, step, QStringLiteral("the chapter could not be put back"));
            return;
        }
        desk.open(next);
        desk.floorShow(desk.text(next));
        desk.content().searchText(kWord);
        if (desk.content().matchEnds().size() != expected) {
            fail(state, step, QStringLiteral("the word does not occur as often as meant"));
            return;
        }
        QCoreApplication::processEvents();
        measure(state, step, 1.5,
                [&]() {
                    desk.content().replaceAll(kReplacement);
                    desk.paint();
                },
                [&]() {
                    const QString plain = desk.floor().toPlainText();
                    QTextCursor cursor(desk.floor().document());
                    cursor.beginEditBlock();
                    int shift = 0;
                    for (int at = plain.indexOf(kWord); at >= 0; at = plain.indexOf(kWord, at + kWord.size())) {
                        cursor.setPosition(at + shift);
                        cursor.setPosition(at + shift + kWord.size(), QTextCursor::KeepAnchor);
                        cursor.insertText(kReplacement);
                        shift += kReplacement.size() - kWord.size();
                    }
                    cursor.endEditBlock();
                    desk.floor().moveCursor(QTextCursor::End);
                    desk.floorPaint();
                });
        const QString shown = desk.edit()->toPlainText();
        const QString stored = desk.stored(next);
        if (occurrences(shown, kWord) != 0 || occurrences(shown, kReplacement) != expected || stored != shown
            || desk.floor().toPlainText() != shown) {
            fail(state, step, QStringLiteral("the replaced text was not shown and stored"));
            return;
        }
        next = 1 - next;
    }
}
BENCHMARK(BM_ReplaceAll)->Arg(350000)->UseManualTime()->Iterations(3)->Repetitions(5)->Unit(
    benchmark::kMillisecond);

// A character typed in the middle of the chapter, up to the editor's paint;
// the next round takes it back with Backspace (measured as well). The floor
// takes the same keys.
void BM_KeystrokeToPaint(benchmark::State &state)
{
    const QString step = QStringLiteral("keystroke");
    DESK_OR_FAIL(desk, step)
    desk.open(0);
    desk.floorShow(desk.text(0));
    Creation_TextEdit *edit = desk.edit();
    const int middle = edit->document()->characterCount() / 2;
    for (QTextEdit *target : {static_cast<QTextEdit *>(edit), &desk.floor()}) {
        QTextCursor cursor = target->textCursor();
        cursor.setPosition(middle);
        target->setTextCursor(cursor);
        target->viewport()->repaint();
    }
    edit->setFocus();
    QCoreApplication::processEvents();
    bool typed = false;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier,
                        typed ? QString() : QStringLiteral("字"));
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, press.text());
        auto typeInto = [&](QTextEdit *target) {
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
            target->viewport()->repaint();
        };
        measure(state, step, 2.0, [&]() { typeInto(edit); }, [&]() { typeInto(&desk.floor()); });
        typed = !typed;
        const QString expectedAt = typed ? QStringLiteral("字") : desk.text(0).mid(middle, 1);
        if (edit->toPlainText().mid(middle, 1) != expectedAt
            || desk.floor().toPlainText().mid(middle, 1) != expectedAt) {
            fail(state, step, QStringLiteral("the key was not applied"));
            return;
        }
    }
}
BENCHMARK(BM_KeystrokeToPaint)->Arg(350000)->UseManualTime()->Iterations(40)->Repetitions(5)->Unit(
    benchmark::kMillisecond);

// Median of every iteration of every repetition; exits non-zero when a step
// did not do its work or is further from its floor than its goal.
int printSideBySide()
{
    int status = 0;
    std::printf("\n%-16s %12s %12s %8s %6s\n", "step", "program ms", "floor ms", "x floor", "goal");
    for (auto it = figures().cbegin(); it != figures().cend(); ++it) {
        const Figures &f = it.value();
        const double program = median(f.program);
        const double floor = median(f.floor);
        const double ratio = floor > 0 ? program / floor : 0;
        QString verdict;
        if (f.failed) {
            verdict = QStringLiteral("FAILED: ") + f.why;
            status = 1;
        } else if (f.goal > 0 && ratio > f.goal) {
            verdict = QStringLiteral("over the goal");
            status = 1;
        }
        std::printf("%-16s %12.1f %12.1f %8.2f %6s %s\n", qPrintable(it.key()), program, floor, ratio,
                    f.goal > 0 ? qPrintable(QString::number(f.goal)) : "", qPrintable(verdict));
    }
    return status;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The editor's log lines would dominate the measured time.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTemporaryDir root;
    if (!root.isValid() || !signIn(root))
        return 1;
    // The program's start maps the settings' font family onto the system's
    // Chinese font: without it every character would go through fallbacks.
    CUiManager::getInstance()->initFont();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return printSideBySide();
}
