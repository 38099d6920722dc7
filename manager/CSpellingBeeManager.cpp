/*
 * Runs the author's side of the group writing game, from finding, creating, joining or leaving a
 * room to applying the messages of a running game. Requests go out through CInkfarnHttp marked
 * with a job type, and asynBack() switches on that type when the answer comes. Game messages take
 * a second path: dispatchImMsg() stores their figures at once and queues a handler for the message
 * type. Both paths share the room's id, type and status, the ranking, the member list and the
 * counters. dispatchImMsg() does not check where a message belongs, so acceptsRoomMessage() has to
 * be asked first. applyInRoomReply() brings this state back in line with what the service reports.
 */
#include "manager/CSpellingBeeManager.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CIMSdkManager.h"
#include "manager/CPublicManager.h"
#include "manager/CJobNotifier.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>
#include <QJsonDocument>
#include <QMetaObject>
#include <QRegularExpression>

namespace {
constexpr int kMemberCards = 8;
constexpr int kToastMs = 1000;
constexpr int kEndSoonMs = 3000;
constexpr int kLoginWaitMs = 200;
// 50 rounds of 200 ms let getRoomStatus() wait about 10 seconds for the messaging login.
constexpr int kLoginWaitRounds = 50;
// Leaving at sign-out or quit blocks this long at most.
constexpr int kLeaveTimeoutMs = 2000;

// Going through QVariant reads a number sent as text too: "12" and 12 both give 12. A missing or
// non-numeric value gives 0.
int intOf(const QJsonValue &value)
{
    return value.toVariant().toInt();
}
} // namespace

CSpellingBeeManager *CSpellingBeeManager::getInstance()
{
    static CSpellingBeeManager instance;
    return &instance;
}

CSpellingBeeManager::CSpellingBeeManager()
    : m_http(CInkfarnHttp::getInstance())
    , m_db(CInkfarnDb::getInstance())
    , m_public(CPublicManager::getInstance())
{
}

// ---- state ------------------------------------------------------------------

SpellingBee_Room_Status CSpellingBeeManager::getRoomStatus()
{
    // Both waits below run nested event loops: a second caller meanwhile
    // gets the status as known instead of starting another wait.
    if (m_statusQueryRunning)
        return m_roomStatus;
    // Each way out of this method must clear the flag again. If it stayed set, later callers would
    // only get the last known status and no query would run.
    m_statusQueryRunning = true;
    int rounds = 0;
    while (!CIMSdkManager::getInstance()->getIsLogin()) {
        QEventLoop wait;
        QTimer::singleShot(kLoginWaitMs, &wait, &QEventLoop::quit);
        // The nested loop keeps the program responding and lets the login itself make progress.
        // When the login is already there, the loop body is not entered at all.
        wait.exec();
        ++rounds;
        qInfo() << "CIMSdkManager::getInstance()->getIsLogin()"
                << CIMSdkManager::getInstance()->getIsLogin() << "loopCount" << rounds;
        if (rounds >= kLoginWaitRounds) {
            // Giving up leaves m_roomStatus untouched, so a status known from earlier is kept
            // although this caller is told RoomStatus_NotAsked.
            emit sig_roomStatusUnavailable();
            m_statusQueryRunning = false;
            return RoomStatus_NotAsked;
        }
    }
    // The result is not needed here: after a network error m_roomStatus simply keeps its previous
    // value.
    _spellingBee_isInRoom();
    m_statusQueryRunning = false;
    return m_roomStatus;
}

// May block: while the status has never been learned, the service is asked synchronously first. If
// that request fails, the status stays RoomStatus_NotAsked and the next call asks again.
QString CSpellingBeeManager::getRoomId()
{
    if (m_roomStatus == RoomStatus_NotAsked)
        _spellingBee_isInRoom();
    return m_roomId;
}

SpellingBee_Room_Type CSpellingBeeManager::getRoomType()
{
    if (m_roomStatus == RoomStatus_NotAsked)
        _spellingBee_isInRoom();
    return m_roomType;
}

void CSpellingBeeManager::setIsOwner(bool owner)
{
    m_isOwner = owner;
}

// Needs the owner and at least two entries in the latest member list, the same condition
// imMsg_listMember() reports for the start button.
bool CSpellingBeeManager::canStartGame() const
{
    return m_isOwner && m_memberList.size() >= 2;
}

// Whole units, rounded down: 59 gives "59 sec", 60 and 119 both give "1 min".
QString CSpellingBeeManager::timeTextOf(int seconds)
{
    if (seconds < 60)
        return QStringLiteral("%1 %2").arg(seconds).arg(tr("sec"));
    return QStringLiteral("%1 %2").arg(seconds / 60).arg(tr("min"));
}

// Accepts 1 to 64 letters, digits, underscores or hyphens, so an empty id is refused. Ids from the
// author, from service answers and from game messages all pass this test before they are stored.
bool CSpellingBeeManager::isValidRoomId(const QString &roomId)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return pattern.match(roomId).hasMatch();
}

// ---- floating panels --------------------------------------------------------

void CSpellingBeeManager::setPanelMode(SpellingBee_Panel_Mode mode)
{
    // The mode is kept even when refreshGameWindow() stays silent because there is no ranking yet.
    m_panelMode = mode;
    refreshGameWindow();
}

void CSpellingBeeManager::refreshGameWindow()
{
    // No game has produced a ranking yet, or the last one ended or was left.
    if (m_rankList.isEmpty())
        return;
    emit sig_gameWindowChanged();
}

void CSpellingBeeManager::refreshRankWordNum()
{
    ++m_rankRefreshCount;
    emit sig_rankWordNumChanged(m_writeNum);
}

// ---- requests ---------------------------------------------------------------

void CSpellingBeeManager::spellingBee_matchRoom(TC_Im_Room &request)
{
    request.custom.jobType = JobType::MatchRoom;
    // Counts match, create and join requests without an answer yet. While it is above zero,
    // acceptsRoomMessage() may take a message of a room not known here, and asynBack() counts it
    // down again.
    ++m_roomRequests;
    m_http->im_matchRoom_asyn(request);
}

void CSpellingBeeManager::spellingBee_updateWordNum(TC_Im_UpdateWordNum &request)
{
    // A count of zero or less is dropped without a request and without touching the report
    // figures.
    if (request.word_num < 1)
        return;
    request.custom.jobType = JobType::GameWordCount;
    m_lastReportedWordNum = request.word_num;
    ++m_wordNumReportCount;
    m_http->im_updateWordNum_asyn(request);
}

void CSpellingBeeManager::spellingBee_cancelMember(T_Http_Custom &custom)
{
    custom.jobType = JobType::CancelMatch;
    m_http->im_cancelMember_asyn(custom);
}

// True only means that the request was sent; whether a room exists is told later by
// sig_createRoom_T. Without a nickname nothing is sent or counted.
bool CSpellingBeeManager::spellingBee_friendRoom(TC_Im_Room &request)
{
    if (request.nicker.isEmpty())
        return false;
    request.custom.jobType = JobType::FriendRoom;
    ++m_roomRequests;
    m_http->im_friendRoom_asyn(request);
    return true;
}

// The asynchronous twin of _spellingBee_isInRoom(): the answer comes back through asynBack() and
// ends in the same applyInRoomReply().
bool CSpellingBeeManager::spellingBee_isInRoom(T_Http_Custom &custom)
{
    custom.jobType = JobType::InRoom;
    m_http->im_isInRoom_asyn(custom);
    return true;
}

// Blocks until the service answers. The return value speaks of the network only; a reply in which
// the service reports an error is sorted out by applyInRoomReply().
QNetworkReply::NetworkError CSpellingBeeManager::_spellingBee_isInRoom()
{
    T_Http_Custom custom;
    custom.jobType = JobType::InRoom;
    TS_Im_IsInRoom reply;
    const QNetworkReply::NetworkError result = m_http->im_isInRoom(custom, reply);
    qInfo().noquote() << QStringLiteral("roomStatus : code=%1,roomId=%2,isInRoom=%3,type=%4")
                             .arg(reply.head.code)
                             .arg(reply.roomid)
                             .arg(reply.is_in_game)
                             .arg(reply.room_type);
    if (result == QNetworkReply::NoError)
        applyInRoomReply(reply);
    return result;
}

bool CSpellingBeeManager::spellingBee_joinGame(TC_Im_JoinGame &request)
{
    if (request.room_id.isEmpty() || request.nicker.isEmpty())
        return false;
    // The id comes from the author or from an invitation.
    if (!isValidRoomId(request.room_id)) {
        qWarning() << "join refused: not a room id";
        return false;
    }
    request.custom.jobType = JobType::JoinGame;
    ++m_roomRequests;
    m_http->im_joinGame_asyn(request);
    return true;
}

bool CSpellingBeeManager::spellingBee_leaveRoom(TC_Im_LeaveRoom &request)
{
    if (request.room_id.isEmpty())
        return false;
    request.custom.jobType = JobType::LeaveRoom;
    m_http->im_leaveRoom_asyn(request);
    return true;
}

bool CSpellingBeeManager::spellingBee_startGame(T_Http_Custom &custom)
{
    custom.jobType = JobType::StartGame;
    m_http->im_startGame_asyn(custom);
    return true;
}

void CSpellingBeeManager::matchRoom()
{
    const TS_Author_Info &author = m_public->authorInfo();
    TC_Im_Room request;
    request.nicker = author.authorName;
    request.img = author.headImgUrl;
    spellingBee_matchRoom(request);
}

bool CSpellingBeeManager::createFriendRoom()
{
    const TS_Author_Info &author = m_public->authorInfo();
    TC_Im_Room request;
    request.nicker = author.authorName;
    request.img = author.headImgUrl;
    return spellingBee_friendRoom(request);
}

void CSpellingBeeManager::cancelMatching()
{
    T_Http_Custom custom;
    spellingBee_cancelMember(custom);
}

bool CSpellingBeeManager::joinRoom(const QString &roomId)
{
    const TS_Author_Info &author = m_public->authorInfo();
    TC_Im_JoinGame request;
    request.room_id = roomId;
    request.nicker = author.authorName;
    request.img = author.headImgUrl;
    return spellingBee_joinGame(request);
}

void CSpellingBeeManager::reportWordNum(int words)
{
    TC_Im_UpdateWordNum request;
    request.word_num = words;
    spellingBee_updateWordNum(request);
}

void CSpellingBeeManager::startRoomGame()
{
    T_Http_Custom custom;
    spellingBee_startGame(custom);
}

void CSpellingBeeManager::leaveCurrentRoom()
{
    TC_Im_LeaveRoom request;
    // getRoomId() can block with a query of its own when the status is still unknown. An empty id
    // means that no request goes out.
    request.room_id = getRoomId();
    // The room state stays as it is until the answer arrives, and it is cleared only if the
    // service agrees.
    spellingBee_leaveRoom(request);
}

bool CSpellingBeeManager::checkInRoom()
{
    T_Http_Custom custom;
    return spellingBee_isInRoom(custom);
}

void CSpellingBeeManager::leaveRoom()
{
    // Only a waiting room is given back to the service. During a running game no request is sent,
    // and just the member cards and the ranking are cleared below.
    if (!m_roomId.isEmpty() && m_roomStatus == RoomStatus_Waiting) {
        TC_Im_LeaveRoom request;
        request.custom.jobType = JobType::LeaveRoom;
        request.room_id = m_roomId;
        // Blocking, briefly: at quit an asynchronous request would die with
        // the program before it left.
        QByteArray body;
        // The answer is passed on by hand so that a blocking leave changes the state and signals
        // exactly like an asynchronous one. If the request fails, room id and status are kept.
        if (m_http->im_leaveRoom(request, body, kLeaveTimeoutMs) == QNetworkReply::NoError)
            asynBack(JobType::LeaveRoom, body);
        else
            qWarning() << "leaving the room did not reach the service";
    }
    clearMemberRow();
    m_rankList = QJsonArray();
}

// ---- answers ------------------------------------------------------------------

void CSpellingBeeManager::asynBack(int jobType, const QByteArray &data)
{
    // The floor at zero matters because leaving or losing a room resets the counter while answers
    // are still on their way: a late join answer would otherwise take it from 0 to -1.
    if ((jobType == JobType::MatchRoom || jobType == JobType::FriendRoom || jobType == JobType::JoinGame)
        && m_roomRequests > 0)
        --m_roomRequests;
    switch (jobType) {
    case JobType::MatchRoom:
        asynBack_MatchRoom(data);
        break;
    case JobType::CancelMatch: {
        T_Http_S head;
        CInkfarnUrl::setHttpBase(data, &head);
        if (head.code == HttpCode::Success)
            m_roomStatus = RoomStatus_NoRoom;
        emit sig_RecvCancel(head.code, head.msg);
        break;
    }
    case JobType::FriendRoom: {
        TS_Im_FriendRoom reply;
        CInkfarnUrl::setHttpImFriendRoom(data, &reply);
        // A success code with a malformed room id counts as not made, and the earlier room state
        // is left alone.
        const bool made = reply.head.code == HttpCode::Success && isValidRoomId(reply.roomid);
        if (made) {
            m_roomId = reply.roomid;
            m_roomType = RoomType_Friend;
            m_roomStatus = RoomStatus_Waiting;
        }
        emit sig_createRoom_T(made);
        break;
    }
    case JobType::InRoom: {
        TS_Im_IsInRoom reply;
        CInkfarnUrl::setHttpImIsInRoom(data, &reply);
        applyInRoomReply(reply);
        break;
    }
    case JobType::JoinGame:
        asynBack_JoinGame(data);
        break;
    case JobType::LeaveRoom: {
        T_Http_S head;
        CInkfarnUrl::setHttpBase(data, &head);
        // The counter is reset too, so a message from the room just left is no longer taken for
        // the first message of a new one.
        if (head.code == HttpCode::Success) {
            m_roomId.clear();
            m_roomRequests = 0;
            m_roomStatus = RoomStatus_NoRoom;
            m_roomType = RoomType_None;
            emit sig_quitRoom_T(true);
            clearMemberRow();
        } else {
            emit sig_quitRoom_T(false);
            emit CJobNotifier::instance()->sig_failed(head.msg, kToastMs);
        }
        break;
    }
    case JobType::StartGame: {
        T_Http_S head;
        CInkfarnUrl::setHttpBase(data, &head);
        // Success changes nothing here: the game begins with the startGame message, which reaches
        // the other players as well as the owner.
        if (head.code != HttpCode::Success)
            emit CJobNotifier::instance()->sig_failed(head.msg, kToastMs);
        break;
    }
    default:
        break;  // 5003: nothing to apply
    }
}

void CSpellingBeeManager::asynBack_MatchRoom(const QByteArray &data)
{
    TS_Im_MatchRoom reply;
    CInkfarnUrl::setHttpImMatchRoom(data, &reply);
    qInfo().noquote() << QStringLiteral("asynBack_MatchRoom == %1,msg:%2").arg(reply.head.code).arg(reply.head.msg);
    if (reply.head.code == HttpCode::Success) {
        // The room id arrives with the game messages.
        m_roomStatus = RoomStatus_Waiting;
        // Waiting together with this type is the pair acceptsRoomMessage() recognises as a search
        // for a match whose room is not named yet.
        m_roomType = RoomType_Matched;
    }
    // Sent for refusals as well; the receiver tells them apart by the code.
    emit sig_RecvMatchRoom(reply.head.code, reply.is_in_game, reply.over_word, reply.head.msg);
}

void CSpellingBeeManager::asynBack_JoinGame(const QByteArray &data)
{
    TS_Im_JoinGame reply;
    CInkfarnUrl::setHttpImJoinGame(data, &reply);
    if (reply.head.code == HttpCode::Success && isValidRoomId(reply.roomid)) {
        m_roomId = reply.roomid;
        m_roomStatus = RoomStatus_Waiting;
        // A type outside these two leaves m_roomType as it was instead of casting an unknown
        // number.
        if (reply.room_type == RoomType_Matched || reply.room_type == RoomType_Friend)
            m_roomType = SpellingBee_Room_Type(reply.room_type);
        emit sig_joinRoom_T(true, QString());
    } else {
        emit sig_joinRoom_T(false, reply.head.msg);
    }
}

void CSpellingBeeManager::onMessagingReconnected()
{
    // Messages may have been missed while disconnected, so the service is asked where the author
    // stands. A game that ended meanwhile is then noticed in applyInRoomReply().
    checkInRoom();
}

// The order matters: the reported room is compared with the one held here before the id is
// overwritten, because otherwise a lost room would go unnoticed. A reply with an error code
// changes nothing.
void CSpellingBeeManager::applyInRoomReply(const TS_Im_IsInRoom &reply)
{
    if (reply.head.code != HttpCode::Success)
        return;
    // Zero or less in these three figures is treated as not given, so the earlier values stay.
    if (reply.over_word > 0)
        m_overWord = reply.over_word;
    if (reply.match_size > 0)
        m_matchSize = reply.match_size;
    if (reply.time_limit > 0)
        m_timeLimitSecs = reply.time_limit;
    const bool hadRoom = (m_roomStatus == RoomStatus_Waiting || m_roomStatus == RoomStatus_Playing)
                         && !m_roomId.isEmpty();
    // Holding room "A1" in a running game, a reply naming no room or "B2" first ends "A1" with its
    // signals; the reply is applied afterwards. The argument is worked out before the call, which
    // resets m_roomStatus.
    if (hadRoom && reply.roomid != m_roomId)
        endLostRoom(m_roomStatus == RoomStatus_Playing);
    if (reply.roomid.isEmpty()) {
        // No room: nothing of an earlier room may linger.
        m_roomStatus = RoomStatus_NoRoom;
        m_roomId.clear();
        m_roomType = RoomType_None;
        return;
    }
    if (!isValidRoomId(reply.roomid)) {
        qWarning() << "room answer with a malformed room id ignored";
        return;
    }
    m_roomId = reply.roomid;
    // Any value other than 0 and 1 leaves the status unchanged.
    if (reply.is_in_game == 0)
        m_roomStatus = RoomStatus_Waiting;
    else if (reply.is_in_game == 1)
        m_roomStatus = RoomStatus_Playing;
    if (reply.room_type == RoomType_Matched || reply.room_type == RoomType_Friend)
        m_roomType = SpellingBee_Room_Type(reply.room_type);
}

// ---- game messages ----------------------------------------------------------

bool CSpellingBeeManager::acceptsRoomMessage(const QString &conversationId,
                                             const QJsonObject &content) const
{
    if (!isValidRoomId(conversationId))
        return false;
    // Once a room is known, only its own conversation counts, whatever requests are still open.
    if (!m_roomId.isEmpty())
        return conversationId == m_roomId;
    // Waiting for a match, or for the answer of a create or join (the room's
    // first message may overtake it): the room is the one the message names.
    const bool matching = m_roomStatus == RoomStatus_Waiting && m_roomType == RoomType_Matched;
    // The message must name in its content the same room it arrived in; being sent into some
    // conversation is not enough.
    return (matching || m_roomRequests > 0)
           && content.value(QStringLiteral("roomid")).toString() == conversationId;
}

// Passes the raw message on first, then stores its figures, then queues the handler, which runs
// from the event loop after this method has returned. The handlers read the shared fields, so a
// second message dispatched before they run has already updated those. A key missing from the
// message keeps the field's earlier value.
void CSpellingBeeManager::dispatchImMsg(const QString &funcType, const QJsonObject &content)
{
    emit sig_imMsg(funcType, content);

    if (content.contains(QStringLiteral("over_word")))
        m_overWord = intOf(content.value(QStringLiteral("over_word")));
    if (content.contains(QStringLiteral("pass_time"))) {
        m_passTime = intOf(content.value(QStringLiteral("pass_time")));
        m_timeText = timeTextOf(m_passTime);
    }
    if (content.contains(QStringLiteral("roomid"))) {
        const QString roomId = content.value(QStringLiteral("roomid")).toString();
        if (isValidRoomId(roomId))
            m_roomId = roomId;
    }
    if (content.contains(QStringLiteral("room_type"))) {
        const int type = intOf(content.value(QStringLiteral("room_type")));
        // The range is checked before the cast so that m_roomType can hold only a known type.
        if (type >= RoomType_None && type <= RoomType_Friend)
            m_roomType = SpellingBee_Room_Type(type);
    }

    // Stays 0 when the list has no entry of the author or the entry carries no count;
    // imMsg_endGame() then treats the author as having written nothing.
    int ownFinalCount = 0;
    const QJsonValue list = content.value(QStringLiteral("list"));
    if (list.isArray()) {
        m_rankList = list.toArray();
        const int uid = m_public->authorInfo().uid;
        for (int i = 0; i < m_rankList.size(); ++i) {
            const QJsonObject entry = m_rankList.at(i).toObject();
            if (intOf(entry.value(QStringLiteral("uid"))) != uid)
                continue;
            // The place is the zero-based position in the list, so the first player has rank 0;
            // the log below adds one. When the author is not listed, the previous rank stays.
            m_rank = i;
            if (entry.contains(QStringLiteral("word_num"))) {
                ownFinalCount = intOf(entry.value(QStringLiteral("word_num")));
                // The own count never goes down here.
                m_writeNum = qMax(m_writeNum, ownFinalCount);
            }
            break;
        }
    }
    const QJsonValue members = content.value(QStringLiteral("member_list"));
    if (members.isArray())
        m_memberList = members.toArray();

    // The handlers are found by name at run time. A renamed one still compiles here, but Qt would
    // then only print a warning and the message would have no effect. Other function types have
    // had their figures stored above and need no handler.
    if (funcType == QLatin1String("listMember"))
        QMetaObject::invokeMethod(this, "imMsg_listMember", Qt::QueuedConnection);
    else if (funcType == QLatin1String("startGame"))
        QMetaObject::invokeMethod(this, "imMsg_startGame", Qt::QueuedConnection);
    else if (funcType == QLatin1String("rankingList"))
        QMetaObject::invokeMethod(this, "imMsg_rankingList", Qt::QueuedConnection);
    else if (funcType == QLatin1String("endGameSoon"))
        QMetaObject::invokeMethod(this, "imMsg_endGameSoon", Qt::QueuedConnection);
    else if (funcType == QLatin1String("endGame"))
        QMetaObject::invokeMethod(this, "imMsg_endGame", Qt::QueuedConnection,
                                  Q_ARG(int, ownFinalCount), Q_ARG(QJsonObject, content));
}

void CSpellingBeeManager::imMsg_listMember()
{
    const int count = m_memberList.size();
    // With three members, cards 0 to 2 are set and 3 to 7 cleared. Members beyond the eighth get
    // no card but still count for the start button.
    for (int card = 0; card < kMemberCards; ++card) {
        if (card < count)
            emit sig_memberSet(card, m_memberList.at(card).toObject());
        else
            emit sig_memberCleared(card);
    }
    emit sig_setStartGameBtnEnable(m_isOwner && count >= 2);
}

void CSpellingBeeManager::imMsg_startGame()
{
    // Figures left from an earlier game would otherwise survive, since dispatchImMsg() never
    // lowers the own count.
    resetGameCounters();
    m_lastCountTime = CCommonHelper::currentServerTime();
    m_roomStatus = RoomStatus_Playing;
    emit sig_im_startGame();
    emit sig_rankListCleared();
    m_panelMode = PanelMode_RankList;
    refreshGameWindow();
}

void CSpellingBeeManager::imMsg_rankingList()
{
    // Set here as well, so a client that missed the start message still learns from the first
    // ranking that the game is running.
    m_roomStatus = RoomStatus_Playing;
    qInfo().noquote() << QStringLiteral("rankingList place=%1,words=%2,players=%3")
                             .arg(m_rank + 1)
                             .arg(m_writeNum)
                             .arg(m_rankList.size());
    refreshGameWindow();
}

void CSpellingBeeManager::imMsg_endGameSoon()
{
    m_roomStatus = RoomStatus_Playing;
    emit sig_gameEndsSoon(kEndSoonMs);
    refreshGameWindow();
}

void CSpellingBeeManager::imMsg_endGame(int lastWriteNum, QJsonObject qJsonObj)
{
    m_roomStatus = RoomStatus_NoRoom;
    m_roomType = RoomType_None;
    m_roomId.clear();
    // The mode is switched and the window refreshed while m_rankList is still filled, because
    // refreshGameWindow() sends nothing once the list is empty.
    m_panelMode = PanelMode_Ended;
    refreshGameWindow();
    // The service's count replaces the local one.
    m_writeNum = lastWriteNum;
    qInfo().noquote() << "endGame" << QJsonDocument(qJsonObj).toJson(QJsonDocument::Compact);

    T_SpellingBeeResult result;
    result.overWord = m_overWord;
    // A player who wrote nothing takes no place, however few wrote.
    result.rank = lastWriteNum > 0 ? m_rank : -1;
    result.writeNum = m_writeNum;
    result.passTime = m_passTime;
    result.timeText = m_timeText;
    // A reference, so the new level and score land directly in the shared author profile.
    TS_Author_Info &author = m_public->authorInfo();
    const QJsonArray list = qJsonObj.value(QStringLiteral("list")).toArray();
    for (const QJsonValue &value : list) {
        const QJsonObject entry = value.toObject();
        // Without the uid test, a signed-out author with uid 0 would match any entry lacking a
        // uid, since intOf() reads a missing value as 0.
        if (author.uid < 1 || intOf(entry.value(QStringLiteral("uid"))) != author.uid)
            continue;
        result.levelId = intOf(entry.value(QStringLiteral("level_id")));
        result.totalScore = intOf(entry.value(QStringLiteral("total_score")));
        result.addScore = intOf(entry.value(QStringLiteral("score")));
        author.userLevel = result.levelId;
        author.userScore = result.totalScore;
        m_db->requireWrite(m_db->updateUserLevel(author.uid, result.levelId, result.totalScore),
                           "updateUserLevel");
        break;
    }
    m_finishedGame = result;

    // The figures are kept for the result dialog and the counters reset
    // before it opens: a next game's messages may arrive while it is open.
    resetGameCounters();
    m_rankList = QJsonArray();
    emit sig_rankWordNumChanged(0);
    // Sent from the local copy: the members behind these figures have already been reset.
    emit sig_im_endGame(result.overWord, result.rank, result.writeNum, result.passTime,
                        result.totalScore, result.addScore, result.levelId);
    emit sig_gameResult(result.totalScore, result.addScore, result.levelId);
}

// ---- helpers ------------------------------------------------------------------

void CSpellingBeeManager::endLostRoom(bool wasPlaying)
{
    // Logged first, because the id is cleared a few lines further down.
    qWarning() << "the service no longer has room" << m_roomId << (wasPlaying ? "(game running)" : "(waiting)");
    m_roomStatus = RoomStatus_NoRoom;
    m_roomType = RoomType_None;
    m_roomId.clear();
    // Stops acceptsRoomMessage() from taking later messages on the strength of requests made
    // before the room was lost.
    m_roomRequests = 0;
    m_isOwner = false;
    // Same order as at a regular end: the ended panel has to be shown before the ranking is
    // emptied, and it is skipped when no ranking ever appeared.
    if (!m_rankList.isEmpty()) {
        m_panelMode = PanelMode_Ended;
        refreshGameWindow();
    }
    m_rankList = QJsonArray();
    m_memberList = QJsonArray();
    resetGameCounters();
    clearMemberRow();
    emit sig_rankWordNumChanged(0);
    emit CJobNotifier::instance()->sig_failed(
        wasPlaying ? tr("The game ended without a result.") : tr("The room no longer exists."), 3 * kToastMs);
    // Comes last, so receivers that query this manager already find no room, no members and
    // counters at zero.
    emit sig_gameLost();
}

void CSpellingBeeManager::clearMemberRow()
{
    for (int card = 0; card < kMemberCards; ++card)
        emit sig_memberCleared(card);
}

// Erases the figures of one game, with rank -1 standing for no place. The ranking, the member list
// and the target values are not touched. A caller that still needs the results must copy them
// first, as imMsg_endGame() does.
void CSpellingBeeManager::resetGameCounters()
{
    m_writeNum = 0;
    m_reportedWriteNum = 0;
    m_rank = -1;
    m_passTime = 0;
    m_timeText.clear();
}
