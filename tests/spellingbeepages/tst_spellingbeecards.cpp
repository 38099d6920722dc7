// The friend room's member cards, the rules panel, the invitation notice and
// the competition pages' pictures.
#include <QtTest>

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include "support/TestImages.h"
#include "support/DisplayScale.h"
#include "support/SignedInJobManager.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "manager/CSystemManager.h"
#include "ui/spellingbee/Dialog_Invitation.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMember.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMemberList.h"
#include "ui/spellingbee/Widget_SpellingBee_RuleV2.h"

namespace {
// The id the session signs in with. A member entry with this uid is the author's own card; the
// other ids used in the tests stand for other people.
const int kAuthorUid = 7;
// Searched for as plain text in the label's style sheet, so spacing and letter case must match
// exactly.
const char kGold[] = "color:#F0D09B";
const char kWhite[] = "color:#FFFFFF";

// Builds one member entry as the cards read it. A null img leaves the key out altogether, while an
// empty but non-null string would be sent as an empty address.
QJsonObject member(int uid, const QString &name, int owner = 0, const QString &img = QString(), int level = 0)
{
    QJsonObject entry{{"uid", uid}, {"nicker", name}, {"is_owner", owner}, {"level_id", level}};
    if (!img.isNull())
        entry.insert("img", img);
    return entry;
}


}

class TestSpellingBeeCards : public QObject
{
    Q_OBJECT

private:
    // Set up once in initTestCase and reset before each test, so no test should rely on session
    // state left by another.
    SignedInJobManager m_session{kAuthorUid};

private slots:
    void initTestCase()
    {
        QVERIFY(m_session.setUp());
    }

    // Qt Test calls this before every test function and again for each data row. Setting the scale
    // here also covers a test that failed and returned before restoring it.
    void init()
    {
        QVERIFY(m_session.reset());
        useDisplayScale(1.0);
    }

    // ---- member cards ------------------------------------------------------

    void namesAreCutAfterFourCharacters_data()
    {
        // The limit counts characters, not bytes: "12345" becomes "1234...", and six Chinese
        // characters are cut to four plus the dots. Exactly four stay whole.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("five") << "12345" << "1234...";
        QTest::newRow("four") << "1234" << "1234";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("chinese") << "好友比拼巅峰" << "好友比拼...";
        // Another author's name is text, never markup.
        QTest::newRow("markup") << "<b>Bold</b><font color=red>Red</font>" << "<b>B...";
        // Three characters, so nothing is cut. Read as rich text it would be an empty tag and the
        // name would vanish.
        QTest::newRow("short markup") << "<i>" << "<i>";
    }

    void namesAreCutAfterFourCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        Widget_SpellingBee_RoomMember card;
        card.setMemberData(member(12, name));
        QCOMPARE(card.nameLabel()->text(), shown);
        // QLabel's default format guesses from the content, so plain text has to be set explicitly
        // for a name with tags to be shown as typed.
        QCOMPARE(card.nameLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(card.gradingLabel()->textFormat(), Qt::PlainText);
    }

    // The competition page of a 955-pixel bookshelf (its tab column takes
    // at least 180) and a wide one: all eight cards lie inside, side by side.
    void eightCardsFitTheRoomPage_data()
    {
        // The widths come to 775 and 1028. The row is 960 wide on its own, so the first page is
        // narrower than that and the second is wider.
        QTest::addColumn<int>("pageWidth");
        QTest::newRow("955-pixel window") << 955 - 180;
        QTest::newRow("wide window") << 1208 - 180;
    }
    void eightCardsFitTheRoomPage()
    {
        QFETCH(int, pageWidth);
        QWidget page;
        page.setFixedSize(pageWidth, 200);
        auto *layout = new QVBoxLayout(&page);
        // Without this the style's default margins would take part of the width and the numbers
        // above would no longer describe the space the row gets.
        layout->setContentsMargins(0, 0, 0, 0);
        auto *row = new Widget_SpellingBee_RoomMemberList(&page);
        layout->addWidget(row, 0, Qt::AlignHCenter);
        page.show();
        // The layout has been applied by the time the window is exposed; card positions read
        // earlier could be the unplaced ones.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Starting at -1 lets the first card begin at x = 0. QRect's right edge is left + width -
        // 1, so cards that touch pass the strict comparison and cards that overlap by one pixel
        // fail.
        int lastRight = -1;
        for (int i = 0; i < 8; ++i) {
            // Card positions are relative to the row, so they are mapped to the page before being
            // compared with its edges.
            const QRect card(row->card(i)->mapTo(&page, QPoint(0, 0)), row->card(i)->size());
            QVERIFY2(page.rect().contains(card), qPrintable(QStringLiteral("card %1 at %2,%3 of %4")
                                                                .arg(i).arg(card.x()).arg(card.right()).arg(pageWidth)));
            QVERIFY(card.left() > lastRight);
            lastRight = card.right();
        }
    }

    void listFillsPlacesInOrderAndIgnoresOthers()
    {
        Widget_SpellingBee_RoomMemberList row;
        QCOMPARE(row.objectName(), QStringLiteral("Widget_SpellingBee_RoomMemberList"));
        QCOMPARE(row.size(), QSize(960, 150));
        // What the manager does for a list of ten: the first eight, then the rest cleared.
        for (int i = 0; i < 10; ++i)
            row.setMember(i, member(100 + i, QStringLiteral("m%1").arg(i)));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(row.card(i)->uid(), 100 + i);
        // -1 and 8 are the nearest indexes outside 0 to 7. They must be ignored without touching a
        // neighbour, which the loop below confirms by finding the first eight ids unchanged.
        row.setMember(-1, member(1, "x"));
        row.setMember(8, member(1, "x"));
        row.clearMember(8);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(row.card(i)->uid(), 100 + i);
        // A later list of three empties places 3 to 7.
        for (int i = 0; i < 3; ++i)
            row.setMember(i, member(200 + i, "n"));
        for (int i = 3; i < 8; ++i)
            row.clearMember(i);
        // A cleared place has uid 0 and an empty name, but its card is not hidden, so the row
        // keeps eight places however few members there are.
        for (int i = 0; i < 8; ++i) {
            Widget_SpellingBee_RoomMember *card = row.card(i);
            QCOMPARE(card->uid(), i < 3 ? 200 + i : 0);
            QCOMPARE(card->nameLabel()->text().isEmpty(), i >= 3);
            QVERIFY(!card->isHidden());
        }
    }

    // The colour follows from comparing the entry's uid with the signed-in author's. The owner
    // flag plays no part: the other member stays white even as owner.
    void ownNameIsGoldOthersWhite()
    {
        Widget_SpellingBee_RoomMemberList row;
        row.setMember(0, member(kAuthorUid, "me", 1));
        row.setMember(1, member(99, "other", 0));
        QVERIFY(row.card(0)->nameLabel()->styleSheet().contains(kGold));
        QVERIFY(row.card(0)->gradingLabel()->styleSheet().contains(kGold));
        QVERIFY(row.card(1)->nameLabel()->styleSheet().contains(kWhite));
        QVERIFY(row.card(1)->gradingLabel()->styleSheet().contains(kWhite));
        // Whoever owns the room.
        row.setMember(1, member(99, "other", 1));
        QVERIFY(row.card(1)->nameLabel()->styleSheet().contains(kWhite));
    }

    // Filling a card also updates the manager. The owner mark follows is_owner for anyone, while
    // the manager's flag tells whether the owner is the signed-in author.
    void ownerMarkAndOwnerFlag()
    {
        CSpellingBeeManager *manager = CSpellingBeeManager::getInstance();
        QSignalSpy toOwner(manager, &CSpellingBeeManager::sig_changeToOwner);
        Widget_SpellingBee_RoomMember card;
        card.show();
        // The author's own entry with is_owner 1 shows the mark, sends the signal once and sets
        // the flag.
        card.setMemberData(member(kAuthorUid, "me", 1));
        QVERIFY(card.ownerMark()->isVisible());
        QCOMPARE(toOwner.count(), 1);
        QVERIFY(manager->isOwner());

        Widget_SpellingBee_RoomMember other;
        other.show();
        // Someone else as owner still shows the mark but clears the flag. The signal is not sent
        // for that, so the count stays at 1.
        other.setMemberData(member(55, "you", 1));
        QVERIFY(other.ownerMark()->isVisible());
        QCOMPARE(toOwner.count(), 1);
        QVERIFY(!manager->isOwner());

        // Set by hand because the card before cleared it. Starting from false, the last check
        // could not tell an untouched flag from one that was cleared.
        manager->setIsOwner(true);
        Widget_SpellingBee_RoomMember plain;
        plain.show();
        plain.setMemberData(member(kAuthorUid, "me", 0));
        QVERIFY(!plain.ownerMark()->isVisible());
        QVERIFY(manager->isOwner());  // is_owner 0 leaves the flag alone
        // The manager is a single shared object that outlives this test, so the flag is put back.
        manager->setIsOwner(false);
    }

    // Several cards may show the same address. They share one download, and its end has to reach
    // every card still waiting for it.
    void sharedHeadDownloadFillsEveryMatchingCard()
    {
        ScriptedHttpServer images;
        QVERIFY(images.start());
        // The 100 ms delay keeps the first download running while the second card asks for the
        // same address. With an instant answer the test might not cover cards that join a running
        // download.
        images.setPathReply("/head.png", ScriptedReply::raw(testimages::pngBytes(Qt::red)).withDelay(100));
        const QString url = images.baseUrl() + "/head.png";
        Widget_SpellingBee_RoomMemberList row;
        row.setMember(0, member(21, "a", 0, url));
        row.setMember(1, member(22, "b", 0, url));
        row.setMember(1, member(22, "b", 0, url));  // the same entry again: nothing new
        row.clearMember(2);
        // The record is tested for null before finished is read. QTRY_VERIFY keeps the event loop
        // running between tries, which the download needs to make progress.
        QTRY_VERIFY(CPublicManager::getInstance()->getDownloadImg(url)
                    && CPublicManager::getInstance()->getDownloadImg(url)->finished);
        QTRY_VERIFY(!row.card(1)->headPixmap().isNull());
        QVERIFY(!row.card(0)->headPixmap().isNull());
        QVERIFY(row.card(0)->headLabel()->isVisibleTo(&row));
        QCOMPARE(row.card(0)->headPixmap().size(), QSize(80, 80));
        QVERIFY(row.card(2)->headPixmap().isNull());
        // Three setMember calls named this address, yet the server saw one request.
        QCOMPARE(images.requestCount(), 1);

        // A card filled later from the finished download gets it at once.
        row.setMember(3, member(23, "c", 0, url));
        // There is no waiting here: the picture must be set within setMember, since the finished
        // record gives no further signal to wait for. The request count below shows that nothing
        // was fetched again.
        QVERIFY(!row.card(3)->headPixmap().isNull());
        QCOMPARE(images.requestCount(), 1);

        // After clearAll a finished download changes nothing.
        row.clearAll();
        T_Download_Img *done = CPublicManager::getInstance()->getDownloadImg(url);
        // Calls the slot directly, as a download ending after the room was left would. The cards
        // no longer hold the address, so none may show the picture.
        row.on_downloadImgFinished(done);
        for (int i = 0; i < 8; ++i)
            QVERIFY(!row.card(i)->headLabel()->isVisibleTo(&row));
    }

    void headPicturesOnlyFromTheWeb_data()
    {
        QTest::addColumn<QString>("url");
        // The rows cover a local file address, a scheme that is neither http nor https, and a path
        // with no scheme at all.
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("ftp") << "ftp://127.0.0.1/head.png";
        QTest::newRow("local path") << "/tmp/head.png";
    }

    void headPicturesOnlyFromTheWeb()
    {
        QFETCH(QString, url);
        Widget_SpellingBee_RoomMember card;
        card.setMemberData(member(31, "x", 0, url));
        // No record means the address was turned down before a download was begun, not that a
        // download was tried and failed.
        QVERIFY(!CPublicManager::getInstance()->getDownloadImg(url));
        QVERIFY(card.headPixmap().isNull());
        QVERIFY(!Widget_SpellingBee_RoomMember::isWebAddress(url));
        // The opposite case, so a check that refused every address would not pass.
        QVERIFY(Widget_SpellingBee_RoomMember::isWebAddress("https://127.0.0.1/a.png"));
    }

    void levelPictureIsAPixmapWhateverItsPath()
    {
        // The file name holds a space and brackets on purpose. Inside an unquoted url() in a style
        // sheet the closing bracket would end the address early, so the picture must be set as a
        // pixmap.
        QByteArray levels = QJsonDocument(QJsonObject{
            {"code", 200}, {"msg", ""},
            {"content", QJsonObject{{"version", 3}, {"data", QJsonArray{QJsonObject{
                {"id", 4}, {"name", "青铜"}, {"score", 10}, {"img", "a.png"}, {"photo_frame", "b.png"},
                {"small_img", "medal) x(1).png"}, {"small_photo_frame", "c.png"},
                {"small_medal", "d.png"}}}}}}}).toJson();
        CSystemManager::getInstance()->asynBack(2009, levels);  // the level table's answer
        const QString path = CSystemManager::getInstance()->getLevelImg(4, 3);
        // Makes sure the bracket survived into the local path; if it had been replaced, the checks
        // below would prove nothing about awkward names.
        QVERIFY(path.contains(')'));
        QDir().mkpath(QFileInfo(path).path());
        // Puts a picture where the level table says it is stored, so the card can load it from
        // disk without a download.
        QVERIFY(QImage(QSize(24, 24), QImage::Format_ARGB32).save(path, "PNG"));

        Widget_SpellingBee_RoomMember card;
        card.setMemberData(member(41, "lv", 0, QString(), 4));
        QVERIFY(card.medalLabel()->isVisibleTo(&card));
        // pixmap() returns a pointer that is null when the label has no picture, so it is tested
        // before being followed.
        QVERIFY(card.medalLabel()->pixmap() && !card.medalLabel()->pixmap()->isNull());
        QVERIFY(card.medalLabel()->styleSheet().isEmpty());
        QCOMPARE(card.gradingLabel()->text(), QStringLiteral("青铜"));
        // A level the table lacks: no picture, no name.
        card.setMemberData(QJsonObject{{"level_id", 999}});
        QVERIFY(!card.medalLabel()->pixmap() || card.medalLabel()->pixmap()->isNull());
        QVERIFY(card.gradingLabel()->text().isEmpty());
    }

    void childrenArePlacedForTheScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QList<QPoint>>("places");  // grading, medal, head, name, owner
        // Each offset is multiplied by the scale: at 1.5 the grading label moves from 30, 126 to
        // 45, 189 and the head from 2, 2 to 3, 3.
        QTest::newRow("1") << 1.0
                           << QList<QPoint>{{30, 126}, {0, 126}, {2, 2}, {0, 98}, {60, 60}};
        QTest::newRow("1.5") << 1.5
                             << QList<QPoint>{{45, 189}, {0, 189}, {3, 3}, {0, 147}, {90, 90}};
    }

    void childrenArePlacedForTheScale()
    {
        QFETCH(double, scale);
        QFETCH(QList<QPoint>, places);
        // Must come before the card is built, as its children are already in place when the
        // constructor returns.
        useDisplayScale(scale);
        Widget_SpellingBee_RoomMember card;
        QCOMPARE(card.gradingLabel()->pos(), places[0]);
        QCOMPARE(card.medalLabel()->pos(), places[1]);
        QCOMPARE(card.headLabel()->pos(), places[2]);
        QCOMPARE(card.nameLabel()->pos(), places[3]);
        QCOMPARE(card.ownerMark()->pos(), places[4]);
        QVERIFY(card.gradingLabel()->text().isEmpty());  // the form's "111111" never shows
        useDisplayScale(1.0);
    }

    // ---- rules panel ---------------------------------------------------------

    void rulesPanelTabsSwitchOnPress()
    {
        Widget_SpellingBee_RuleV2 panel;
        panel.show();
        auto *stack = panel.findChild<QStackedWidget *>("stackedWidget");
        auto *quick = panel.findChild<QPushButton *>("btnRule");
        auto *room = panel.findChild<QPushButton *>("btnRule_2");
        QCOMPARE(panel.size(), QSize(260, 548));
        QVERIFY(quick->isChecked());
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page"));
        // Press and release are sent separately, because a full click could not show which of the
        // two changes the page.
        QTest::mousePress(room, Qt::LeftButton);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_2"));  // before the release
        QTest::mouseRelease(room, Qt::LeftButton);
        QVERIFY(room->isChecked());
        // The two tabs exclude each other: checking one unchecks the other with no further call.
        QVERIFY(!quick->isChecked());
        // Closing only hides; the last tab stays.
        QTest::mouseClick(panel.findChild<QPushButton *>("btnKnow"), Qt::LeftButton);
        QVERIFY(panel.isHidden());
        panel.show();
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_2"));
        QTest::mousePress(quick, Qt::LeftButton);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page"));
        QTest::mouseRelease(quick, Qt::LeftButton);
    }

    void rulesTextsAreExact()
    {
        // Rules 3 to 5 are the same in both tabs; only the first two differ between quick matching
        // and a friend room.
        const QStringList common{
            "3、拼字竞赛时，任何作弊类型的码字行为都将被系统发觉，期间违规码字字数将计为0字，例如随意快速输入，粘贴等；",
            "4、当本局拼字竞赛内有一个人码字达到3000字，本局竞赛结束，结算并排名；",
            "5、当拼字竞赛开局6小时后，如没有胜出者，本局拼字也将结束，结算并排名。"};
        QStringList quick{"1、Inkfarn写作每一局拼字竞赛满8人即可开始；",
                          "2、当拼字竞赛开始匹配时，如果点击取消，可退出本次的拼字竞赛匹配；"};
        quick += common;
        // Each line of the quick tab ends in a space and the room tab's lines do not. The
        // comparison is exact, so the space has to be added here.
        for (QString &line : quick)
            line += ' ';
        QStringList room{"1、创建房间模式每一局至少2人匹配即可开始，最多支持8人一起拼字竞赛；",
                         "2、每一局只有房主可开始比赛，所有成员可邀请好友一起来参加拼字比赛，"
                         "如房主退出房间，下一任房主由邀请进房间最早的用户担任。"};
        room += common;
        Widget_SpellingBee_RuleV2 panel;
        auto *quickEdit = panel.findChild<QTextEdit *>("textEdit");
        auto *roomEdit = panel.findChild<QTextEdit *>("textEdit_2");
        // Each paragraph becomes one line of the plain text, so comparing the lists checks the
        // number of rules as well as their wording.
        QCOMPARE(quickEdit->toPlainText().split('\n'), quick);
        QCOMPARE(roomEdit->toPlainText().split('\n'), room);
        QVERIFY(!quickEdit->isEnabled());
        QCOMPARE(quickEdit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        for (QTextBlock block = quickEdit->document()->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().topMargin(), 3.0);
            QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
        }

        // The service's own numbers replace the usual ones in both tabs.
        panel.setGameNumbers(4, 1200, 1800);
        const QStringList quickLines = quickEdit->toPlainText().split('\n');
        const QStringList roomLines = roomEdit->toPlainText().split('\n');
        QCOMPARE(quickLines.value(0), QStringLiteral("1、Inkfarn写作每一局拼字竞赛满4人即可开始； "));
        // Indexes 3 and 4 are rules 4 and 5. Trimming removes the quick tab's trailing space, so
        // one expected text serves both tabs.
        for (const QStringList &lines : {quickLines, roomLines}) {
            QCOMPARE(lines.value(3).trimmed(), QStringLiteral("4、当本局拼字竞赛内有一个人码字达到1200字，本局竞赛结束，结算并排名；"));
            QCOMPARE(lines.value(4).trimmed(), QStringLiteral("5、当拼字竞赛开局30分钟后，如没有胜出者，本局拼字也将结束，结算并排名。"));
        }
        QCOMPARE(roomLines.value(0), room.value(0));   // a friend room's limit is the program's own
        // Replacing the text must keep the paragraph format, or the spacing would change once the
        // service's numbers arrive.
        for (QTextBlock block = quickEdit->document()->begin(); block.isValid(); block = block.next())
            QCOMPARE(block.blockFormat().topMargin(), 3.0);
        // Nothing given: the usual numbers.
        panel.setGameNumbers(0, 0, 0);
        QCOMPARE(quickEdit->toPlainText().split('\n'), quick);
    }

    // ---- invitation notice ---------------------------------------------------

    void noticeMarginsFollowTheScale_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        // The margins grow with the scale: 80 x 1.25 = 100 at the top and 20 x 1.25 = 25 at the
        // bottom.
        QTest::newRow("1") << 1.0 << 80 << 20;
        QTest::newRow("1.25") << 1.25 << 100 << 25;
    }

    void noticeMarginsFollowTheScale()
    {
        QFETCH(double, scale);
        QFETCH(int, top);
        QFETCH(int, bottom);
        // Set before the dialog is built, since the margins are read straight after its
        // constructor.
        useDisplayScale(scale);
        Dialog_Invitation dialog;
        auto *layout = dialog.findChild<QWidget *>("Dialog_Invitation_Bg")->layout();
        QCOMPARE(layout->contentsMargins(), QMargins(0, top, 0, bottom));
        // Equal minimum and maximum sizes mean that the dialog has a fixed size.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        useDisplayScale(1.0);
    }

    // Both ways out hide the notice but leave different results: the button accepts, Escape
    // rejects. Each part uses a new dialog, so the second result cannot be left over from the
    // first.
    void noticeClosesOnButtonAndEscape()
    {
        {
            Dialog_Invitation dialog;
            dialog.show();
            QCOMPARE(dialog.findChild<QLabel *>("labelTips")->text(),
                     QStringLiteral("口令已复制到剪切板，可到QQ，微信中\n粘贴，邀请好友一起来参加拼字赛"));
            auto *known = dialog.findChild<QPushButton *>("btnKnown");
            QCOMPARE(known->text(), QStringLiteral("知道了"));
            QTest::mouseClick(known, Qt::LeftButton);
            QVERIFY(dialog.isHidden());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        {
            Dialog_Invitation dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(dialog.isHidden());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
    }

    // ---- pictures --------------------------------------------------------------

    void everyPictureLoadsWithItsFrames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("frameWidth");  // 0: not a strip
        // Each entry is a name, the number of frames and the width of one frame. Frames lie side
        // by side, so btn_start_matching, with 5 frames of 258, must be 1290 pixels wide.
        const QList<std::tuple<const char *, int, int>> pictures{
            {"spellingbee_bg", 1, 0}, {"spellingbee_bg_2", 1, 0}, {"spellingbee_bg_3", 1, 0},
            {"btn_start_matching", 5, 258}, {"btn_create_room", 4, 258}, {"btn_rule", 3, 188},
            {"btn_matching_cancel", 3, 72}, {"btn_matching", 1, 0},
            {"img_room_title", 1, 0}, {"img_text_1", 1, 0}, {"img_text_2", 1, 0},
            {"btn_quit_room", 3, 148}, {"btn_Invitation", 3, 258}, {"btn_start_game", 4, 258},
            {"btn_head_def", 1, 0}, {"icon_house_owner", 1, 0},
            {"img_Invitation", 1, 0}, {"btn_known", 3, 188}, {"spellingbee_rule", 1, 0},
            {"btn_rule_fast", 4, 120}, {"btn_rule_room", 4, 120}, {"btn_rule_close", 2, 188}};
        // Every theme needs its own copy of every picture: 22 pictures in 4 themes give 88 rows,
        // each named after its resource path so a failure shows which one is at fault.
        for (const char *theme : {"light", "dark", "green", "geek"}) {
            for (const auto &picture : pictures) {
                const QString name = QStringLiteral(":/res/skin/%1/spellingbee/%2.png")
                                         .arg(theme, std::get<0>(picture));
                QTest::newRow(qPrintable(name)) << name << std::get<1>(picture) << std::get<2>(picture);
            }
        }
    }

    void everyPictureLoadsWithItsFrames()
    {
        QFETCH(QString, name);
        QFETCH(int, frames);
        QFETCH(int, frameWidth);
        const QImage image(name);
        // An image is null both when the resource is missing and when it cannot be decoded.
        QVERIFY2(!image.isNull(), qPrintable(name));
        // Single pictures carry a width of 0 and only have to load. For a strip the full width is
        // compared, so a lost frame or a resized picture fails.
        if (frameWidth > 0)
            QCOMPARE(image.width(), frames * frameWidth);
    }
};

int main(int argc, char **argv)
{
    // Widgets need the application object, so it is created before the test and outlives it. The
    // exit code is what qExec returns, which is 0 when every test passed.
    QApplication app(argc, argv);
    TestSpellingBeeCards test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_spellingbeecards.moc"
