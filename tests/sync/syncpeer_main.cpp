// Session A of the two-session synchronisation test: signs in as the given
// author with its own data folder, writes a book with a volume, a chapter,
// an outline entry and a note, waits until the service has answered every
// job and prints their service ids as one JSON line.
//
// Arguments: data folder, service address, phone, password digest.
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>

#include "support/ScriptedHttpServer.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CMemoManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CModalRunner.h"
#include "manager/CJobState.h"

namespace {

// A failed query gives -1 and not 0, so the waits for "no jobs left" cannot take a store error for
// an empty queue.
int pendingJobs()
{
    QSqlQuery query(QSqlDatabase::database());
    return query.exec(QStringLiteral("select count(*) from tb_job")) && query.next()
               ? query.value(0).toInt()
               : -1;
}

// Runs the event loop while it polls, which lets the service's answers be handled in the meantime.
// Each wait has its own 30 seconds; false means the condition did not come true in that time.
bool waitFor(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 30000);
}

// Goes to stderr because stdout is kept for the JSON line with the ids. The returned 1 is the exit
// code, so main() can report and leave in one statement.
int fail(const char *step)
{
    std::fprintf(stderr, "sync peer: %s\n", step);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before QApplication is constructed, which is when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as the first entry, so four arguments make a size of 5; the sixth
    // entry is optional.
    if (args.size() < 5)
        return fail("usage: data-folder service-address phone password-digest [more-chapters]");
    // Text that is not a number becomes 0 here, which means no further chapters.
    const int moreChapters = args.size() > 5 ? args.at(5).toInt() : 0;
    // The data folder is chosen before the settings are written and the store is opened.
    CCommonHelper::setDataRoot(args.at(1));
    writeServiceSettings(args.at(2), 3000);
    if (!CInkfarnDb::getInstance()->init())
        return fail("store");
    // Answers a dialog handed to the runner with 0 at once, since nobody is there to close it.
    CModalRunner::setHandler([](QDialog *) { return 0; });

    CJobManager *jobs = CJobManager::getInstance();
    CPublicManager *model = CPublicManager::getInstance();
    TC_Author_Login login;
    login.phone = args.at(3);
    login.password = args.at(4);
    TS_Author_Login signedIn;
    jobs->author_login(login, signedIn, false);
    if (signedIn.head.code != 200)
        return fail("sign-in");
    // Marks the tutorial notebook as already made, so the author's only new book is the one
    // written below.
    model->systemConf().isNotebook = 1;
    CJobState::instance()->setSignInState(CJobState::SignedIn);

    const int now = int(CCommonHelper::currentServerTime());
    TC_Books_AddBook add(QStringLiteral("两端同步的书"), now, now, QString());
    if (!jobs->books_add(add))
        return fail("book");
    T_Book *book = model->getBookByLocalId(add.custom.localBookId);
    // Both halves matter: the id shows that the answer reached the model, the empty table that the
    // job was settled. The volume, outline entry and later chapters are made with this service id.
    if (!book || !waitFor([&] { return book->bookId > 0 && pendingJobs() == 0; }))
        return fail("book answer");

    CBookJobManager *books = CBookJobManager::getInstance();
    TC_Volume_Add volume(book->localId, book->bookId, 0, 1, now, QStringLiteral("第二卷"), 1);
    if (!books->volume_add(volume))
        return fail("volume");
    TC_BookOutline_Create outline;
    outline.localBookId = book->localId;
    outline.book_id = book->bookId;
    outline.type = 3;
    outline.order_num = 1;
    outline.title = QStringLiteral("主角");
    outline.content = QStringLiteral("一位作家");
    outline.update_time = now;
    outline.custom.localBookId = book->localId;
    outline.custom.bookId = book->bookId;
    if (!books->outline_create(outline))
        return fail("outline");
    TC_Memo_Add memo;
    memo.content = QStringLiteral("两端便签");
    memo.color = QStringLiteral("#FDF1DB");
    memo.update_time = now;
    if (!jobs->memoAdd(memo))
        return fail("note");
    // volume_add() has filled in the local id, which finds the model's own volume. Its service id
    // is awaited because the chapter below is created with it.
    T_Volume *made = book->getVolume(volume.custom.localVolumeId);
    if (!made || !waitFor([&] { return made->volumeId > 0 && pendingJobs() == 0; }))
        return fail("volume answer");

    TC_Chapter_Create chapter(book->localId, book->bookId, made->localId, made->volumeId, now, 1,
                              QStringLiteral("第二卷第一章"));
    if (!books->chapter_create(chapter))
        return fail("chapter");
    T_Chapter *created = book->getChapter(chapter.custom.localChapterId);
    if (!created || !waitFor([&] { return created->chapterId > 0 && pendingJobs() == 0; }))
        return fail("chapter answer");

    // More chapters than the service lists at once, for the paging.
    for (int i = 0; i < moreChapters; ++i) {
        // Order number 1 belongs to the chapter above, so counting goes on from 2: with three more
        // chapters the numbers and titles run 2, 3, 4.
        TC_Chapter_Create more(book->localId, book->bookId, made->localId, made->volumeId, now,
                               i + 2, QStringLiteral("第%1章").arg(i + 2));
        if (!books->chapter_create(more))
            return fail("more chapters");
    }
    if (!waitFor([&] { return pendingJobs() == 0; }))
        return fail("more chapters' answers");

    const T_Memo *note = model->getMemoByLocalId(memo.custom.localMemoId);
    // Stays null when no entry has the local id that outline_create() left in the request, which
    // the check below turns into a failure.
    const T_Outline *entry = nullptr;
    for (const T_Outline *item : book->outlineList.items) {
        if (item->localId == outline.local_id)
            entry = item;
    }
    // The waits above have already shown the book, volume and chapter ids to be positive; the note
    // and the outline entry were only covered by the empty job table, so their ids are checked
    // here.
    if (!note || note->memoId < 1 || !entry || entry->outlineId < 1)
        return fail("ids");
    const QJsonObject ids{{"bookId", book->bookId},
                          {"volumeId", made->volumeId},
                          {"chapterId", created->chapterId},
                          {"outlineId", entry->outlineId},
                          {"memoId", note->memoId}};
    // The temporary byte array lives until the end of the statement, so its pointer stays valid
    // for printf.
    std::printf("%s\n", QJsonDocument(ids).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return 0;
}
