/*
 * Builds a grid of buttons from the slots of this class, where most slots send one hand-made
 * request and log the head of its reply. The ids and account data come from m_values, read once
 * when the panel is built. Some slots go through the job manager, others call the HTTP layer or
 * the competition manager directly. The slots are mostly independent, but the WeChat poll needs
 * the nonce that the QR login leaves in m_nonce.
 */
#include "ui/devtools/Widget_Test.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "records/DbBookRecords.h"
#include "manager/CIMSdkManager.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "remote/CInkfarnHttp.h"
#include "records/RemoteRecords.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMemberList.h"

#include <QDateTime>
#include <QDebug>
#include <QGridLayout>
#include <QMetaMethod>
#include <QPushButton>
#include <QSettings>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The environment wins over the settings file. For the key localBookId it looks at
// INKFARN_DEV_LOCALBOOKID first and then at developer/localBookId. A variable that is set but
// empty still counts, so it can blank out a value from the file.
QString testValue(QSettings &settings, const char *key)
{
    const QByteArray variable = QByteArray("INKFARN_DEV_") + QByteArray(key).toUpper();
    if (qEnvironmentVariableIsSet(variable.constData()))
        return qEnvironmentVariable(variable.constData());
    return settings.value(QStringLiteral("developer/") + QLatin1String(key)).toString();
}
} // namespace

// Collects the test data from one INI file, with the environment checked for each key. A numeric
// id that is absent or not a number becomes 0, since toInt gives 0 on failure; the room id stays
// text and is then empty.
Widget_Test::TestValues Widget_Test::readTestValues()
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    TestValues values;
    values.phone = testValue(settings, "phone");
    values.code = testValue(settings, "code");
    values.password = testValue(settings, "password");
    values.localBookId = testValue(settings, "localBookId").toInt();
    values.bookId = testValue(settings, "bookId").toInt();
    values.localChapterId = testValue(settings, "localChapterId").toInt();
    values.chapterId = testValue(settings, "chapterId").toInt();
    values.localMemoId = testValue(settings, "localMemoId").toInt();
    values.memoId = testValue(settings, "memoId").toInt();
    values.roomId = testValue(settings, "roomId");
    return values;
}

// The test values are read here and not again, so a changed setting takes effect only in a newly
// built panel.
Widget_Test::Widget_Test(CUiNavigation &navigation, QWidget *parent)
    : QWidget(parent)
    , m_navigation(navigation)
    , m_public(CPublicManager::getInstance())
    , m_jobs(CJobManager::getInstance())
    , m_values(readTestValues())
{
    setObjectName(QStringLiteral("Widget_Test"));
    setWindowTitle(QStringLiteral("Developer test panel"));
    // The buttons must exist, with their object names set, before connectSlotsByName looks for
    // them among the children; one added later would stay unconnected.
    buildButtons();
    QMetaObject::connectSlotsByName(this);
}

// One button per slot named "on_btn_..._clicked", in the slots' order.
void Widget_Test::buildButtons()
{
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    const QMetaObject *meta = metaObject();
    int index = 0;
    // methodOffset skips the methods inherited from QWidget and QObject, so only this class's own
    // signals, slots and invokables are looked at.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QByteArray name = meta->method(i).name();
        // The name alone decides: a slot that follows the pattern gets a button without further
        // code, and a renamed slot can lose its button.
        if (!name.startsWith("on_btn_") || !name.endsWith("_clicked"))
            continue;
        // Cuts "on_" from the front and "_clicked", 8 characters, from the end.
        // "on_btn_login_clicked" has 20 characters, so 9 are taken from position 3: "btn_login".
        // This must be the object name, as connectSlotsByName puts the slot name together from it.
        const QString buttonName = QString::fromLatin1(name.mid(3, name.size() - 3 - 8));
        // The caption also drops "btn_", leaving "login".
        auto *button = new QPushButton(buttonName.mid(4), this);
        button->setObjectName(buttonName);
        // Fills rows of six: index 13 lands in row 2, column 1, both counted from 0. The index
        // moves on only for matching slots, so skipped methods leave no gaps.
        grid->addWidget(button, index / 6, index % 6);
        ++index;
    }
}

// A developer's page: what the store refused is written to the log.
void Widget_Test::report(bool ok, const char *what)
{
    // Success writes nothing. The job call is made in the argument of report, so lastError is read
    // right after the call it belongs to.
    if (!ok)
        qWarning() << "developer page:" << what << "refused:" << m_jobs->lastError();
}

int Widget_Test::now() const
{
    return int(CCommonHelper::currentServerTime());
}

void Widget_Test::printBaseData(const T_Http_S *head, const QString &name)
{
    // Without a head there is nothing to print, so a null pointer is passed over quietly.
    if (!head)
        return;
    qDebug().noquote() << QStringLiteral("[%1] code = %2 , msg = %3 , time = %4")
                              .arg(name).arg(head->code).arg(head->msg).arg(head->server_time);
}

// ---- account ------------------------------------------------------------------

void Widget_Test::on_btn_register_clicked()
{
    TC_Author_Register request;
    request.phone = m_values.phone;
    request.code = m_values.code;
    // The request carries the digest, not the typed password. Registering, signing in and changing
    // the password all use the same function, so the service receives the same form each time.
    request.password = CCommonHelper::passwordDigest(m_values.password);
    TS_Author_Register reply;
    m_jobs->author_register(request, reply);
    printBaseData(&reply.head, QStringLiteral("TS_Author_Register"));
}

void Widget_Test::on_btn_sendCode_clicked()
{
    TC_Author_SendCode request;
    request.phone = m_values.phone;
    TS_Author_SendCode reply;
    m_jobs->author_sendCode(request, reply);
    printBaseData(&reply.head, QStringLiteral("TS_Author_SendCode"));
}

void Widget_Test::on_btn_login_clicked()
{
    TC_Author_Login request;
    request.phone = m_values.phone;
    request.password = CCommonHelper::passwordDigest(m_values.password);
    TS_Author_Login reply;
    m_jobs->author_login(request, reply, true);
    printBaseData(&reply.head, QStringLiteral("TS_Author_Login"));
}

void Widget_Test::on_btn_logout_clicked()
{
    m_jobs->logoutReset();
}

void Widget_Test::on_btn_userInfo_clicked()
{
    TC_Author_Info request;
    request.custom.jobType = JobType::UserEdit;
    // The reply goes straight into the shared author record, not into a local copy. A press
    // therefore changes what other users of authorInfo see, among them the room slots below, which
    // take the name and picture from it.
    m_jobs->author_info(request, m_public->authorInfo());
    printBaseData(&m_public->authorInfo().head, QStringLiteral("TS_Author_Info"));
}

void Widget_Test::on_btn_authorUpdate_clicked()
{
    // Sends fixed sample values, so the profile fields named here are overwritten for the account
    // in use.
    TC_Author_Update request;
    request.birthday = QStringLiteral("2019-01-01");
    request.sign = QStringLiteral("developer panel");
    request.sex = QStringLiteral("1");
    request.update_time = now();
    TS_Author_Update reply;
    m_jobs->author_updateAuthor(request, reply);
    printBaseData(&reply.head, QStringLiteral("TS_Author_Update"));
}

void Widget_Test::on_btn_uploadImg_clicked()
{
    const QString path = CModalRunner::getOpenFileName(this, QStringLiteral("请选择头像图片"), QStringLiteral("."),
                                                       QStringLiteral("*.png || *.jpg"));
    // An empty path means that the dialog was cancelled; nothing is sent then.
    if (path.isEmpty())
        return;
    TC_Author_UploadImg request;
    // The picture travels as a data URI in img, while imgPath keeps the local file name beside it.
    CCommonHelper::imageToDataUri(path, request.img);
    request.imgPath = path;
    request.update_time = now();
    T_Author_uoloadImg reply;
    m_jobs->author_uploadimg(request, reply);
    printBaseData(&reply.head, QStringLiteral("T_Author_uoloadImg"));
    qDebug() << "headimg" << reply.headimg;
}

void Widget_Test::on_btn_author_editpwd_clicked()
{
    TC_Author_EditPwd request;
    request.phone = m_values.phone;
    request.code = m_values.code;
    request.password = CCommonHelper::passwordDigest(m_values.password);
    TS_Author_EditPwd reply;
    // Goes to the HTTP layer directly, unlike registering and signing in above, so nothing the job
    // manager does around a call takes place here.
    CInkfarnHttp::getInstance()->author_editPass(request, reply);
    printBaseData(&reply.head, QStringLiteral("TS_Author_EditPwd"));
}

void Widget_Test::on_btn_clear_clicked()
{
    // Deletes every book, chapter, job and note of the local store: asked first.
    const int answer = ZuMessageBox::showQuestion(
        this, QStringLiteral("Developer test panel"),
        QStringLiteral("Delete the account's data on the service and every book, chapter, job and note of the local store?"),
        QStringLiteral("Delete"), QStringLiteral("Cancel"), 1);
    // Only the first button, Delete, has the number 0; every other answer leaves both the service
    // and the local store as they are.
    if (answer != 0)
        return;
    T_Http_Custom custom;
    T_Http_S reply;
    CInkfarnHttp::getInstance()->author_delData(custom, reply);
    printBaseData(&reply, QStringLiteral("T_Http_S"));
    // The service is asked first, and its reply is only logged. The local store is cleared next,
    // whatever that reply says.
    if (!CInkfarnDb::getInstance()->clearAllData())
        qWarning() << "the local store could not be cleared";
}

// ---- books and chapters -------------------------------------------------------

void Widget_Test::on_btn_addBook_clicked()
{
    // The title counts on from the current list: with 4 books in memory the new one is number 5.
    // Both time arguments are taken from the server time.
    TC_Books_AddBook request(QStringLiteral("我的第 %1 本书").arg(m_public->bookList().size() + 1), now(), now(),
                             QString());
    report(m_jobs->books_add(request), "books_add");
}

void Widget_Test::on_btn_bookList_clicked()
{
    T_Http_Custom custom;
    custom.jobType = JobType::BookList;
    TS_Books_List reply;
    CInkfarnHttp::getInstance()->books_booksList(custom, reply);
    printBaseData(&reply.head, QStringLiteral("TS_Books_List"));
}

void Widget_Test::on_btn_bookInfo_clicked() {}

void Widget_Test::on_btn_bookDelete_clicked()
{
    // The book is named twice, by its id in the local store and by its id on the service. Both
    // come from the test values and have to belong to the same book.
    TC_Books_Delete request;
    request.custom.jobType = JobType::BookDelete;
    request.custom.localBookId = m_values.localBookId;
    request.custom.bookId = m_values.bookId;
    request.update_time = now();
    report(m_jobs->books_delete(request), "books_delete");
}

void Widget_Test::on_btn_bookCate_clicked()
{
    T_Http_Custom custom;
    custom.jobType = JobType::Categories;
    CInkfarnHttp::getInstance()->books_getCate_asyn(custom);
    TS_Books_Cate local;
    printBaseData(&local.head, QStringLiteral("TS_Books_Cate"));
}

void Widget_Test::on_btn_bookEdit_clicked()
{
    const QString cover = CModalRunner::getOpenFileName(this, QStringLiteral("请选择封面图片"), QString(),
                                                        QStringLiteral("*.png || *.jpg"));
    TC_Books_Edit request;
    request.custom.jobType = JobType::BookEdit;
    request.custom.localBookId = m_values.localBookId;
    request.custom.bookId = m_values.bookId;
    request.book_name = QStringLiteral("测试书名");
    request.intro = QStringLiteral("测试简介");
    request.channel_type = 1;
    request.cate_id = 1;
    request.cover = cover;
    request.update_time = now();
    report(m_jobs->books_edit(request), "books_edit");
}

void Widget_Test::on_btn_importBook_clicked()
{
    const QString path = CModalRunner::getOpenFileName(this, QStringLiteral("请选择文件"), QString(),
                                                       QStringLiteral("*.txt || *.doc"));
    TC_Books_AddBook request;
    request.custom.jobType = JobType::BookImport;
    // The import request has no field of its own for the file here: book_name carries the chosen
    // path.
    request.book_name = path;
    report(m_jobs->books_import(request), "books_import");
}

void Widget_Test::on_btn_chapter_create_clicked() {}
void Widget_Test::on_btn_chapter_recycle_clicked() {}

void Widget_Test::on_btn_chapter_del_clicked()
{
    // Book and chapter each need their local id and their service id, so four test values must fit
    // together before this is pressed.
    TC_Chapter_Del request;
    request.custom.jobType = JobType::ChapterDelete;
    request.custom.localBookId = m_values.localBookId;
    request.custom.bookId = m_values.bookId;
    request.custom.localChapterId = m_values.localChapterId;
    request.custom.chapterId = m_values.chapterId;
    request.update_time = now();
    report(m_jobs->chapter_del(request), "chapter_del");
}

void Widget_Test::on_btn_chapterMenu_clicked()
{
    TC_Chapter_Menu request;
    request.custom.jobType = JobType::ChapterList;
    // The reading requests name the book in book_id, by its service id; the local ids play no part
    // in them.
    request.book_id = m_values.bookId;
    TS_Chapter_Menu reply;
    CInkfarnHttp::getInstance()->chapter_chapterMenu(request, reply);
    printBaseData(&reply.head, QStringLiteral("TS_Chapter_Menu"));
}

void Widget_Test::on_btn_chapterContent_clicked()
{
    TC_Chapter_Chapter request;
    request.custom.jobType = JobType::ChapterText;
    request.book_id = m_values.bookId;
    request.chapter_id = m_values.chapterId;
    TS_Chapter_Chapter reply;
    CInkfarnHttp::getInstance()->chapter_chapter(request, reply);
    printBaseData(&reply.head, QStringLiteral("TS_Chapter_Chapter"));
}

void Widget_Test::on_btn_chapterEdit_clicked()
{
    TC_Chapter_Edit_Name name;
    name.custom.jobType = JobType::ChapterRename;
    name.custom.localBookId = m_values.localBookId;
    name.custom.bookId = m_values.bookId;
    name.custom.localChapterId = m_values.localChapterId;
    name.custom.chapterId = m_values.chapterId;
    name.chapter_name = QStringLiteral("1");
    name.update_time = now();
    report(m_jobs->chapter_edit_name(name), "chapter_edit_name");
    TC_Chapter_Edit_Content content;
    // Copying custom keeps both edits on the same book and chapter. The job type comes along with
    // the copy, so it has to be replaced afterwards, or the content edit would be filed as a
    // rename.
    content.custom = name.custom;
    content.custom.jobType = JobType::ChapterEditContent;
    content.content = QStringLiteral("2");
    content.update_time = now();
    report(m_jobs->chapter_edit_content(content), "chapter_edit_content");
}

void Widget_Test::on_btn_moveChapter_clicked() {}
void Widget_Test::on_btn_chapter_contentBlade_clicked() {}

void Widget_Test::on_btn_chapter_timeMachine_clicked()
{
    TC_Chapter_TimeMachine request;
    request.custom.jobType = JobType::ChapterVersions;
    request.book_id = m_values.bookId;
    request.chapter_id = m_values.chapterId;
    TS_Chapter_TimeMachine reply;
    CInkfarnHttp::getInstance()->chapter_timeMachine(request, reply);
    printBaseData(&reply.head, QStringLiteral("TS_Chapter_TimeMachine"));
}

void Widget_Test::on_btn_bookSort_clicked()
{
    // Sorts the chapters of a book held in memory; no request is sent and no store is written. An
    // unknown local id gives null and ends the slot.
    T_Book *book = m_public->getBookByLocalId(m_values.localBookId);
    if (!book)
        return;
    // Positions 1 and 2 are written, so at least three chapters are needed; the first keeps its
    // number.
    if (book->chapterList.size() > 2) {
        book->chapterList.at(1)->orderNum = 1;
        book->chapterList.at(2)->orderNum = 2;
    }
    // An orderType of 0 sorts upwards, anything else downwards. With order numbers 5, 1 and 2 the
    // result is 1, 2, 5 or 5, 2, 1.
    const bool descending = book->orderType != 0;
    auto byOrder = [descending](const T_Chapter *a, const T_Chapter *b) {
        return descending ? a->orderNum > b->orderNum : a->orderNum < b->orderNum;
    };
    // A stable sort leaves chapters with equal numbers in their present order. Only pointers move,
    // so a T_Chapter pointer held elsewhere stays valid.
    std::stable_sort(book->chapterList.begin(), book->chapterList.end(), byOrder);
    std::stable_sort(book->recycleChapterList.begin(), book->recycleChapterList.end(), byOrder);
}

void Widget_Test::on_btn_getChapters_clicked()
{
    TC_Chapter_GetChapters request;
    request.custom.jobType = JobType::ChapterTexts;
    request.custom.bookId = m_values.bookId;
    QStringList ids;
    // Asks for five ids in a row: a chapterId of 40 gives "40,41,42,43,44". Whether they all exist
    // is not checked here.
    for (int i = 0; i < 5; ++i)
        ids << QString::number(m_values.chapterId + i);
    request.c_ids = ids.join(QLatin1Char(','));
    CInkfarnHttp::getInstance()->chapter_getChapters_asyn(request);
}

void Widget_Test::on_btn_afterImportBook_clicked()
{
    // The entry is added before the run starts, so that execSynData can find it.
    m_jobs->addSynData(10, m_values.bookId, 0, 0);
    m_jobs->execSynData();
}

// ---- dictionaries, statistics, synchronisation --------------------------------

void Widget_Test::on_btn_sensitive_edit_clicked()
{
    TC_Sensitive_Edit request;
    request.custom.jobType = JobType::OwnWords;
    // Two sample words joined by the ideographic comma, U+3001, written as a code point so that it
    // is not mistaken for a plain comma. The request bypasses saveOwnWords, which the
    // sensitive-word window uses.
    request.words = QStringLiteral("样例一") + QChar(0x3001) + QStringLiteral("样例二");
    request.update_time = now();
    TS_Sensitive_Edit reply;
    CInkfarnHttp::getInstance()->sensitive_editSensitive(request, reply);
    printBaseData(&reply.head, QStringLiteral("TS_Sensitive_Edit"));
}

void Widget_Test::on_btn_sensitive_get_clicked()
{
    T_Http_Custom custom;
    custom.jobType = JobType::SensitiveWords;
    TS_Sensitive_Get reply;
    CInkfarnHttp::getInstance()->sensitive_getSensitive(custom, reply);
    printBaseData(&reply.head, QStringLiteral("TS_Sensitive_Get"));
}

void Widget_Test::on_btn_syndata_clicked()
{
    T_Http_Custom custom;
    TS_SynchronizaTion_SynData reply;
    // The reply holds the data only until the slot ends. As in the other direct reading calls
    // here, just its head is logged.
    CInkfarnHttp::getInstance()->syn_synData(custom, reply);
    printBaseData(&reply.head, QStringLiteral("TS_SynchronizaTion_SynData"));
}

void Widget_Test::on_btn_nameData_clicked()
{
    T_Http_Custom custom;
    custom.jobType = JobType::NameData;
    TS_Sensitive_NameData reply;
    CInkfarnHttp::getInstance()->sensitive_nameData(custom, reply);
    printBaseData(&reply.head, QStringLiteral("TS_Sensitive_NameData"));
}

void Widget_Test::on_btn_synBookData_clicked()
{
    T_Http_Custom custom;
    custom.jobType = JobType::ChangeList;
    TS_SynchronizaTion_SynBookData reply;
    CInkfarnHttp::getInstance()->syn_synBookData(custom, reply);
    printBaseData(&reply.head, QStringLiteral("TS_SynchronizaTion_SynBookData"));
}

void Widget_Test::on_btn_synAuthor_clicked() {}

void Widget_Test::on_btn_authorCount_save_clicked()
{
    TC_AuthorCount_Save request;
    request.custom.jobType = JobType::StatisticsUpload;
    // The date and the figures are fixed, so pressing again sends the same day once more, with
    // only update_time moving on.
    request.date = QStringLiteral("2019-06-25");
    request.pc_word = 1102;
    request.write_time = 500;
    request.speed = 121;
    request.all_word = 2000;
    request.netIncrease = 10;
    request.outline_word_num = 10;
    request.memo_word_num = 10;
    request.channel = 1;
    request.update_time = now();
    TS_AuthorCount_Save reply;
    CInkfarnHttp::getInstance()->authorCount_saveData(request, reply);
    printBaseData(&reply.head, QStringLiteral("TS_AuthorCount_Save"));
}

void Widget_Test::on_btn_author_userdata_clicked()
{
    TC_AuthorCount_UserData request;
    request.custom.jobType = JobType::DayStatistics;
    TS_AuthorCount_UserData reply;
    CInkfarnHttp::getInstance()->authorCount_userData(request, reply);
    printBaseData(&reply.head, QStringLiteral("TS_AuthorCount_UserData"));
}

void Widget_Test::on_btn_light_clicked() {}
void Widget_Test::on_btn_dark_clicked() {}

void Widget_Test::on_btn_bannerList_clicked()
{
    TC_Author_BannerList request;
    TS_Author_BannerList reply;
    // This call returns a code and not a bool, so it is compared with Success before report can
    // use it.
    report(m_jobs->author_bannerList(request, reply) == HttpCode::Success, "author_bannerList");
}

// ---- WeChat ---------------------------------------------------------------------

void Widget_Test::on_btn_pollingWx_clicked()
{
    TC_Author_PollingWx request;
    request.custom.jobType = JobType::WeChatLoginPoll;
    // The poll asks about the login started by on_btn_wxCodeLogin_clicked, so that button has to
    // be pressed first. The reply does not come back to this slot.
    request.nonce_str = m_nonce;
    m_jobs->author_pollingWx(request);
}

void Widget_Test::on_btn_wxCodeLogin_clicked()
{
    // Each press makes a new nonce from a fresh UUID and keeps it for the poll. A second press
    // replaces it, so from then on polling asks about the newer QR page only.
    m_nonce = CCommonHelper::stringMd5(QUuid::createUuid().toString());
    TC_Author_WxCodeLogin request;
    request.nonce_str = m_nonce;
    TS_Author_WxCodeLogin reply;
    m_jobs->author_wxCodeLogin(request, reply, true);
    // The address is only logged; the developer opens the page by hand.
    qDebug() << "QR page" << reply.url;
}

void Widget_Test::on_btn_wxBindPhone_clicked()
{
    TC_Author_WxBindPhone request;
    request.phone = m_values.phone;
    request.code = m_values.code;
    TS_Author_Login reply;
    m_jobs->author_wxBindPhone(request, reply);
}

// ---- notes ----------------------------------------------------------------------

void Widget_Test::on_btn_addMemo_clicked()
{
    TC_Memo_Add request;
    request.custom.jobType = JobType::MemoAdd;
    request.color = QStringLiteral("#ff0000");
    request.content = QStringLiteral("developer panel note");
    request.update_time = now();
    report(m_jobs->memoAdd(request), "memoAdd");
}

void Widget_Test::on_btn_editMemo_clicked()
{
    TC_Memo_Edit request;
    // A note too is named by its local and its service id, and both must mean the same note.
    request.custom.localMemoId = m_values.localMemoId;
    request.custom.memoId = m_values.memoId;
    request.content = QStringLiteral("developer panel note, edited");
    request.color = QStringLiteral("#ffff00");
    request.update_time = now();
    request.contentChanged = true;
    report(m_jobs->memoEditContent(request), "memoEditContent");
}

void Widget_Test::on_btn_delMemo_clicked()
{
    TC_Memo_Del request;
    request.custom.jobType = JobType::MemoDelete;
    request.custom.localMemoId = m_values.localMemoId;
    request.custom.memoId = m_values.memoId;
    request.update_time = now();
    report(m_jobs->memoDel(request), "memoDel");
}

void Widget_Test::on_btn_memoDetail_clicked() {}

// ---- competition ----------------------------------------------------------------

void Widget_Test::on_btn_createImRoom_clicked() {}
void Widget_Test::on_btn_joinImRoom_clicked() {}

void Widget_Test::on_btn_quitImRoom_clicked()
{
    // Without a room id in the test values there is no room to leave, so the manager is not
    // called.
    if (!m_values.roomId.isEmpty())
        CIMSdkManager::getInstance()->quitRoom(m_values.roomId);
}

void Widget_Test::on_btn_isinRoom_clicked()
{
    T_Http_Custom custom;
    CSpellingBeeManager::getInstance()->spellingBee_isInRoom(custom);
    // The list may not exist, and a QPointer turns null if it is destroyed, hence the check before
    // use.
    QPointer<Widget_SpellingBee_RoomMemberList> members = m_navigation.roomMemberList();
    if (members) {
        // The panel's own layout is the outer vertical one, so the list appears below the buttons.
        // Adding it also makes the panel its parent: it is destroyed with the panel unless it is
        // moved elsewhere first.
        layout()->addWidget(members);
        members->show();
    }
}

void Widget_Test::on_btn_createRoom_clicked()
{
    TC_Im_Room request;
    // Name and picture come from the shared author record, so they are those of the author signed
    // in at the moment of the press.
    request.nicker = m_public->authorInfo().authorName;
    request.img = m_public->authorInfo().headImgUrl;
    CSpellingBeeManager::getInstance()->spellingBee_friendRoom(request);
}

void Widget_Test::on_btn_joinRoom_clicked()
{
    TC_Im_JoinGame request;
    // The room to join comes from the test values, as joining needs the id of a room that may have
    // been opened elsewhere.
    request.room_id = m_values.roomId;
    request.nicker = m_public->authorInfo().authorName;
    request.img = m_public->authorInfo().headImgUrl;
    CSpellingBeeManager::getInstance()->spellingBee_joinGame(request);
}

void Widget_Test::on_btn_leaveRoom_clicked()
{
    TC_Im_LeaveRoom request;
    // Takes the id from the manager and not from the test values, so this leaves the room the
    // manager holds, even if another id is configured.
    request.room_id = CSpellingBeeManager::getInstance()->getRoomId();
    CSpellingBeeManager::getInstance()->spellingBee_leaveRoom(request);
}

void Widget_Test::on_btn_startGame_clicked()
{
    T_Http_Custom custom;
    // The request names no room; which game starts is left to the manager.
    CSpellingBeeManager::getInstance()->spellingBee_startGame(custom);
}
