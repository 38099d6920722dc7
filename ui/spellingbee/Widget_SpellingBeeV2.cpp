/*
 * Runs the competition page as a small state machine over a stacked widget with home, matching and
 * room pages. Clicks only send requests to the competition manager; its signals then choose the
 * page, mostly through onDealMatchingGame for matched games and showRoom for friend rooms. The
 * start and create buttons are disabled while a request or game is under way, so each path that
 * ends one has to enable them again. Three timers serve the matched game: the seconds counter, the
 * retry guard after a start click, and the short "Game Begin" notice.
 */
#include "ui/spellingbee/Widget_SpellingBeeV2.h"

#include "ui_Widget_SpellingBeeV2.h"

#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "records/ImRecords.h"
#include "manager/CUserJobManager.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/CWritingLock.h"
#include "ui/common/CUiSession.h"
#include "ui/common/CWindowToasts.h"
#include "ui/spellingbee/CSpellingBeeSkin.h"
#include "ui/spellingbee/Widget_SpellingBee_RuleV2.h"
#include "ui/spellingbee/Widget_Spellingbee_Room.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace {
const int kCreateRoomEvent = 7;
const int kMatchEvent = 13;
}

// The kit is kept by address, so it must outlive the page.
Widget_SpellingBeeV2::Widget_SpellingBeeV2(const CWindowKit &kit, QWidget *parent)
    : QWidget(parent)
    , m_kit(&kit)
    , ui(new Ui::Widget_SpellingBeeV2)
{
    ui->setupUi(this);
    m_manager = CSpellingBeeManager::getInstance();
    m_publicManager = CPublicManager::getInstance();
    m_roomPage = new Widget_Spellingbee_Room(kit.navigation, nullptr);
    m_roomPage->setObjectName(QStringLiteral("pageGameRoom"));
    // The room page is created without a parent; adding it to the stack gives it one, and with
    // that an owner that deletes it.
    ui->stackedWidget->addWidget(m_roomPage);
    // A child of the page itself and not of the stack, so the rules can lie over whichever inner
    // page is current.
    m_ruleWidget = new Widget_SpellingBee_RuleV2(this);
    m_ruleWidget->hide();
    ui->btnStartGame->setEnabled(true);
    ui->btnStartGame->setCheckable(true);
    ui->btnStartGame->setChecked(false);
    ui->stackedWidget->setCurrentWidget(ui->pageGameHome);
    m_matchingTimer = new QTimer(this);
    m_matchingTimer->setInterval(kTickMs);
    connect(m_matchingTimer, &QTimer::timeout, this, &Widget_SpellingBeeV2::matchingTick);
    m_gameBeginTimer = new QTimer(this);
    // Fires once per game start: the "Game Begin" text stays for kGameBeginMs before showGameBegun
    // moves on.
    m_gameBeginTimer->setSingleShot(true);
    m_gameBeginTimer->setInterval(kGameBeginMs);
    connect(m_gameBeginTimer, &QTimer::timeout, this, &Widget_SpellingBeeV2::showGameBegun);
    initConnects();
    CSpellingBeeSkin::apply(this);
}

Widget_SpellingBeeV2::~Widget_SpellingBeeV2()
{
    delete ui;
}

QStackedWidget *Widget_SpellingBeeV2::stack() const { return ui->stackedWidget; }
QWidget *Widget_SpellingBeeV2::homePage() const { return ui->pageGameHome; }
QWidget *Widget_SpellingBeeV2::matchingPage() const { return ui->pageGameMatching; }
QPushButton *Widget_SpellingBeeV2::startButton() const { return ui->btnStartGame; }
QPushButton *Widget_SpellingBeeV2::createRoomButton() const { return ui->btnCreateRoom; }
QPushButton *Widget_SpellingBeeV2::stopButton() const { return ui->btnStopGame; }
QPushButton *Widget_SpellingBeeV2::ruleButton() const { return ui->btnRule; }
QPushButton *Widget_SpellingBeeV2::matchingRuleButton() const { return ui->btnRule_2; }
QLabel *Widget_SpellingBeeV2::countdownLabel() const { return ui->labelCountdown; }
QLabel *Widget_SpellingBeeV2::secondsUnitLabel() const { return ui->labelS; }
QWidget *Widget_SpellingBeeV2::matchingBadge() const { return ui->widgetMatching; }

void Widget_SpellingBeeV2::initConnects()
{
    connect(ui->btnStartGame, &QPushButton::clicked, this, &Widget_SpellingBeeV2::startMatching);
    connect(ui->btnStopGame, &QPushButton::clicked, this, &Widget_SpellingBeeV2::cancelMatching);
    connect(ui->btnRule, &QPushButton::clicked, this, &Widget_SpellingBeeV2::showRules);
    connect(ui->btnRule_2, &QPushButton::clicked, this, &Widget_SpellingBeeV2::showRules);
    connect(ui->btnCreateRoom, &QPushButton::clicked, this, &Widget_SpellingBeeV2::createRoom);
    connect(m_manager, &CSpellingBeeManager::sig_RecvMatchRoom, this, &Widget_SpellingBeeV2::on_RecvMatchRoom);
    connect(m_manager, &CSpellingBeeManager::sig_RecvCancel, this, &Widget_SpellingBeeV2::on_RecvCancel);
    // Success leaves the buttons disabled, as the author is now in a room; they are enabled again
    // when the room page reports quitGameRoom or the page returns to Home.
    connect(m_manager, &CSpellingBeeManager::sig_createRoom_T, this, [this](bool created) {
        if (!created) {
            setButtonsEnabled(true);
            return;
        }
        showRoom(Widget_Spellingbee_Room::Waiting);
        CUserJobManager::getInstance()->client_statistics(kCreateRoomEvent);
    });
    connect(m_manager, &CSpellingBeeManager::sig_joinRoom_T, this, [this](bool joined, const QString &text) {
        if (!joined) {
            setButtonsEnabled(true);
            m_kit->toasts.showInfoTip(text, kTipMs);
            return;
        }
        showRoom(Widget_Spellingbee_Room::Waiting);
    });
    // The room type decides the route: a matched game shows its notice on this page, a friend game
    // hands the countdown to the room page.
    connect(m_manager, &CSpellingBeeManager::sig_im_startGame, this, [this]() {
        const int roomType = m_manager->getRoomType();
        if (roomType == RoomType_Matched)
            onDealMatchingGame(GameBegins);
        else if (roomType == RoomType_Friend)
            showRoom(Widget_Spellingbee_Room::Countdown);
    });
    connect(m_manager, &CSpellingBeeManager::sig_im_endGame, this, [this]() { onDealMatchingGame(Home); });
    connect(m_manager, &CSpellingBeeManager::sig_gameLost, this, [this]() {
        // Home does not stop these timers itself. A pending begin timer would otherwise fire after
        // the return home, disable the buttons again and switch to the bookshelf page.
        m_matchingTimer->stop();
        m_gameBeginTimer->stop();
        m_matchingCount = 1;
        onDealMatchingGame(Home);
    });
    connect(m_roomPage, &Widget_Spellingbee_Room::quitGameRoom, this, [this]() {
        ui->stackedWidget->setCurrentWidget(ui->pageGameHome);
        setButtonsEnabled(true);
    });
}

void Widget_SpellingBeeV2::setButtonsEnabled(bool enabled)
{
    ui->btnStartGame->setEnabled(enabled);
    ui->btnCreateRoom->setEnabled(enabled);
}

void Widget_SpellingBeeV2::hideRules()
{
    if (m_ruleWidget->isVisible())
        m_ruleWidget->hide();
}

void Widget_SpellingBeeV2::showRules()
{
    // The numbers are read from the manager at each opening, so the text follows its current
    // values.
    m_ruleWidget->setGameNumbers(m_manager->matchSize(), m_manager->overWord(), m_manager->timeLimitSecs());
    placeRules();
    m_ruleWidget->show();
    m_ruleWidget->raise();
}

void Widget_SpellingBeeV2::showRoom(int roomStatus)
{
    hideRules();
    ui->stackedWidget->setCurrentWidget(m_roomPage);
    m_roomPage->setGameRoomStatus(roomStatus);
}

void Widget_SpellingBeeV2::placeRules()
{
    // Aligned to the top right corner: a page 900 wide with rules 300 wide puts them at x = 600.
    m_ruleWidget->move(width() - m_ruleWidget->width(), 0);
}

void Widget_SpellingBeeV2::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Done even while the rules are hidden; a visible panel would otherwise lose the right edge
    // when the page changes width.
    placeRules();
}

// Returns true when the writing lock is on and the author has been told; the caller must then stop
// without sending anything.
bool Widget_SpellingBeeV2::refuseInDarkRoom()
{
    if (!CWritingLock::isOn())
        return false;
    m_kit->toasts.showNoticeTip(tr("Please exit the dark room first"), kTipMs);
    return true;
}

void Widget_SpellingBeeV2::startMatching()
{
    if (refuseInDarkRoom())
        return;
    setButtonsEnabled(false);
    // Created on the first start and reused afterwards, so the timeout is connected just once.
    if (!m_startGuardTimer) {
        // While no answer has come the author may try again every second.
        m_startGuardTimer = new QTimer(this);
        m_startGuardTimer->setInterval(kTickMs);
        // Only the start button is released; room creation stays disabled. Unchecking it undoes
        // the toggle that the click made on the checkable button.
        connect(m_startGuardTimer, &QTimer::timeout, this, [this]() {
            ui->btnStartGame->setEnabled(true);
            ui->btnStartGame->setChecked(false);
        });
    }
    // Started before the request goes out, so that an answer handled during the call finds a
    // running timer to stop.
    m_startGuardTimer->start();
    m_manager->matchRoom();
    CUserJobManager::getInstance()->client_statistics(kMatchEvent);
}

void Widget_SpellingBeeV2::createRoom()
{
    if (refuseInDarkRoom())
        return;
    setButtonsEnabled(false);
    // A refused request gets no answer, which would enable the buttons again.
    if (!m_manager->createFriendRoom())
        setButtonsEnabled(true);
}

void Widget_SpellingBeeV2::cancelMatching()
{
    // The page does not change yet: the search goes on display until on_RecvCancel confirms the
    // end.
    m_manager->cancelMatching();
}

void Widget_SpellingBeeV2::stopStartGuard()
{
    // The timer is null until the first startMatching, for example when a running search is
    // restored by initGameStatus.
    if (m_startGuardTimer)
        m_startGuardTimer->stop();
}

void Widget_SpellingBeeV2::onDealMatchingGame(int status)
{
    // The range relies on the enum's order, Matching 1 to GameBegins 4; Home, 0, leaves the guard
    // as it is.
    if (status >= Matching && status <= GameBegins)
        stopStartGuard();
    switch (status) {
    case Home:
        ui->stackedWidget->setCurrentWidget(ui->pageGameHome);
        setButtonsEnabled(true);
        ui->btnStartGame->setChecked(false);
        break;
    case Matching:
        ui->stackedWidget->setCurrentWidget(ui->pageGameMatching);
        // The count is shown at once, since the first tick comes a full second later; a new search
        // reads 1, then 2.
        ui->labelCountdown->setText(QString::number(m_matchingCount));
        ui->labelS->show();
        ui->widgetMatching->show();
        m_matchingTimer->start();
        break;
    case Cancelled:
        ui->stackedWidget->setCurrentWidget(ui->pageGameHome);
        setButtonsEnabled(true);
        ui->btnStartGame->setChecked(false);
        m_matchingTimer->stop();
        // Back to 1, or the next search would continue from this one's seconds.
        m_matchingCount = 1;
        break;
    case InGame:
        ui->stackedWidget->setCurrentWidget(ui->pageGameHome);
        // The author is already playing, so neither a second match nor a room can be started; the
        // checked start button marks this state.
        setButtonsEnabled(false);
        ui->btnStartGame->setChecked(true);
        break;
    case GameBegins:
        // A further tick would overwrite the "Game Begin" text with a number.
        m_matchingTimer->stop();
        m_matchingCount = 1;
        qInfo() << "Game Begin";
        ui->labelCountdown->setText(tr("Game Begin"));
        ui->labelS->hide();
        ui->widgetMatching->hide();
        m_gameBeginTimer->start();
        break;
    default:
        break;
    }
}

void Widget_SpellingBeeV2::matchingTick()
{
    ++m_matchingCount;
    ui->labelCountdown->setText(QString::number(m_matchingCount));
}

void Widget_SpellingBeeV2::showGameBegun()
{
    ui->stackedWidget->setCurrentWidget(ui->pageGameHome);
    // The game is running now, so the page takes the same state as InGame while the author is
    // taken to the bookshelf page.
    setButtonsEnabled(false);
    ui->btnStartGame->setChecked(true);
    m_kit->navigation.showBookShelfPage();
}

void Widget_SpellingBeeV2::on_RecvMatchRoom(int code, int isInGame, int overWord, QString msg)
{
    Q_UNUSED(overWord)
    Q_UNUSED(msg)
    if (code == 200)
        onDealMatchingGame(isInGame != 0 ? InGame : Matching);
    else
        onDealMatchingGame(Cancelled);
    stopStartGuard();
}

void Widget_SpellingBeeV2::on_RecvCancel(int code, QString msg)
{
    if (code == 200) {
        onDealMatchingGame(Cancelled);
        return;
    }
    qInfo() << "cancel refused:" << msg;
    // After a refused cancel the matching page and its counter keep running, because the search
    // has not ended.
    m_kit->toasts.showInfoTip(tr("Cancel Game Failed."), kTipMs);
}

void Widget_SpellingBeeV2::initGameStatus()
{
    // The room query waits for the service in nested loops: a second call
    // meanwhile leaves the page to the one that runs.
    if (m_gameStatusRunning)
        return;
    // The page can be destroyed while a nested loop runs; the guarded pointer turns null then, and
    // no member may be touched after that.
    QPointer<Widget_SpellingBeeV2> self(this);
    m_gameStatusRunning = true;
    // Hidden during the wait so that no new request can be clicked before the state is known.
    ui->btnStartGame->hide();
    ui->btnCreateRoom->hide();
    const int status = m_manager->getRoomStatus();
    if (!self)
        return;
    // This query may wait as well, hence the second check after it.
    const int roomType = m_manager->getRoomType();
    if (!self)
        return;
    ui->btnStartGame->show();
    ui->btnCreateRoom->show();
    // Cleared before the state is applied, so a later call can query again; the early returns skip
    // it because the flag died with the page.
    m_gameStatusRunning = false;
    qInfo() << "GameStatus" << status << roomType;
    applyGameStatus(status, roomType);
}

void Widget_SpellingBeeV2::applyGameStatus(int status, int roomType)
{
    const bool invited = m_kit->navigation.hasLaunchParam();
    switch (status) {
    case RoomStatus_NoRoom:
        // Home must come before the join: it enables the buttons, which joinInvitedRoom then
        // disables for the time of its request.
        onDealMatchingGame(Home);
        if (invited)
            joinInvitedRoom(m_kit->navigation.launchParam());
        break;
    case RoomStatus_Waiting:
        if (roomType == RoomType_Matched)
            onDealMatchingGame(Matching);
        else if (roomType == RoomType_Friend)
            showRoom(Widget_Spellingbee_Room::Waiting);
        // An invitation is not followed from inside a room; the author stays there and gets a tip.
        if (invited)
            m_kit->toasts.showInfoTip(tr("It is already in the room."), kTipMs);
        break;
    case RoomStatus_Playing:
        if (roomType == RoomType_Matched)
            onDealMatchingGame(InGame);
        else if (roomType == RoomType_Friend)
            showRoom(Widget_Spellingbee_Room::Running);
        // The same holds during a game, whatever room the invitation names.
        if (invited)
            m_kit->toasts.showInfoTip(tr("No entry to any other room during the match."), kTipMs);
        break;
    // An unknown status leaves the current inner page as it is.
    default:
        break;
    }
}

void Widget_SpellingBeeV2::joinInvitedRoom(const QString &roomId)
{
    // An empty id is reported to the author, while a malformed one is just logged.
    if (roomId.isEmpty()) {
        m_kit->toasts.showInfoTip(tr("Room ID cannot be empty!"), kTipMs);
        return;
    }
    // The id comes from another program: only a well-formed one is sent.
    if (!CSpellingBeeManager::isValidRoomId(roomId)) {
        qInfo() << "invitation room id refused";
        return;
    }
    setButtonsEnabled(false);
    // A request that was not sent brings no sig_joinRoom_T, so the buttons are released here.
    if (!m_manager->joinRoom(roomId))
        setButtonsEnabled(true);
}
