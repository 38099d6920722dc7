#include "manager/CSpellingBeeManager.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeUi.h"
#include "manager/CUiBridge.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"

#include <QDebug>
#include <QJsonDocument>
#include <QMetaObject>
#include <QRegularExpression>

namespace {
constexpr int kMemberCards = 8;
constexpr int kToastMs = 1000;
constexpr int kEndSoonMs = 3000;
constexpr int kBookListPage = 1;
constexpr int kCreationPage = 7;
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
    return m_roomStatus;
}

QString CSpellingBeeManager::getRoomId()
{
    return m_roomId;
}

SpellingBee_Room_Type CSpellingBeeManager::getRoomType()
{
    return m_roomType;
}

void CSpellingBeeManager::setIsOwner(bool owner)
{
    m_isOwner = owner;
}

bool CSpellingBeeManager::canStartGame() const
{
    return m_isOwner && m_memberList.size() >= 2;
}

QString CSpellingBeeManager::timeTextOf(int seconds)
{
    if (seconds < 60)
        return QStringLiteral("%1 %2").arg(seconds).arg(tr("sec"));
    return QStringLiteral("%1 %2").arg(seconds / 60).arg(tr("min"));
}

bool CSpellingBeeManager::isValidRoomId(const QString &roomId)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return pattern.match(roomId).hasMatch();
}

// ---- floating panels --------------------------------------------------------

void CSpellingBeeManager::setPanelMode(SpellingBee_Panel_Mode mode)
{
    m_panelMode = mode;
    refreshGameWindow();
}

void CSpellingBeeManager::refreshGameWindow()
{
    if (m_rankList.isEmpty())
        return;
    CSpellingBeeUi::instance()->refreshGameWindow();
}

void CSpellingBeeManager::refreshRankWordNum()
{
    ++m_rankRefreshCount;
    CSpellingBeeUi::instance()->setRankWordNum(m_writeNum);
}

// ---- requests ---------------------------------------------------------------

void CSpellingBeeManager::spellingBee_matchRoom(TC_Im_Room &request)
{
    request.custom.jobType = 5002;
    m_http->im_matchRoom_asyn(request);
}

void CSpellingBeeManager::spellingBee_updateWordNum(TC_Im_UpdateWordNum &request)
{
    if (request.word_num < 1)
        return;
    request.custom.jobType = 5003;
    m_lastReportedWordNum = request.word_num;
    ++m_wordNumReportCount;
    m_http->im_updateWordNum_asyn(request);
}

void CSpellingBeeManager::spellingBee_cancelMember(T_Http_Custom &custom)
{
    custom.jobType = 5004;
    m_http->im_cancelMember_asyn(custom);
}

bool CSpellingBeeManager::spellingBee_friendRoom(TC_Im_Room &request)
{
    if (request.nicker.isEmpty())
        return false;
    request.custom.jobType = 5005;
    m_http->im_friendRoom_asyn(request);
    return true;
}

bool CSpellingBeeManager::spellingBee_isInRoom(T_Http_Custom &custom)
{
    custom.jobType = 5006;
    m_http->im_isInRoom_asyn(custom);
    return true;
}

QNetworkReply::NetworkError CSpellingBeeManager::_spellingBee_isInRoom()
{
    return QNetworkReply::UnknownNetworkError;
}

bool CSpellingBeeManager::spellingBee_joinGame(TC_Im_JoinGame &request)
{
    if (request.room_id.isEmpty() || request.nicker.isEmpty())
        return false;
    request.custom.jobType = 5007;
    m_http->im_joinGame_asyn(request);
    return true;
}

bool CSpellingBeeManager::spellingBee_leaveRoom(TC_Im_LeaveRoom &request)
{
    if (request.room_id.isEmpty())
        return false;
    request.custom.jobType = 5008;
    m_http->im_leaveRoom_asyn(request);
    return true;
}

bool CSpellingBeeManager::spellingBee_startGame(T_Http_Custom &custom)
{
    custom.jobType = 5009;
    m_http->im_startGame_asyn(custom);
    return true;
}

bool CSpellingBeeManager::checkInRoom()
{
    T_Http_Custom custom;
    return spellingBee_isInRoom(custom);
}

void CSpellingBeeManager::leaveRoom()
{
    clearMemberRow();
    m_rankList = QJsonArray();
}

void CSpellingBeeManager::asynBack(int jobType, const QByteArray &data)
{
    Q_UNUSED(jobType)
    Q_UNUSED(data)
}

void CSpellingBeeManager::applyInRoomReply(const TS_Im_IsInRoom &reply)
{
    Q_UNUSED(reply)
}

void CSpellingBeeManager::asynBack_MatchRoom(const QByteArray &data)
{
    Q_UNUSED(data)
}

void CSpellingBeeManager::asynBack_JoinGame(const QByteArray &data)
{
    Q_UNUSED(data)
}

// ---- game messages ----------------------------------------------------------

bool CSpellingBeeManager::acceptsRoomMessage(const QString &conversationId,
                                             const QJsonObject &content) const
{
    Q_UNUSED(conversationId)
    Q_UNUSED(content)
    return false;
}

void CSpellingBeeManager::dispatchImMsg(const QString &funcType, const QJsonObject &content)
{
    emit sig_imMsg(funcType, content);
}

void CSpellingBeeManager::imMsg_startGame()
{
}

void CSpellingBeeManager::imMsg_endGameSoon()
{
}

void CSpellingBeeManager::imMsg_endGame(int lastWriteNum, QJsonObject qJsonObj)
{
    Q_UNUSED(lastWriteNum)
    Q_UNUSED(qJsonObj)
}

void CSpellingBeeManager::imMsg_rankingList()
{
}

void CSpellingBeeManager::imMsg_listMember()
{
}

// ---- helpers ------------------------------------------------------------------

void CSpellingBeeManager::clearMemberRow()
{
    CSpellingBeeUi *ui = CSpellingBeeUi::instance();
    for (int card = 0; card < kMemberCards; ++card)
        ui->clearMember(card);
}

void CSpellingBeeManager::resetGameCounters()
{
    m_writeNum = 0;
    m_reportedWriteNum = 0;
    m_rank = -1;
    m_passTime = 0;
    m_timeText.clear();
}

void CSpellingBeeManager::fillAuthor(QString &nicker, QString &img) const
{
    const TS_Author_Info &author = m_public->authorInfo();
    nicker = author.authorName;
    img = author.headImgUrl;
}
