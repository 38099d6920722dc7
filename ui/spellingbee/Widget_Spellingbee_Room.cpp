/*
 * Runs the page of a friend room, from waiting through the countdown to the running game. Buttons
 * only pass requests to CSpellingBeeManager; the page changes through setGameRoomStatus, the
 * manager's signals and two timers. The repeating timer counts down, then starts a single-shot one
 * that holds the game-begins picture before showGameRunning turns to the book shelf. Both timers
 * must be stopped together when a game is lost, or the sequence would carry on without it.
 */
#include "ui/spellingbee/Widget_Spellingbee_Room.h"

#include "ui_Widget_Spellingbee_Room.h"

#include "common/CDeploySettings.h"
#include "manager/CSpellingBeeManager.h"
#include "records/ImRecords.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CUiNavigation.h"
#include "ui/spellingbee/Dialog_Invitation.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMemberList.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {
const char kInvitationPath[] = "/webView/callApp.html";
}

Widget_Spellingbee_Room::Widget_Spellingbee_Room(CUiNavigation &navigation, QWidget *parent)
    : QWidget(parent)
    , m_navigation(navigation)
    , ui(new Ui::Widget_Spellingbee_Room)
{
    ui->setupUi(this);
    m_manager = CSpellingBeeManager::getInstance();
    // The row is made elsewhere and only placed here. addWidget gives it a parent inside this
    // page, so it is destroyed with the page unless it is moved out first.
    if (QPointer<Widget_SpellingBee_RoomMemberList> row = m_navigation.roomMemberList())
        ui->layoutMemberList->addWidget(row);
    // Stays disabled until a Waiting status or the manager's signal allows a start.
    ui->btnStartRoomGame->setEnabled(false);
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setInterval(kTickMs);
    connect(m_countdownTimer, &QTimer::timeout, this, &Widget_Spellingbee_Room::countdownTick);
    m_gameBeginTimer = new QTimer(this);
    m_gameBeginTimer->setSingleShot(true);
    m_gameBeginTimer->setInterval(kGameBeginMs);
    connect(m_gameBeginTimer, &QTimer::timeout, this, &Widget_Spellingbee_Room::showGameRunning);
    ui->stackedWidget->setCurrentWidget(ui->pageRoom);
    initConnects();
}

Widget_Spellingbee_Room::~Widget_Spellingbee_Room()
{
    delete ui;
}

QPushButton *Widget_Spellingbee_Room::inviteButton() const { return ui->btnInvite; }
QPushButton *Widget_Spellingbee_Room::startButton() const { return ui->btnStartRoomGame; }
QPushButton *Widget_Spellingbee_Room::quitButton() const { return ui->btn_quit; }
QLabel *Widget_Spellingbee_Room::secondsLabel() const { return ui->labelSec; }
QLabel *Widget_Spellingbee_Room::captionLabel() const { return ui->label; }
QLabel *Widget_Spellingbee_Room::gameBeginPicture() const { return ui->labelText_1; }
QLabel *Widget_Spellingbee_Room::gameRunningPicture() const { return ui->labelText_2; }
QWidget *Widget_Spellingbee_Room::currentPage() const { return ui->stackedWidget->currentWidget(); }

void Widget_Spellingbee_Room::initConnects()
{
    connect(ui->btnInvite, &QPushButton::clicked, this, &Widget_Spellingbee_Room::invite);
    connect(ui->btnStartRoomGame, &QPushButton::clicked, this, &Widget_Spellingbee_Room::startGame);
    connect(ui->btn_quit, &QPushButton::clicked, this, &Widget_Spellingbee_Room::quitRoom);
    // A failed attempt to leave arrives as false and is dropped, so quitGameRoom is emitted only
    // after the room has really been left.
    connect(m_manager, &CSpellingBeeManager::sig_quitRoom_T, this, [this](bool left) {
        if (left)
            emit quitGameRoom();
    });
    connect(m_manager, &CSpellingBeeManager::sig_setStartGameBtnEnable, ui->btnStartRoomGame,
            &QPushButton::setEnabled);
    // A game that is gone shows nothing of its start any more, nor turns
    // the page to the books when its countdown would have ended.
    connect(m_manager, &CSpellingBeeManager::sig_gameLost, this, [this]() {
        m_countdownTimer->stop();
        m_gameBeginTimer->stop();
        m_countdown = kCountdownFrom;
        ui->stackedWidget->setCurrentWidget(ui->pageRoom);
        ui->btnStartRoomGame->setEnabled(false);
    });
}

void Widget_Spellingbee_Room::setGameRoomStatus(int status)
{
    switch (status) {
    case Waiting: {
        ui->stackedWidget->setCurrentWidget(ui->pageRoom);
        const bool canStart = m_manager->canStartGame();
        qDebug() << "room start button" << canStart;
        ui->btnStartRoomGame->setEnabled(canStart);
        break;
    }
    case Countdown:
        // Each Countdown status starts the count from the top, even if one is already running.
        startCountdown();
        break;
    case Running:
        // This case sets all four labels itself, because it can be entered without a countdown
        // before it. Unlike showGameRunning, it does not turn to the book shelf.
        ui->stackedWidget->setCurrentWidget(ui->pageGame);
        ui->label->hide();
        ui->labelSec->hide();
        ui->labelText_1->hide();
        ui->labelText_2->show();
        break;
    default:
        break;
    }
}

QString Widget_Spellingbee_Room::invitationLink(const QString &roomId)
{
    QUrl link(CDeploySettings::webViewHost().trimmed());
    QString path = link.path();
    // All trailing slashes go, because the added path begins with one: "/app/" becomes
    // "/app/webView/callApp.html", and a lone "/" leaves just the added path.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    link.setPath(path + QLatin1String(kInvitationPath));
    QUrlQuery query;
    // The id is encoded before it is added, since QUrlQuery leaves a bare plus sign alone and many
    // servers read that as a space. The id "a+b" is sent as "a%2Bb".
    query.addQueryItem(QStringLiteral("game_id"), QString::fromUtf8(QUrl::toPercentEncoding(roomId)));
    link.setQuery(query);
    return link.toString(QUrl::FullyEncoded);
}

QString Widget_Spellingbee_Room::invitationText(const QString &roomId)
{
    return tr("Your best friend invites you to the contest.") + invitationLink(roomId);
}

void Widget_Spellingbee_Room::invite()
{
    QPointer<Widget_Spellingbee_Room> self(this);
    // Asking for the room id may wait for the service.
    const QString roomId = m_manager->getRoomId();
    if (!self)
        return;
    QGuiApplication::clipboard()->setText(invitationText(roomId), QClipboard::Clipboard);
    // The dialog is a child of this page and would die with it while the modal loop runs. The
    // QPointer is then null and the delete below does nothing; no member is used after exec for
    // the same reason.
    QPointer<Dialog_Invitation> dialog = new Dialog_Invitation(this);
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    // Centres the dialog on the page: with widths of 800 and 400 it starts 200 to the right of the
    // page's left edge.
    dialog->move(topLeft.x() + (width() - dialog->width()) / 2, topLeft.y() + (height() - dialog->height()) / 2);
    CModalRunner::exec(dialog);
    delete dialog.data();
}

void Widget_Spellingbee_Room::startGame()
{
    m_manager->startRoomGame();
}

void Widget_Spellingbee_Room::quitRoom()
{
    m_manager->leaveCurrentRoom();
}

void Widget_Spellingbee_Room::startCountdown()
{
    ui->stackedWidget->setCurrentWidget(ui->pageGame);
    ui->label->show();
    ui->labelSec->show();
    ui->labelText_1->hide();
    ui->labelText_2->hide();
    // A game-begins timer left from an earlier start would otherwise turn the page in the middle
    // of the new countdown.
    m_gameBeginTimer->stop();
    // Starting a timer that is already running restarts its interval, so the first digit stays for
    // a full tick.
    m_countdownTimer->start();
    m_countdown = kCountdownFrom;
    ui->labelSec->setText(QString::number(m_countdown));
}

void Widget_Spellingbee_Room::countdownTick()
{
    --m_countdown;
    ui->labelSec->setText(QString::number(m_countdown));
    // From 3, the first two ticks show 2 and 1 and the third goes on to the picture. The 0 is
    // written but hidden again before control returns to the event loop, where painting happens.
    if (m_countdown > 0)
        return;
    // The digit 0 is never seen: the game-begins picture takes its place.
    m_countdown = kCountdownFrom;
    ui->label->hide();
    ui->labelSec->hide();
    ui->labelText_1->show();
    m_countdownTimer->stop();
    m_gameBeginTimer->start();
}

void Widget_Spellingbee_Room::showGameRunning()
{
    ui->labelText_1->hide();
    ui->labelText_2->show();
    // Reached only when the single-shot timer runs out, so stopping that timer is enough to keep
    // the author on the current page.
    m_navigation.showBookShelfPage();
}
