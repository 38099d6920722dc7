/*
 * Declares a QWidget whose private slots answer the clicks of its buttons. The values meant for
 * those handlers sit in one TestValues member, which a static reader can produce without a window
 * and which callers outside see read-only. The navigation object arrives by reference through the
 * constructor, while the two manager pointers start out null. The manager, navigation and reply
 * types are only forward-declared, so a source must include their own headers before it uses their
 * members.
 */
#ifndef WIDGET_TEST_H
#define WIDGET_TEST_H

#include <QString>
#include <QWidget>

class CJobManager;
class CPublicManager;
struct T_Http_S;

class CUiNavigation;

// The developers' window with one button per service operation. Its test
// values (phone, SMS code, password, book, chapter and note ids, room id)
// come from the group "developer" of the settings file, each overridden by
// the environment variable INKFARN_DEV_<KEY in capitals>; none is built in.
class Widget_Test : public QWidget
{
    Q_OBJECT
public:
    // Numbers start at 0 and strings empty, so a new object is fully defined before any setting is
    // read.
    struct TestValues
    {
        QString phone;
        QString code;
        QString password;
        // Each local id and its counterpart are both plain int: swapping the two compiles without
        // a warning, so check the order wherever they are passed on.
        int localBookId = 0;
        int bookId = 0;
        int localChapterId = 0;
        int chapterId = 0;
        int localMemoId = 0;
        int memoId = 0;
        QString roomId;
    };

    explicit Widget_Test(CUiNavigation &navigation, QWidget *parent = nullptr);

    static TestValues readTestValues();
    // The reference points into this window: copy the values if they must outlive it.
    const TestValues &testValues() const { return m_values; }
    // One debug line with the head of a reply.
    static void printBaseData(const T_Http_S *head, const QString &name);

private slots:
    // The slot names have the on_<object name>_<signal> form that QMetaObject::connectSlotsByName
    // matches, here a child btn_register and its clicked signal. Where a connection is made by
    // name, renaming only one side breaks it at run time, not at compile time.
    void on_btn_register_clicked();
    void on_btn_sendCode_clicked();
    void on_btn_login_clicked();
    void on_btn_logout_clicked();
    void on_btn_userInfo_clicked();
    void on_btn_authorUpdate_clicked();
    void on_btn_uploadImg_clicked();
    void on_btn_addBook_clicked();
    void on_btn_bookList_clicked();
    void on_btn_bookInfo_clicked();
    void on_btn_bookDelete_clicked();
    void on_btn_bookCate_clicked();
    void on_btn_bookEdit_clicked();
    void on_btn_importBook_clicked();
    void on_btn_chapter_create_clicked();
    void on_btn_chapter_recycle_clicked();
    void on_btn_chapter_del_clicked();
    void on_btn_chapterMenu_clicked();
    void on_btn_chapterContent_clicked();
    void on_btn_chapterEdit_clicked();
    void on_btn_moveChapter_clicked();
    void on_btn_chapter_contentBlade_clicked();
    void on_btn_chapter_timeMachine_clicked();
    void on_btn_sensitive_edit_clicked();
    void on_btn_sensitive_get_clicked();
    void on_btn_author_editpwd_clicked();
    void on_btn_syndata_clicked();
    void on_btn_nameData_clicked();
    void on_btn_synBookData_clicked();
    void on_btn_synAuthor_clicked();
    void on_btn_authorCount_save_clicked();
    void on_btn_author_userdata_clicked();
    void on_btn_light_clicked();
    void on_btn_dark_clicked();
    void on_btn_clear_clicked();
    void on_btn_bookSort_clicked();
    void on_btn_bannerList_clicked();
    void on_btn_pollingWx_clicked();
    void on_btn_wxCodeLogin_clicked();
    void on_btn_wxBindPhone_clicked();
    void on_btn_afterImportBook_clicked();
    void on_btn_getChapters_clicked();
    void on_btn_addMemo_clicked();
    void on_btn_editMemo_clicked();
    void on_btn_delMemo_clicked();
    void on_btn_memoDetail_clicked();
    void on_btn_createImRoom_clicked();
    void on_btn_joinImRoom_clicked();
    void on_btn_quitImRoom_clicked();
    void on_btn_isinRoom_clicked();
    void on_btn_createRoom_clicked();
    void on_btn_joinRoom_clicked();
    void on_btn_leaveRoom_clicked();
    void on_btn_startGame_clicked();

private:
    // Held by reference and not owned, so the navigation object must outlive this window.
    CUiNavigation &m_navigation;
    void buildButtons();
    int now() const;
    void report(bool ok, const char *what);

    CPublicManager *m_public = nullptr;
    CJobManager *m_jobs = nullptr;
    TestValues m_values;
    QString m_nonce;
};

#endif // WIDGET_TEST_H
