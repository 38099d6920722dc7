// Plain-text books: decoding, cleaning and splitting a text, importing a file
// as a new book into a real store (on the GUI thread and on the import
// thread, with a generated 10 MB GB18030 novel), and exporting a book.
#include <QtTest>

#include "ImportTestSupport.h"
#include "manager/CJobState.h"
#include "common/TextRules.h"
#include "support/OpenRequests.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CBookTextFile.h"
#include "manager/CBookViewHooks.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/CBookListDelegate.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/Widget_ClientTips.h"

#include <QJsonArray>
#include <QListView>
#include <QMenu>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrlQuery>

using namespace ImportTest;
using StoreQueries::rows;
using StoreQueries::scalar;

namespace {

// init() signs this author in before every case, so each one starts with the same user id.
constexpr int kUid = 7;

// The literals in this file are UTF-8 bytes; decoding them explicitly keeps the Chinese text
// independent of the locale.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Looks the heading pattern up in the translation catalogue. QCoreApplication::translate() returns
// the key itself when it finds no entry, so this is useful only after initTestCase() has installed
// the catalogue.
QString pattern(const char *key)
{
    return QCoreApplication::translate("CBookJobManager", key);
}

// A chapter body long enough that no heading pattern reaches past it.
QString body(const char *text)
{
    return u(text) + u("，这是正文中足够长的一段文字，不会被误认作标题。\n");
}

} // namespace

// All cases share one data root, one scripted server and the application's singletons, so they are
// kept apart only by init(), which empties the store tables, the model's list and the recorded
// requests. The import cases read the result back from the model, from the store and from the job
// queue; the export cases go through the real shelf window.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first case.
    void initTestCase();
    // Qt Test runs this before each test function and, for a function with data, again before each
    // row.
    void init();

    // A slot ending in _data fills the table for the slot of the same name without the ending; the
    // two must keep matching column names and types.
    void decode_data();
    void decode();
    void clearHtml_data();
    void clearHtml();
    void cutChapter_data();
    void cutChapter();

    void importFile_data();
    void importFile();
    void importedChaptersKeepTheirTexts();
    void importQueuesTheBookFirstAndSendsOnlyItsCreation();
    void largeGb18030NovelOnTheImportThread();

    void exportBook_data();
    void exportBook();
    void exportFailureShowsTheToastAndWritesNothing();
    void exportCancelledDoesNothing();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    T_Book *importedBook() const;
    T_Book *makeExportBook(int orderType);
    Widget_ClientTips *openBookshelf();
    bool exportThroughTheShelf(const T_Book *book);

    // The store and settings live under this folder. Files to import and export targets go to
    // m_files instead, so neither can disturb the other.
    QTemporaryDir m_root;
    // Shared by all cases and not emptied between them, so a target that must not exist needs a
    // name that no other case writes.
    QTemporaryDir m_files;
    ScriptedHttpServer m_server;
    // A member because the application keeps only a pointer to an installed translator, which must
    // therefore outlive every lookup.
    QTranslator m_catalogue;
    CBookJobManager *m_books = nullptr;
    CPublicManager *m_model = nullptr;
    OpenRequests *m_requests = nullptr;
};

// The order matters: the data root is set before the store is opened, and the server is started
// before its address is written to the settings. A failed QVERIFY here keeps the cases from
// running at all.
void TestImport::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(m_files.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_server.start());
    writeServiceSettings(m_server.baseUrl(), 3000);
    QVERIFY(CInkfarnDb::getInstance()->init());
    QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
    // Heading patterns and the label of the export action are looked up through this catalogue, so
    // it has to be in place before any case runs.
    QCoreApplication::installTranslator(&m_catalogue);
    // Answers a dialog with 0, the value of QDialog::Rejected, without looking at it, since nobody
    // sits at the screen to close one.
    CModalRunner::setHandler([](QDialog *) { return 0; });
    CJobManager::getInstance();
    m_books = CBookJobManager::getInstance();
    m_model = CPublicManager::getInstance();
    m_requests = new OpenRequests;
}

// Waiting comes first: a late answer from the previous case could otherwise still write to the
// tables and the model after they were emptied. The limit of 10 seconds leaves ample room for
// replies held back by 1.5 seconds.
void TestImport::init()
{
    // The answers of the case before land before anything is counted.
    QVERIFY(m_requests->waitUntilNoneOpen(10000));
    // Starts the count of sent requests at zero, as clearRequests() below does for the server's
    // record; importQueuesTheBookFirstAndSendsOnlyItsCreation() compares the two numbers.
    m_requests->resetStarted();
    m_server.clearScript();
    // The creation request is answered late: the checks see the queue as the
    // import left it.
    m_server.setDefaultReply(ScriptedReply::envelope(200).withDelay(1500));
    // Several checks count whole tables without naming a book, so a row left by an earlier case
    // would make them fail.
    for (const char *table : {"tb_job", "tb_book", "tb_volume", "tb_chapter"})
        QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from %1").arg(table));
    // qDeleteAll() frees the books but leaves their pointers in the list, so the list has to be
    // cleared right after it.
    qDeleteAll(m_model->bookList());
    m_model->bookList().clear();
    // A reference, so the assignments below change the model's own author and not a copy.
    TS_Author_Info &author = m_model->authorInfo();
    author.uid = kUid;
    author.token = QStringLiteral("session-token");
    CJobState::instance()->setSynRunning(true);  // no synchronisation in these cases
    // A successful import leaves this flag on when it returns, as importFile() checks, so it must
    // be put back before the next one.
    CJobState::instance()->setImportRunning(false);
    CBookViewHooks::resetToDefaults();
    // The choosers set by the export cases capture local variables by reference; dropping the last
    // one keeps it from being called after those variables are gone.
    CModalRunner::setFileChooser(nullptr);
    m_server.clearRequests();
}

// Returns the full path, or an empty string when the file cannot be opened or is written only in
// part. An existing file of that name is replaced. The QFile closes as the function returns, so
// the bytes are on disk before the caller imports them.
QString TestImport::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// init() empties the list, so after a single import the first book is the imported one; null means
// that no book was made.
T_Book *TestImport::importedBook() const
{
    return m_model->bookList().isEmpty() ? nullptr : m_model->bookList().first();
}

// ---- text ---------------------------------------------------------------------

void TestImport::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QString plain = u("第1章 开始\n　　他说：“走吧。”\n");
    // These characters include some that GBK cannot encode, so the GB18030 row passes only if the
    // full GB18030 range is decoded.
    const QString rare = u("第1章 𠀀𪚥㐀䶵€ 龘\n鍂鑫\n");
    QTest::newRow("UTF-8") << encode("UTF-8", plain) << plain;
    // The three mark bytes must not turn up as a character at the start of the text.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + encode("UTF-8", plain) << plain;
    QTest::newRow("UTF-16 LE with BOM") << encode("UTF-16LE", QChar(0xFEFF) + plain) << plain;
    QTest::newRow("UTF-16 BE with BOM") << encode("UTF-16BE", QChar(0xFEFF) + plain) << plain;
    QTest::newRow("GB18030 common") << encode("GB18030", plain) << plain;
    QTest::newRow("GB18030 rare characters") << encode("GB18030", rare) << rare;
    // GB18030 extends GBK, so bytes written as GBK read the same through a GB18030 decoder.
    QTest::newRow("GBK bytes") << encode("GBK", plain) << plain;
    // Pure ASCII is valid UTF-8 and means the same in GB18030, so either choice gives this text.
    QTest::newRow("ASCII") << QByteArray("Chapter 1\nplain\n") << u("Chapter 1\nplain\n");
    QTest::newRow("UTF-8 with rare characters") << encode("UTF-8", rare) << rare;
    // Valid UTF-8 except for its cut last character: not UTF-8 after all.
    const QByteArray cut = encode("UTF-8", u("ab中")).left(4);
    // The text takes 5 bytes, one each for a and b and three for 中. Keeping 4 cuts the last
    // character short, and the expected value is whatever the GB18030 codec makes of those 4
    // bytes.
    QTest::newRow("cut UTF-8 is not UTF-8")
        << cut << QTextCodec::codecForName("GB18030")->toUnicode(cut);
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestImport::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(CBookTextFile::decode(bytes), expected);
}

void TestImport::clearHtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Tabs and carriage returns are removed, not replaced by spaces: a and b end up side by side,
    // and only the line feeds remain.
    QTest::newRow("tabs and carriage returns") << u("a\tb\r\nc\r\n") << u("ab\nc\n");
    // A removed tag leaves nothing behind, not even a line break for <br>.
    QTest::newRow("tags without attributes") << u("<p>甲</p><br>乙<div>丙</div>") << u("甲乙丙");
    // Only the opening tag has an attribute and stays; the closing </p> has none and is removed,
    // so the result is unbalanced on purpose.
    QTest::newRow("tags with attributes stay") << u("<p class=\"x\">甲</p>") << u("<p class=\"x\">甲");
    QTest::newRow("named entities") << u("a&lt;b&gt;c&quot;d&amp;e") << u("a<b>c\"d&e");
    // The last entity has no semicolon and still becomes a space.
    QTest::newRow("non-breaking spaces") << u("&nbsp;&nbsp;甲&nbsp乙") << u("  甲 乙");
    QTest::newRow("numeric entities") << u("it&#39;s &#34;x&#34;") << u("it's \"x\"");
    // Codes 0, 13 and 9 vanish, so an entity cannot bring back the tabs and carriage returns that
    // are removed when written plainly.
    QTest::newRow("control-character entities dropped")
        << u("a&#00;b&#13;c&#09;d") << u("abcd");
    // &amp;lt; becomes &lt; and stops there. Decoding &amp; first and then running over the result
    // again would give <p> instead.
    QTest::newRow("decoded once") << u("&amp;lt;p&amp;gt; &amp;amp;") << u("&lt;p&gt; &amp;");
    // Tags have to be removed before entities are decoded; the other way round, the decoded <p>
    // would be lost as markup.
    QTest::newRow("decoded text is not a tag") << u("&lt;p&gt;甲") << u("<p>甲");
    QTest::newRow("lone ampersand") << u("A & B &c") << u("A & B &c");
}

void TestImport::clearHtml()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The text is changed in place, which is why the result is read from the same variable.
    m_books->clearHtml(text);
    QCOMPARE(text, expected);
}

void TestImport::cutChapter_data()
{
    // Holds the catalogue key, not the pattern itself; cutChapter() looks the pattern up through
    // pattern().
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("bodies");

    const char *chapter = "chapter regexp";
    const char *volume = "volume regexp";
    QTest::newRow("chapters") << chapter << u("第1章 开始\n甲\n第2章 继续\n乙\n")
                              << QStringList{u("第1章 开始"), u("第2章 继续")}
                              << QStringList{u("甲\n"), u("乙\n")};
    QTest::newRow("name trimmed") << chapter << u("第一章 开始 \n甲\n")
                                  << QStringList{u("第一章 开始")} << QStringList{u("甲\n")};
    // Covers Chinese numerals, full-width digits, the zero 〇, 蒂 standing in for 第, and a heading
    // with no name after it.
    QTest::newRow("numerals, 节 and 回") << chapter
        << u("第十二节 甲\nA\n第１２回 乙\nB\n蒂3章 丙\nC\n第〇章\nD\n")
        << QStringList{u("第十二节 甲"), u("第１２回 乙"), u("蒂3章 丙"), u("第〇章")}
        << QStringList{u("A\n"), u("B\n"), u("C\n"), u("D\n")};
    // Short indented lines look much like headings in length, but without the chapter mark they
    // must stay in the body.
    QTest::newRow("short lines stay in the body") << chapter
        << u("第1章 开始\n　　“嗯。”\n　　好。\n第2章 二\n乙\n")
        << QStringList{u("第1章 开始"), u("第2章 二")}
        << QStringList{u("　　“嗯。”\n　　好。\n"), u("乙\n")};
    // The name has 21 characters, which is over what the pattern accepts. With no other heading in
    // the text both lists stay empty, the same result as for a text without headings.
    QTest::newRow("heading too long") << chapter
        << u("第1章 一二三四五六七八九十一二三四五六七八九十一\n甲\n")
        << QStringList() << QStringList();
    // The raw text goes straight in, so cutChapter() itself has to clean it before it looks for
    // headings.
    QTest::newRow("carriage returns and tags cleaned first") << chapter
        << u("<p>第1章 开始\r\n甲&amp;乙\r\n")
        << QStringList{u("第1章 开始")} << QStringList{u("甲&乙\n")};
    // Text before the first heading is returned under an empty heading, so headings and bodies
    // stay paired by index. The import later names that chapter 序章.
    QTest::newRow("preface kept") << chapter << u("书名\n作者\n第1章 开始\n甲\n")
                                  << QStringList{QString(), u("第1章 开始")}
                                  << QStringList{u("书名\n作者\n"), u("甲\n")};
    // Text of only blanks and line breaks before the first heading adds no entry, otherwise many
    // books would begin with an empty chapter.
    QTest::newRow("blank preface dropped") << chapter << u("\n \n第1章 开始\n甲\n")
                                           << QStringList{u("第1章 开始")} << QStringList{u("甲\n")};
    QTest::newRow("no heading") << chapter << u("只有正文\n") << QStringList() << QStringList();
    // The volume pattern leaves chapter headings inside the bodies, to be cut in a second pass.
    // Only the line break that ends the heading is taken: the blank line after 第二卷 云涌 stays as the
    // leading line feed of its body.
    QTest::newRow("volumes") << volume << u("第一卷 风起\n第1章 一\n甲\n第二卷 云涌\n\n第2章 二\n乙\n")
                             << QStringList{u("第一卷 风起"), u("第二卷 云涌")}
                             << QStringList{u("第1章 一\n甲\n"), u("\n第2章 二\n乙\n")};
    // The volume name ends where the chapter heading on the same line begins; the space between
    // them goes, and the body starts with 第9章 so that the chapter can still be found.
    QTest::newRow("volume heading on the chapter's line") << volume << u("第3卷 终 第9章 九\n甲\n")
                             << QStringList{u("第3卷 终")} << QStringList{u("第9章 九\n甲\n")};
}

void TestImport::cutChapter()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, bodies);
    // Both lists start with an entry so that a cut which only appends, or which leaves them
    // untouched when nothing matches, is caught.
    QStringList gotHeadings{u("stale")};
    QStringList gotBodies{u("stale")};
    // The temporary byte array lives until the end of the whole call, so the pointer passed to
    // pattern() stays valid while it is used.
    m_books->cutChapter(gotHeadings, gotBodies, text, pattern(key.toLatin1().constData()));
    QCOMPARE(gotHeadings, headings);
    QCOMPARE(gotBodies, bodies);
}

// ---- import -------------------------------------------------------------------

void TestImport::importFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("bookName");      // empty: no book made
    QTest::addColumn<QStringList>("volumes");   // "name:orderNum"
    QTest::addColumn<QStringList>("chapters");  // "name@volume index#orderNum"
    // Compared with synCount. In every row it is twice the number of batches: 41 chapters make 3
    // batches and 6 replies, and volumes add nothing.
    QTest::addColumn<int>("expectedReplies");
    QTest::addColumn<QList<int>>("batches");    // chapters per 1009 job

    QString twoVolumes = u("第一卷 风起\n");
    // arg() replaces every %1 at once, so for 2 the line reads 第2章 章2.
    for (int c = 1; c <= 3; ++c)
        twoVolumes += u("第%1章 章%1\n").arg(c) + body("甲");
    twoVolumes += u("第二卷 云涌\n");
    for (int c = 4; c <= 6; ++c)
        twoVolumes += u("第%1章 章%1\n").arg(c) + body("乙");
    QStringList twoVolumeChapters;
    // Chapter numbers run on across volumes: chapter 4 is the first of the second volume and is
    // expected as 第4章 章4@1#4, not #1.
    for (int c = 1; c <= 6; ++c)
        twoVolumeChapters << u("第%1章 章%1@%2#%1").arg(c).arg(c <= 3 ? 0 : 1);
    // All six chapters fit in one batch, which shows that a batch may span two volumes.
    QTest::newRow("two volumes of three chapters")
        << "novel.txt" << encode("UTF-8", twoVolumes) << 200 << "novel"
        << QStringList{u("第一卷 风起:0"), u("第二卷 云涌:1")} << twoVolumeChapters << 2
        << QList<int>{6};

    // The space after 第1章 一 is there to be trimmed; the expected chapter name has none.
    const QString chaptersOnly = u("第1章 一 \n") + body("甲") + u("第2章 二\n") + body("乙");
    // Only the last suffix is taken off the file name. Without a volume heading the import makes
    // one volume, 第一卷, with order number 1, whereas volumes found in the text count from 0.
    QTest::newRow("chapters without volumes, GB18030")
        << "old.book.txt" << encode("GB18030", chaptersOnly) << 200 << "old.book"
        << QStringList{u("第一卷:1")} << QStringList{u("第1章 一@0#1"), u("第2章 二@0#2")} << 2
        << QList<int>{2};

    // The lines before the first heading become the chapter 序章 with number 1 and push the numbered
    // chapters back by one, so 第1章 gets 2.
    const QString preface = u("《书名》\n作者：某人\n") + chaptersOnly;
    QTest::newRow("text before the first heading")
        << "preface.txt" << encode("UTF-8", preface) << 200 << "preface"
        << QStringList{u("第一卷:1")}
        << QStringList{u("序章@0#1"), u("第1章 一@0#2"), u("第2章 二@0#3")} << 2 << QList<int>{3};

    const QString beforeVolume = u("楔子的文字\n第1章 一\n") + body("甲") + u("第一卷 风起\n第2章 二\n")
                                 + body("乙");
    // What stands before the first volume heading gets no volume of its own: its chapters join the
    // first volume found, and their numbers run on into it.
    QTest::newRow("chapters before the first volume heading")
        << "prologue.txt" << encode("UTF-16LE", QChar(0xFEFF) + beforeVolume) << 200 << "prologue"
        << QStringList{u("第一卷 风起:0")}
        << QStringList{u("序章@0#1"), u("第1章 一@0#2"), u("第2章 二@0#3")} << 2 << QList<int>{3};

    QString many;
    QStringList manyChapters;
    for (int c = 1; c <= 41; ++c) {
        many += u("第%1章 章%1\n").arg(c) + body("丙");
        manyChapters << u("第%1章 章%1@0#%1").arg(c);
    }
    // Batches hold at most 20 chapters, so the last one carries a single chapter.
    QTest::newRow("41 chapters in three batches")
        << "many.txt" << encode("UTF-8", many) << 200 << "many" << QStringList{u("第一卷:1")}
        << manyChapters << 6 << QList<int>{20, 20, 1};
    QString forty;
    QStringList fortyChapters;
    for (int c = 1; c <= 40; ++c) {
        forty += u("第%1章 章%1\n").arg(c) + body("丁");
        fortyChapters << u("第%1章 章%1@0#%1").arg(c);
    }
    // An exact multiple of 20 must not produce an empty third batch.
    QTest::newRow("40 chapters in two batches")
        << "forty.txt" << encode("UTF-8", forty) << 200 << "forty" << QStringList{u("第一卷:1")}
        << fortyChapters << 4 << QList<int>{20, 20};

    // A failed import leaves no empty book behind.
    QTest::newRow("no heading") << "plain.txt" << encode("UTF-8", u("只有正文，没有标题。\n")) << 10011
                                << "" << QStringList() << QStringList() << 0 << QList<int>();
    // The same text imports well from a .txt file, so it is the suffix alone, compared with regard
    // to case, that is refused.
    QTest::newRow("suffix in capitals") << "novel.TXT" << encode("UTF-8", chaptersOnly) << 10006
                                        << QString() << QStringList() << QStringList() << 0
                                        << QList<int>();
    QTest::newRow("other suffix") << "novel.doc" << encode("UTF-8", chaptersOnly) << 10006 << QString()
                                  << QStringList() << QStringList() << 0 << QList<int>();
    // Nothing is left of this file name once the suffix is removed.
    QTest::newRow("empty book name") << ".txt" << encode("UTF-8", chaptersOnly) << 10007 << QString()
                                     << QStringList() << QStringList() << 0 << QList<int>();
    QTest::newRow("file that cannot be opened") << "absent.txt" << QByteArray() << 10009 << QString()
                                                << QStringList() << QStringList() << 0 << QList<int>();
    QTest::newRow("empty file") << "empty.txt" << QByteArray() << 10008 << QString() << QStringList()
                                << QStringList() << 0 << QList<int>();
    // Once the mark is taken off there is no text, so this gives the same code as an empty file.
    QTest::newRow("bare byte-order mark") << "bom.txt" << QByteArray("\xEF\xBB\xBF") << 10008
                                          << QString() << QStringList() << QStringList() << 0
                                          << QList<int>();
}

void TestImport::importFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(QString, bookName);
    QFETCH(QStringList, volumes);
    QFETCH(QStringList, chapters);
    QFETCH(int, expectedReplies);
    QFETCH(QList<int>, batches);

    // A file name starting with "absent" is never written.
    const QString path = fileName.startsWith(QLatin1String("absent"))
                             ? m_files.filePath(fileName)
                             : writeFile(fileName, bytes);
    QVERIFY(!path.isEmpty());
    QCOMPARE(int(m_books->books_import(path)), code);

    // An empty name marks a refused import, which must leave no trace in the model, the store or
    // the job queue.
    if (bookName.isEmpty()) {
        QVERIFY(m_model->bookList().isEmpty());
        QCOMPARE(scalar("select count(*) from tb_book").toInt(), 0);
        QCOMPARE(scalar("select count(*) from tb_job").toInt(), 0);
        return;
    }
    T_Book *book = importedBook();
    QVERIFY(book);
    QCOMPARE(book->bookName, bookName);
    QCOMPARE(scalar("select bookName from tb_book where localId = ?", {book->localId}).toString(),
             bookName);
    // The book is still busy after books_import() has returned, because the reply to its creation
    // is held back by the delay set in init().
    QVERIFY(book->isImporting);
    QVERIFY(book->isSyncing);
    QVERIFY(CJobState::instance()->isImportRunning());
    QCOMPARE(book->synCount, expectedReplies);
    // One is counted for each batch right after the import, half of synCount: 3 against 6 for the
    // 41 chapters.
    QCOMPARE(book->synBackCount, batches.size());

    QStringList gotVolumes;
    for (const QVariantList &row : rows("select volumeName, orderNum from tb_volume where localBookId = ? "
                                        "order by localId", {book->localId}))
        gotVolumes << row.at(0).toString() + QLatin1Char(':') + row.at(1).toString();
    QCOMPARE(gotVolumes, volumes);
    QCOMPARE(book->volumeList.size(), volumes.size());

    QStringList gotChapters;
    for (const T_Chapter *chapter : book->chapterList) {
        // Stays -1 when no volume of the book has the chapter's volume id, which then shows up as
        // @-1 in the comparison.
        int volumeIndex = -1;
        for (int v = 0; v < book->volumeList.size(); ++v) {
            if (book->volumeList.at(v)->localId == chapter->localVolumeId)
                volumeIndex = v;
        }
        gotChapters << u("%1@%2#%3").arg(chapter->name).arg(volumeIndex).arg(chapter->orderNum);
        // A positive id shows that the chapter in the model already carries its key from the
        // store.
        QVERIFY(chapter->localId > 0);
    }
    QCOMPARE(gotChapters, chapters);
    QCOMPARE(scalar("select count(*) from tb_chapter where localBookId = ?", {book->localId}).toInt(),
             chapters.size());

    // Each 1009 job holds a JSON array with one object per chapter, so the array sizes are the
    // batch sizes, in queue order.
    QList<int> gotBatches;
    for (const QVariantList &row : rows("select content from tb_job where jobType = 1009 order by jobId"))
        gotBatches << QJsonDocument::fromJson(row.at(0).toString().toUtf8()).array().size();
    QCOMPARE(gotBatches, batches);
    QCOMPARE(scalar("select count(*) from tb_job where jobType = 1002").toInt(), 1);
}

void TestImport::importedChaptersKeepTheirTexts()
{
    // Mixes what cleaning must change, an entity and a carriage return, with what it must keep:
    // indents, quotes, a blank line and a space within a line.
    const QString text = u("前言：&amp;\n第1章 开始\n　　他说：“走吧。”\n\n　　好。\n第2章 二\r\n乙 丙\n");
    QCOMPARE(int(m_books->books_import(writeFile("texts.txt", encode("GB18030", text)))), 200);
    T_Book *book = importedBook();
    QVERIFY(book);
    // The line before the first heading counts as a chapter too, which makes three.
    QCOMPARE(book->chapterList.size(), 3);
    const QStringList expected{u("前言：&\n"), u("　　他说：“走吧。”\n\n　　好。\n"), u("乙 丙\n")};
    for (int i = 0; i < 3; ++i) {
        const T_Chapter *chapter = book->chapterList.at(i);
        QCOMPARE(chapter->content, expected.at(i));
        QVERIFY(chapter->isContentLoaded);
        QCOMPARE(chapter->status, 1);
        QCOMPARE(chapter->bookId, 0);
        QCOMPARE(chapter->wordCount, TextRules::countWords(expected.at(i)));
        QCOMPARE(chapter->createTime, chapter->updateTime);
        // Each chapter is stamped one second after the one before, so sorting by time gives the
        // reading order: with the first at T and number 1, the third has T + 2 and number 3, and
        // both differences are T - 1.
        QCOMPARE(chapter->createTime - chapter->orderNum, book->chapterList.first()->createTime - 1);
        QCOMPARE(scalar("select content from tb_chapter where localId = ?", {chapter->localId}).toString(),
                 expected.at(i));
    }
    // The batch job carries the texts and the local ids for the id write-back.
    const QJsonArray batch = QJsonDocument::fromJson(
        scalar("select content from tb_job where jobType = 1009").toString().toUtf8()).array();
    QCOMPARE(batch.size(), 3);
    QCOMPARE(batch.at(1).toObject().value("content").toString(), expected.at(1));
    QCOMPARE(batch.at(1).toObject().value("local_id").toInt(), book->chapterList.at(1)->localId);
    QCOMPARE(batch.at(1).toObject().value("chapter_name").toString(), u("第1章 开始"));
}

void TestImport::importQueuesTheBookFirstAndSendsOnlyItsCreation()
{
    QString text = u("第一卷 风起\n第1章 一\n") + body("甲") + u("第二卷 云涌\n第2章 二\n") + body("乙");
    QCOMPARE(int(m_books->books_import(writeFile("order.txt", encode("UTF-8", text)))), 200);
    T_Book *book = importedBook();
    QVERIFY(book);
    QList<int> types;
    for (const QVariantList &row : rows("select jobType from tb_job order by jobId"))
        types << row.at(0).toInt();
    // Job ids give the order in which jobs were queued. The book's own job, 1002, comes first
    // because the two 1031 jobs, one per volume, and the 1009 batch refer to a book that has to be
    // created before them.
    QCOMPARE(types, (QList<int>{1002, 1031, 1031, 1009}));

    QVERIFY(m_server.waitForRequests(1, 5000));
    // Every request that left has arrived; the creation's answer (late) has
    // not, so nothing else of the book can have left yet.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount(), m_requests->started(), 5000);
    QList<QUrlQuery> ofThisBook;
    for (const RecordedRequest &request : m_server.requests()) {
        // Query string and body are joined into one query, so a parameter is found wherever the
        // request carries it. The bytes stay percent-encoded until an item is read.
        const QUrlQuery query(QString::fromLatin1(request.query + '&' + request.body));
        // A request without this item reads as 0 and so does not count as one of this book.
        if (query.queryItemValue("local_id").toInt() == book->localId)
            ofThisBook << query;
    }
    QCOMPARE(ofThisBook.size(), 1);
    const QUrlQuery query = ofThisBook.first();
    QCOMPARE(query.queryItemValue("import"), QStringLiteral("1"));
    QCOMPARE(query.queryItemValue("book_name", QUrl::FullyDecoded), QStringLiteral("order"));
}

void TestImport::largeGb18030NovelOnTheImportThread()
{
    // A body needs 26 paragraphs of 65 or 66 UTF-16 units to reach 1660. That is about 3.4 KB in
    // GB18030, so 3000 chapters come out just above 10 MB.
    const Novel novel = makeNovel(3000, 1660);
    const QByteArray bytes = encode("GB18030", novel.text);
    QVERIFY2(bytes.size() >= 10 * 1000 * 1000, QByteArray::number(bytes.size()));
    const QString path = writeFile(QStringLiteral("长篇.txt"), bytes);

    m_server.clearRequests();
    int steps = 0;
    bool stepsOnGuiThread = true;
    // Atomic because the slot runs on whichever thread emits the signal, while the GUI thread
    // polls the value.
    QAtomicInt completed = 0;
    QMetaObject::Connection completion = connect(
        m_books, &CBookJobManager::sig_ImportBookThreadComplete, this,
        [&](TC_Books_AddBook *) { completed.storeRelease(1); }, Qt::DirectConnection);
    // The direct connection is what makes the thread check mean something: the slot runs on the
    // emitting thread, whereas a queued one would run on the receiver's thread whoever emitted.
    QMetaObject::Connection connection = connect(
        m_books, &CBookJobManager::sig_ImportBookStep, this,
        [&](T_Book *) {
            ++steps;
            // Once false it stays false, so a single step from another thread is enough to fail
            // the case.
            stepsOnGuiThread = stepsOnGuiThread && QThread::currentThread() == qApp->thread();
        },
        Qt::DirectConnection);
    CJobManager *jobs = CJobManager::getInstance();
    TC_Books_AddBook request;
    // For an import this field carries the path of the file; the book is named after the file
    // later.
    request.book_name = path;
    QVERIFY(jobs->books_import(request));
    // The creation request leaves when the import has queued everything.
    auto creationSent = [this]() {
        for (const RecordedRequest &sent : m_server.requests()) {
            const QUrlQuery query(QString::fromLatin1(sent.query + '&' + sent.body));
            if (query.queryItemValue("book_name", QUrl::FullyDecoded) == u("长篇"))
                return true;
        }
        return false;
    };
    // The macro keeps running the event loop while it waits, so work posted to the GUI thread by
    // the import can be done.
    QTRY_VERIFY_WITH_TIMEOUT(completed.loadAcquire() == 1, 90000);
    // Both slots capture locals by reference, so they are cut off before the function can return.
    disconnect(completion);
    disconnect(connection);

    T_Book *book = importedBook();
    QVERIFY(book);
    QCOMPARE(book->bookName, u("长篇"));
    // One step per batch of 20 chapters: 3000 / 20 = 150.
    QCOMPARE(steps, 150);
    QVERIFY(stepsOnGuiThread);
    // Two replies for each of the 150 batches.
    QCOMPARE(book->synCount, 300);
    QCOMPARE(book->chapterList.size(), 3000);
    QCOMPARE(scalar("select count(*) from tb_job where jobType = 1009").toInt(), 150);
    QTRY_VERIFY_WITH_TIMEOUT(creationSent(), 5000);

    // Sorting by order number puts row i next to generated chapter i, and the last check in the
    // loop shows that the numbers run from 1 without a gap.
    const QList<QVariantList> stored = rows(
        "select name, content, orderNum from tb_chapter where localBookId = ? order by orderNum",
        {book->localId});
    QCOMPARE(stored.size(), 3000);
    for (int i = 0; i < 3000; ++i) {
        QCOMPARE(stored.at(i).at(0).toString(), novel.names.at(i));
        // Compares the whole text, so one character lost at a decoding or batch boundary is enough
        // to fail.
        QCOMPARE(stored.at(i).at(1).toString(), novel.bodies.at(i));
        QCOMPARE(stored.at(i).at(2).toInt(), i + 1);
    }
}

// ---- export -------------------------------------------------------------------

Widget_ClientTips *TestImport::openBookshelf()
{
    // The main window is made by the first export case and used again by the later ones. Returns
    // null when it cannot be made.
    CUiManager *ui = CUiManager::getInstance();
    if (!ui->windows().bookshelf() && !ui->windows().initMain())
        return nullptr;
    return ui->windows().bookshelf() ? ui->windows().bookshelf()->clientTips() : nullptr;
}

// The author right-clicks the book's cover on the shelf and picks "export"
// in its menu; false when the shelf shows no menu for that book.
bool TestImport::exportThroughTheShelf(const T_Book *book)
{
    Widget_Bookshelf *shelf = CUiManager::getInstance()->windows().bookshelf();
    if (!shelf)
        return false;
    shelf->show();
    Widget_BookShelfList *grid = shelf->getContent()->getBookShelfList();
    grid->initData();  // the shelf as the author opens it, with the book made for the case
    QListView *view = grid->listView();
    QMenu *menu = grid->delegate()->bookMenu();
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QRect item = view->visualRect(view->model()->index(row, 0));
        // Clicks 20 pixels in from the item's corner, a point taken to lie on the cover. Some
        // items may open no menu and are passed over.
        QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, item.topLeft() + QPoint(20, 20));
        if (!menu->isVisible())
            continue;
        // The one menu serves all items and names its current book in this property, so a match
        // shows that the right cover was clicked.
        if (menu->property("localBookId").toInt() != book->localId) {
            // Hidden again so that it is not taken for the menu of the next item, which may have
            // none.
            menu->hide();
            continue;
        }
        const QString exportText = QCoreApplication::translate("CBookListDelegate", "BookExport");
        for (QAction *action : menu->actions()) {
            if (action->text() == exportText) {
                // A real click at the action's place, not trigger(), so the menu has to show the
                // action and accept it. True means only that the click was made; callers wait for
                // the outcome themselves.
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                return true;
            }
        }
        return false;
    }
    return false;
}

// Volumes 1 (live), 2 (deleted) and 3 (live); chapters listed out of order,
// one of them not loaded, one from before paragraph layout, one recycled.
T_Book *TestImport::makeExportBook(int orderType)
{
    // books_addLocal() writes the new book's local id back into this record, and that id is then
    // used to find the book in the model.
    TC_Books_AddBook record(u("导出之书"), 1700000000, 1700000000, QString());
    if (!m_books->books_addLocal(record))
        return nullptr;
    T_Book *book = m_model->getBookByLocalId(record.custom.localBookId);
    book->orderType = orderType;
    const QStringList names{u("卷一"), u("卷二"), u("卷三")};
    // Appended from the last to the first, so the list order is the opposite of orderNum and the
    // export cannot pass by just following the list.
    for (int v = 2; v >= 0; --v) {
        auto *volume = new T_Volume;
        volume->localId = 100 + v;
        volume->localBookId = book->localId;
        volume->orderNum = v + 1;
        volume->volumeName = names.at(v);
        // The volume in the middle, id 101, gets status 0, which is the deleted one.
        volume->status = v == 1 ? 0 : 1;
        book->volumeList.append(volume);
    }
    struct Spec { int volume; int order; const char *name; const char *text; int time; bool loaded; int status; };
    // Only 第1章, 第2章 and 第4章 may reach the exported file: 第3章 belongs to the deleted volume 101,
    // and 第5章 has status 0 itself. The earlier time of 第4章 marks it as the text from before
    // paragraph layout.
    const Spec specs[] = {
        {100, 2, "第2章", "乙文", 1700000000, false, 1},
        {102, 4, "第4章", "旧段一\n\n旧段二", 1500000000, true, 1},
        {100, 1, "第1章", "甲文", 1700000000, true, 1},
        {101, 3, "第3章", "删卷之文", 1700000000, true, 1},
        {100, 5, "第5章", "回收之文", 1700000000, true, 0},
    };
    for (const Spec &spec : specs) {
        auto *chapter = new T_Chapter;
        chapter->localBookId = book->localId;
        chapter->localVolumeId = spec.volume;
        chapter->orderNum = spec.order;
        chapter->name = u(spec.name);
        chapter->content = u(spec.text);
        chapter->createTime = spec.time;
        chapter->updateTime = spec.time;
        chapter->status = spec.status;
        // The chapter goes into the store with its text, and only afterwards is the text dropped
        // from memory; the other way round the store would hold an empty chapter and nothing could
        // be loaded back.
        chapter->isContentLoaded = true;
        if (!CInkfarnDb::getInstance()->insertChapterContent(chapter))
            return nullptr;
        if (!spec.loaded) {
            chapter->content.clear();
            chapter->isContentLoaded = false;
        }
        (spec.status ? book->chapterList : book->recycleChapterList).append(chapter);
    }
    return book;
}

void TestImport::exportBook_data()
{
    QTest::addColumn<int>("orderType");
    QTest::addColumn<QString>("expected");
    // Each chapter is written as volume name, space and chapter name, a blank line, the text, and
    // then two blank lines.
    const QString first = u("卷一 第1章\n\n甲文\n\n\n");
    const QString second = u("卷一 第2章\n\n乙文\n\n\n");
    // The old text has bare paragraphs with a blank line between them; the export drops that line
    // and indents each paragraph by two full-width spaces. The newer texts are written as stored.
    const QString old = u("卷三 第4章\n\n　　旧段一\n　　旧段二\n\n\n");
    QTest::newRow("ascending") << 0 << first + second + old;
    // Descending order turns the whole book round, volumes included, not just the chapters within
    // each volume.
    QTest::newRow("descending") << 1 << old + second + first;
}

void TestImport::exportBook()
{
    QFETCH(int, orderType);
    QFETCH(QString, expected);
    Widget_ClientTips *tips = openBookshelf();
    QVERIFY(tips);
    T_Book *book = makeExportBook(orderType);
    QVERIFY(book);
    // A folder of its own for each row, so that the listing at the end can show that nothing else
    // was left beside the target.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("export.txt"));
    QString caption;
    QString suggested;
    QString filter;
    CModalRunner::setFileChooser([&](QWidget *, const QString &c, const QString &dir, const QString &f) {
        caption = c;
        suggested = dir;
        filter = f;
        return target;
    });
    QVERIFY(exportThroughTheShelf(book));
    // Waits because the chooser may be asked only some time after the click on the menu.
    QTRY_COMPARE(caption, u("请选择保存的位置"));
    // The suggested file name is the bare book name; the suffix appears only in the filter.
    QCOMPARE(suggested, u("导出之书"));
    QCOMPARE(filter, u("文本文件 (*.txt)"));  // plain text is all it writes

    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is read as UTF-8 and must match to the last line feed; a byte-order mark or another
    // encoding would show here.
    QCOMPARE(QString::fromUtf8(file.readAll()), expected);
    // 第2章 was made without its text in memory, so this shows that the export loaded it from the
    // store into the model.
    for (const T_Chapter *chapter : book->chapterList)
        QVERIFY(chapter->isContentLoaded);
    QCOMPARE(tips->text(), u("书籍导出成功"));
    QCOMPARE(tips->kind(), int(Widget_ClientTips::Success));
    // Only the chosen file was written.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("export.txt")});
}

void TestImport::exportFailureShowsTheToastAndWritesNothing()
{
    Widget_ClientTips *tips = openBookshelf();
    QVERIFY(tips);
    T_Book *book = makeExportBook(0);
    QVERIFY(book);
    // The parent folder does not exist, so the file cannot be opened for writing.
    const QString missingFolder = m_files.filePath(QStringLiteral("no-such-folder/out.txt"));
    CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
        return missingFolder;
    });
    // Blanks the tip first, here and before the later attempts, so that a message left over from
    // an earlier export cannot satisfy the check.
    tips->showTip(QString(), 0, 10);
    QVERIFY(exportThroughTheShelf(book));
    QTRY_COMPARE(tips->text(), u("书籍导出失败，没有写入权限"));
    QCOMPARE(tips->duration(), 1000);
    QCOMPARE(tips->kind(), int(Widget_ClientTips::Error));
    QVERIFY(!QFileInfo::exists(missingFolder));

    // A folder in the way of the file: no half-written file, the folder stays.
    const QString folder = m_files.filePath(QStringLiteral("a-folder.txt"));
    QVERIFY(QDir().mkpath(folder));
    CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
        return folder;
    });
    tips->showTip(QString(), 0, 10);
    QVERIFY(exportThroughTheShelf(book));
    QTRY_COMPARE(tips->text(), u("书籍导出失败，没有写入权限"));
    QVERIFY(QFileInfo(folder).isDir());

    // A chapter the store cannot read is never written out as an empty one.
    const QString target = m_files.filePath(QStringLiteral("unreadable.txt"));
    CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
        return target;
    });
    // Drops every text from memory, so the export depends on the store for all chapters.
    for (T_Chapter *chapter : book->chapterList) {
        chapter->isContentLoaded = false;
        chapter->content.clear();
    }
    QSqlQuery table(QSqlDatabase::database());
    // With the table renamed every read of a chapter fails, yet the rows are kept and can be
    // brought back.
    QVERIFY(table.exec(QStringLiteral("alter table tb_chapter rename to tb_chapter_away")));
    // The jobs refuse with the reason; the window tells it.
    const T_BookExportResult refused = m_books->books_export(book, target);
    QVERIFY(!refused.done);
    QCOMPARE(refused.message, u("有章节内容读取失败，书籍未导出"));
    tips->showTip(QString(), 0, 10);
    QVERIFY(exportThroughTheShelf(book));
    QTRY_COMPARE(tips->text(), u("有章节内容读取失败，书籍未导出"));
    // Must be undone before the case ends, as init() and the later cases use the table under its
    // own name.
    QVERIFY(table.exec(QStringLiteral("alter table tb_chapter_away rename to tb_chapter")));
    QVERIFY(!QFileInfo::exists(target));
    tips->showTip(QString(), 0, 10);
    // The same book exports well once the store is readable again, so the refused attempts left no
    // lasting mark on it.
    QVERIFY(exportThroughTheShelf(book));
    QTRY_COMPARE(tips->text(), u("书籍导出成功"));
    QVERIFY(QFileInfo::exists(target));
}

void TestImport::exportCancelledDoesNothing()
{
    Widget_ClientTips *tips = openBookshelf();
    QVERIFY(tips);
    T_Book *book = makeExportBook(0);
    QVERIFY(book);
    int asked = 0;
    CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
        ++asked;
        // An empty path is what a cancelled file dialog gives back.
        return QString();
    });
    // A marker text that must still be there at the end: cancelling shows neither success nor
    // failure.
    tips->showTip(u("before"), 0, 5000);
    QVERIFY(exportThroughTheShelf(book));
    QTRY_COMPARE(asked, 1);
    // Without a book the export is refused with no message, so there is nothing to show, and no
    // file is asked for.
    const T_BookExportResult none = m_books->books_export(nullptr, m_files.filePath(QStringLiteral("none.txt")));
    QVERIFY(!none.done && none.message.isEmpty());
    QCOMPARE(asked, 1);
    QCOMPARE(tips->text(), u("before"));
    // Nothing was read or reordered.
    QCOMPARE(book->chapterList.first()->orderNum, 2);
    QVERIFY(!book->chapterList.first()->isContentLoaded);
}

QTEST_MAIN(TestImport)
#include "tst_import.moc"
