// Screenshots of the writing window's tool windows in the light and dark
// themes, each opened the way the author opens it, with a glyph check of
// every text they show.
#include "ToolsFixture.h"
#include "support/WindowKit.h"
#include "support/ScreenShots.h"
#include "support/DisplayScale.h"

#include <QAbstractButton>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRawFont>
#include <QTextBlock>
#include <QTextBrowser>

#include "db/CLockPassword.h"
#include "ui/app/CUiWindows.h"
#include "ui/account/Dialog_ChangeLockPwd.h"
#include "ui/account/Dialog_UpdateOnline.h"
#include "ui/account/Dialog_UserInfo.h"
#include "records/SyncRecords.h"
#include "ui/account/Dialog_ChangePwd.h"
#include "ui/common/CQssManager.h"
#include "ui/login/Dialog_BindPhone.h"
#include "ui/login/Dialog_Unlock.h"
#include <QLineEdit>
#include "ui/creation/Dialog_Reboot.h"
#include "ui/creation/Dialog_Remuneration.h"
#include "ui/creation/Dialog_WritingLock.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Left.h"
#include "ui/creation/Widget_Creation_Top.h"
#include "ui/creation/Widget_RandomName.h"
#include "ui/creation/Widget_RecycleBin.h"
#include "ui/timemachine/Dialog_TimeMachine.h"
#include "volume/CBookVolumeController.h"

using namespace toolstest;

namespace {

// Reads every third pixel in both directions, so the result is a lower bound on the colours
// present: a 30 by 30 picture is judged by 100 pixels. shoot() asks for more than 6, which a blank
// or single-coloured grab cannot reach.
int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

// Returns an empty string when every character can be drawn, otherwise the first one that cannot,
// with the text it stands in, ready for the failure message. Half of a surrogate pair is skipped,
// because one QChar of it is no character a font could be asked about.
QString missingGlyph(QWidget *widget, const QString &text)
{
    const QFont font = widget->font();
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    for (const QChar c : text) {
        if (c.isSpace() || c.isSurrogate())
            continue;
        // A character is reported only when both the face picked for Simplified Chinese and the
        // widget's own font metrics lack it; either one having it is enough.
        if (!raw.supportsCharacter(c) && !QFontMetrics(font).inFont(c))
            return QString(c) + QStringLiteral(" in ") + text;
    }
    return QString();
}

} // namespace

// One book, filled once in initTestCase(), serves every theme row. The rows only open, photograph
// and close windows over it; a step that deleted, restored or confirmed something would change
// what the later rows show.
class TestToolScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windows_data();
    void windows();
    void accountDialogs_data();
    void accountDialogs();
    void cleanupTestCase();

private:
    // Its checks leave only this method when they fail. The failure is recorded for the running
    // test, but the caller carries on, so the code after a call, such as putting shared settings
    // back, still runs.
    void shoot(QWidget *window, const QString &name, const QString &theme);

    Session m_session;
    QString m_outDir;
    QString m_suffix;  // the display scale in the pictures' names, other than 1
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
    T_Chapter *m_bare = nullptr;  // no versions: the time machine's empty page
};

// The compared version's marked words read on the theme's page.
static void comparedInkReads(QWidget *machine, const QString &theme)
{
    // The colour three pixels in from the bottom right corner of the view is taken as the paper,
    // so the text must not reach that corner. Every run that brings its own text colour is then
    // measured against it and needs a contrast of at least 3.
    auto *compared = machine->findChild<QTextBrowser *>(QStringLiteral("text_blade_current_content"));
    QVERIFY(compared);
    const QImage page = compared->viewport()->grab().toImage();
    const QColor paper = page.pixelColor(page.width() - 3, page.height() - 3);
    int marked = 0;
    for (QTextBlock block = compared->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.hasProperty(QTextFormat::ForegroundBrush) || it.fragment().text().trimmed().isEmpty())
                continue;
            ++marked;
            const QColor ink = format.foreground().color();
            QVERIFY2(screenshots::contrast(ink, paper) >= 3.0,
                     qPrintable(QStringLiteral("%1: %2 on %3 in \"%4\"").arg(theme, ink.name(), paper.name(),
                                                                           it.fragment().text())));
        }
    }
    // Without this count the test would pass on a comparison that marked nothing, since the loop
    // skips every run without a colour of its own.
    QVERIFY(marked > 0);
}

void TestToolScreens::initTestCase()
{
    QVERIFY(m_session.start());
    // A second run takes the display scale 1.5 (the sheets are assembled
    // at the scale the process starts with).
    const QByteArray wanted = qgetenv("INKFARN_TEST_DPI_SCALE");
    if (!wanted.isEmpty()) {
        // The scale has to be set before loadCompiledThemes() below, or the style sheets would be
        // assembled at the old one. A wanted scale of 1.5 also gives the suffix "-1.5", so the
        // picture is named "timemachine-light-1.5.png" and does not overwrite the one from the
        // unscaled run.
        useDisplayScale(wanted.toDouble());
        m_suffix = QStringLiteral("-%1").arg(wanted.toDouble());
    }
    CQssManager::getInstance()->loadCompiledThemes();
    m_outDir = QDir::temp().filePath(QStringLiteral("inkfarn-tools-screens"));
    QDir().mkpath(m_outDir);
    m_book = newBook(QStringLiteral("长篇·夜航"));
    addChapter(m_book, QStringLiteral("第一章 雨夜来客"), QStringLiteral("窗外的雨下了一整夜。"));
    m_chapter = addChapter(m_book, QStringLiteral("第二章 灯火"),
                           QStringLiteral("灯火在水汽里晕开，她推开门。\n雨声更大了，街上没有一个人。"));
    // Three short drafts, then a text that is the second chapter's with a few words changed, 雾 for
    // 水汽 and 他 for 她 among them. Such a near match gives the comparison both kept and changed
    // words, which comparedInkReads() needs. The times rise by one second per version.
    for (int i = 0; i < 4; ++i) {
        TC_Chapter_ContentBlade version;
        version.custom.localBookId = m_book->localId;
        version.custom.localChapterId = m_chapter->localId;
        version.content = i == 3 ? QStringLiteral("灯火在雾里晕开，他推开门。\n雨声小了。")
                                 : QStringLiteral("第%1稿：灯火在水汽里晕开。").arg(i + 1);
        version.chapter_name = m_chapter->name;
        version.create_time = now() - 1000 + i;
        QVERIFY(CJobManager::getInstance()->chapter_contentBlade(version));
    }
    m_bare = addChapter(m_book, QStringLiteral("第三章 空白"), QStringLiteral("还没有旧版本。"));
    // The recycle bin has rows to show in each theme because the three chapters stay recycled:
    // windows() opens and closes the bin without restoring or deleting.
    for (int i = 1; i <= 3; ++i)
        recycle(addChapter(m_book, QStringLiteral("废弃的第%1稿").arg(i), QStringLiteral("这一稿写得太急。\n留着也许有用。")));
}

void TestToolScreens::cleanupTestCase()
{
    delete CUiManager::getInstance()->windows().creation();
    CModalRunner::clearHandler();
}

// Waits until the window is exposed and settled, then checks the glyphs, the wrapped labels and
// the hints of empty fields, and only then grabs and saves the picture. A window that fails one of
// those text checks therefore leaves no new picture.
void TestToolScreens::shoot(QWidget *window, const QString &name, const QString &theme)
{
    QVERIFY(QTest::qWaitForWindowExposed(window));
    screenshots::settle(window);
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisible()) {
            const QString missing = missingGlyph(label, label->text());
            QVERIFY2(missing.isEmpty(), qPrintable(name + QStringLiteral(": no glyph for ") + missing));
        }
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisible()) {
            const QString missing = missingGlyph(button, button->text());
            QVERIFY2(missing.isEmpty(), qPrintable(name + QStringLiteral(": no glyph for ") + missing));
        }
    }
    // Every wrapped text shows whole: no line cut off below its label.
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || !label->wordWrap() || label->text().isEmpty())
            continue;
        // Asks how high the text would be at the width the label has now. A label 60 pixels high
        // whose text wraps into 72 fails, with both numbers in the message.
        const int needed = label->heightForWidth(label->width());
        QVERIFY2(needed <= label->height(),
                 qPrintable(QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(name, label->text())
                                .arg(needed).arg(label->height())));
    }
    // An empty field shows its whole hint.
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        if (!edit->isVisible() || !edit->text().isEmpty() || edit->placeholderText().isEmpty())
            continue;
        // The room is the inner width less the text margins on both sides, with 4 pixels more held
        // back. An inner width of 200 with margins of 8 leaves 180 for the hint.
        const QMargins margins = edit->textMargins();
        const int room = edit->contentsRect().width() - margins.left() - margins.right() - 4;
        const int needed = edit->fontMetrics().horizontalAdvance(edit->placeholderText());
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1: the hint \"%2\" needs %3 px, has %4")
                                                .arg(name, edit->placeholderText()).arg(needed).arg(room)));
    }
    const QImage shot = window->grab().toImage();
    const QString file = QDir(m_outDir).filePath(QStringLiteral("%1-%2%3.png").arg(name, theme, m_suffix));
    QVERIFY(shot.save(file));
    qInfo("screenshot: %s", qPrintable(file));
    // Comes after saving, so that a picture with too few colours can still be looked at.
    QVERIFY(colourCount(shot) > 6);
}

// The casts to int matter: QTest compares the type of each streamed value with the type of its
// column. accountDialogs_data() reuses these rows, so a theme added here is also photographed for
// the account dialogs.
void TestToolScreens::windows_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << int(Style_Light) << "light";
    QTest::newRow("dark") << int(Style_Dark) << "dark";
    QTest::newRow("green") << int(Style_Green) << "green";
    QTest::newRow("geek") << int(Style_Geek) << "geek";
}

void TestToolScreens::windows()
{
    QFETCH(int, style);
    QFETCH(QString, theme);
    CQssManager::getInstance()->setStyle(style);
    CUiManager *ui = CUiManager::getInstance();
    // The window of the row before goes first, so that this row's window is built after its style
    // was set.
    delete ui->windows().creation();
    Widget_Creation *window = openWritingWindow(m_book);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    Widget_Creation_Content *content = window->getContentWidget();

    // The time machine from the chapter's menu in the tree.
    CModalRunner::setMenuHandler([](QMenu *menu, const QPoint &) -> QAction * {
        // The entry is found by its object name, so its caption may be reworded or translated. A
        // null result means that nothing was picked in the menu.
        for (QAction *action : menu->actions()) {
            if (action->objectName() == QLatin1String("Time Machine"))
                return action;
        }
        return nullptr;
    });
    // Set only inside the handler. If the menu or a button opened no dialog, no check in the
    // handler would run and the test would pass, so each opener is followed by a check of this
    // flag.
    bool shown = false;
    // The handler takes the place of the dialog's own modal loop: it gets the dialog before it is
    // on screen, has to show it itself, and its return value is taken as the dialog's result.
    CModalRunner::setHandler([&](QDialog *dialog) {
        if (auto *machine = qobject_cast<Dialog_TimeMachine *>(dialog)) {
            machine->show();
            auto *list = machine->findChild<QListView *>(QStringLiteral("listView"));
            list->setCurrentIndex(list->model()->index(0, 0));
            shoot(machine, QStringLiteral("timemachine"), theme);
            comparedInkReads(machine, theme);
            shown = true;
        }
        return 0;
    });
    CBookVolumeController::getInstance()->showMenu(1, QPoint(), m_chapter->localVolumeId, m_chapter->localId, 0, 1);
    QVERIFY(shown);
    // From here on a menu picks nothing, so that no later step opens the time machine again.
    CModalRunner::setMenuHandler([](QMenu *, const QPoint &) { return nullptr; });
    {
        Dialog_TimeMachine empty(windowKit().toasts, windowKit().editor, m_bare, nullptr);
        empty.show();
        shoot(&empty, QStringLiteral("timemachine-empty"), theme);
    }

    // The recycle bin from the tree's recycle request.
    CBookVolumeController::getInstance()->openRecycleBin();
    Widget_RecycleBin *bin = window->getLeftWidget()->recycleBin();
    QVERIFY(bin && bin->isVisible());
    shoot(bin, QStringLiteral("recyclebin"), theme);
    bin->close();

    // The writing lock (F9's opener), the power choice and the remuneration button.
    for (const QString &name : {QStringLiteral("writinglock"), QStringLiteral("reboot"), QStringLiteral("remuneration")}) {
        shown = false;
        // Rejected is the answer of an author who closes the dialog, so the lock, the power choice
        // and the rate are photographed without being carried out or stored.
        CModalRunner::setHandler([&](QDialog *dialog) {
            dialog->show();
            shoot(dialog, name, theme);
            shown = true;
            return int(QDialog::Rejected);
        });
        if (name == QLatin1String("writinglock")) {
            content->openWritingLock();
        } else if (name == QLatin1String("reboot")) {
            // Brings the top bar into its locked state, where the power button belongs. The lock
            // type and the layout are put back straight after the click, because openWritingLock()
            // opens no dialog while a lock type is set, and the next theme row would find none.
            CPublicManager::getInstance()->lockConf().lockType = 1;
            window->setPanelLayout();
            window->getTopWidget()->findChild<QPushButton *>(QStringLiteral("btnReboot"))->click();
            CPublicManager::getInstance()->lockConf().lockType = 0;
            window->setPanelLayout();
        } else {
            window->findChild<QPushButton *>(QStringLiteral("btn_setMoney"))->click();
        }
        QVERIFY2(shown, qPrintable(name));
    }

    // Random names (F4's opener).
    content->openRandomName();
    Widget_RandomName *names = content->randomNameWindow();
    QVERIFY(names);
    auto *list = names->findChild<QListView *>(QStringLiteral("listView"));
    list->setCurrentIndex(list->model()->index(2, 0));
    shoot(names, QStringLiteral("randomname"), theme);
    names->close();
}

void TestToolScreens::accountDialogs_data()
{
    windows_data();
}

// The lock screen with a wrong attempt, the lock password dialog while
// changing it, and the account password dialog.
void TestToolScreens::accountDialogs()
{
    QFETCH(int, style);
    QFETCH(QString, theme);
    CQssManager::getInstance()->setStyle(style);
    // The setting holds the derived form of the password, not its text. With "right" stored, the
    // "wrong" typed below is refused, which puts the dialogs into the state the pictures are meant
    // to show. Each dialog has its own block and is destroyed before the next one is built.
    CPublicManager::getInstance()->systemConf().pwdLockPwd = CLockPassword::derive(QStringLiteral("right"));
    {
        Dialog_Unlock unlock;
        unlock.show();
        QTest::keyClicks(unlock.passwordEdit(), QStringLiteral("wrong"));
        unlock.confirmButton()->click();
        shoot(&unlock, QStringLiteral("unlock"), theme);
    }
    {
        Dialog_ChangeLockPwd change(Dialog_ChangeLockPwd::Change);
        change.show();
        QTest::keyClicks(change.findChild<QLineEdit *>(QStringLiteral("lineEditOriginal")), QStringLiteral("wrong"));
        change.findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
        shoot(&change, QStringLiteral("lockpassword"), theme);
    }
    {
        Dialog_ChangePwd account(windowKit().toasts);
        account.show();
        QTest::keyClicks(account.findChild<QLineEdit *>(QStringLiteral("lineEdit_oldPwd")), QStringLiteral("12345678"));
        shoot(&account, QStringLiteral("accountpassword"), theme);
    }
    {
        Dialog_BindPhone bind;
        bind.show();
        QTest::keyClicks(bind.findChild<QLineEdit *>(QStringLiteral("lineEditAccount")), QStringLiteral("13900000000"));
        shoot(&bind, QStringLiteral("bindphone"), theme);
    }
    {
        // This is the shared author record itself, so a copy is kept and written back after the
        // picture. Both portrait fields are cleared so that the picture does not depend on an
        // image file or an address.
        TS_Author_Info &author = CPublicManager::getInstance()->authorInfo();
        const TS_Author_Info before = author;
        author.uid = 1024;
        author.authorName = QStringLiteral("落笔成书");
        author.sex = QStringLiteral("F");
        author.localHeadImg.clear();
        author.headImgUrl.clear();
        Dialog_UserInfo profile(windowKit().toasts);
        profile.show();
        shoot(&profile, QStringLiteral("userinfo"), theme);
        author = before;
    }
    // Both offers carry the same name and notes, so their pictures differ only through the status.
    for (int type : {1, 2}) {
        TS_UpdateOnline offer;
        offer.status = type;
        offer.name = QStringLiteral("墨耕 2.1.0");
        offer.update_log = QStringLiteral("1. 章节同步更快\n2. 新增夜间主题的细节\n3. 修复导入长篇时的卡顿");
        Dialog_UpdateOnline update(windowKit().toasts, windowKit().editor, &offer);
        update.show();
        shoot(&update, QStringLiteral("update-type%1").arg(type), theme);
    }
    {
        TS_UpdateOnline offer;
        offer.status = 1;
        Dialog_UpdateOnline update(windowKit().toasts, windowKit().editor, &offer);
        update.show();
        // The download view as it looks part way, without a download.
        update.findChild<QLabel *>(QStringLiteral("updateonline_lb_pic1"))->hide();
        update.findChild<QLabel *>(QStringLiteral("updateonline_lb_pic2"))->show();
        for (const char *name : {"updateonline_text", "updateonline_lb_version", "updateonline_btnOk", "updateonline_btnCancel"})
            update.findChild<QWidget *>(QString::fromLatin1(name))->hide();
        update.findChild<QWidget *>(QStringLiteral("updateonline_progressBar"))->show();
        update.findChild<QWidget *>(QStringLiteral("updateonline_lbProgress"))->show();
        // Calls the progress slot by its name, as its signal would. The result is checked because
        // a renamed slot or other parameter types only make invokeMethod() return false. 3200000
        // of 45700000 bytes is about 7 percent.
        QVERIFY(QMetaObject::invokeMethod(&update, "updateDataReadProgress", Q_ARG(qlonglong, 3200000),
                                          Q_ARG(qlonglong, 45700000)));
        shoot(&update, QStringLiteral("update-downloading"), theme);
    }
    // Puts the shared settings back to their defaults, so that the lock password set above does
    // not outlive the row.
    CPublicManager::getInstance()->systemConf() = T_SystemConf();
}

QTEST_MAIN(TestToolScreens)
#include "tst_toolscreens.moc"
