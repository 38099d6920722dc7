#ifndef CSPELLINGBEEMANAGER_H
#define CSPELLINGBEEMANAGER_H

#include "manager/SpellingBeeTypes.h"
#include "records/ImRecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>
#include <QString>

class CInkfarnHttp;
class CInkfarnDb;
class CPublicManager;

// The typing-competition state of the signed-in author: the room, its kind
// and owner, and the figures of the running game. It sends the competition
// requests, applies their answers and the game messages, and tells the
// competition windows through its signals: the windows decide what to show.
// The signals below are emitted synchronously, so a window connected with a
// direct connection sees them in the order they happen. GUI thread only.
class CSpellingBeeManager : public QObject
{
    Q_OBJECT
public:
    static CSpellingBeeManager *getInstance();

    // ---- state ------------------------------------------------------------
    // The status as known, without asking the service.
    SpellingBee_Room_Status roomStatus() const { return m_roomStatus; }
    // Waits for the messaging sign-in (at most 50 rounds of 200 ms), then
    // asks the service synchronously. 0 when the sign-in never came; a
    // caller that arrives while another waits gets the status as known.
    SpellingBee_Room_Status getRoomStatus();
    // The room id and kind; asked of the service first while the status is 0.
    QString getRoomId();
    SpellingBee_Room_Type getRoomType();
    // The same without asking.
    const QString &roomId() const { return m_roomId; }
    SpellingBee_Room_Type roomType() const { return m_roomType; }

    bool isOwner() const { return m_isOwner; }
    // Set by the owner's member card: true when the owner is the author.
    void setIsOwner(bool owner);
    // The author owns the room and it holds at least two members.
    bool canStartGame() const;

    const QJsonArray &memberList() const { return m_memberList; }
    const QJsonArray &rankList() const { return m_rankList; }
    int overWord() const { return m_overWord; }
    // The service's numbers of its games as last given; 0 until then.
    int matchSize() const { return m_matchSize; }
    int timeLimitSecs() const { return m_timeLimitSecs; }
    int passTime() const { return m_passTime; }
    const QString &timeText() const { return m_timeText; }
    // Own 0-based place in the ranking; -1 without one.
    int rank() const { return m_rank; }
    int writeNum() const { return m_writeNum; }
    // The figures of the game that ended last (for the result dialog).
    const T_SpellingBeeResult &finishedGame() const { return m_finishedGame; }

    // The elapsed game time as the panels show it: seconds below a minute,
    // whole minutes from then on.
    static QString timeTextOf(int seconds);

    // ---- floating panels ----------------------------------------------------
    SpellingBee_Panel_Mode panelMode() const { return m_panelMode; }
    // The panels' buttons: shrink and enlarge 2, full 3, close 1.
    void setPanelMode(SpellingBee_Panel_Mode mode);
    // Tells the windows that the panels are to follow the current ranking
    // and panel mode (sig_gameWindowChanged); nothing while no ranking is
    // known.
    void refreshGameWindow();
    // Shows the own game word count on the compact panel.
    void refreshRankWordNum();

    // ---- requests (the answers come back through asynBack) ------------------
    void spellingBee_matchRoom(TC_Im_Room &request);                 // 5002
    // Nothing is sent for a count below 1.
    void spellingBee_updateWordNum(TC_Im_UpdateWordNum &request);    // 5003
    void spellingBee_cancelMember(T_Http_Custom &custom);            // 5004
    bool spellingBee_friendRoom(TC_Im_Room &request);                // 5005
    bool spellingBee_isInRoom(T_Http_Custom &custom);                // 5006
    // The synchronous room query; the transport result (0 on success).
    QNetworkReply::NetworkError _spellingBee_isInRoom();             // 5006
    bool spellingBee_joinGame(TC_Im_JoinGame &request);              // 5007
    bool spellingBee_leaveRoom(TC_Im_LeaveRoom &request);            // 5008
    bool spellingBee_startGame(T_Http_Custom &custom);               // 5009
    // ---- what the windows ask for (the name and picture sent are the
    // signed-in author's) -------------------------------------------------------
    void matchRoom();
    // False: nothing sent (no author name).
    [[nodiscard]] bool createFriendRoom();
    void cancelMatching();
    // False: nothing sent (no author name, or roomId is no room id).
    [[nodiscard]] bool joinRoom(const QString &roomId);
    void startRoomGame();
    // The own game word count; nothing is sent for a count below 1.
    void reportWordNum(int words);
    // Leaves the room this program is in; nothing is sent while it is in none.
    void leaveCurrentRoom();

    // The asynchronous room query after every sign-in.
    bool checkInRoom();
    // Leaves a waiting room at sign-out and at quit (with a short blocking
    // time-out, so the request leaves before the program does); always
    // empties the member row and the ranking.
    void leaveRoom();
    // Answers of the job types 5002 to 5009.
    void asynBack(int jobType, const QByteArray &data);
    // A room answer of job 5006: only code 200 changes anything. A room or
    // game the author was in that the service no longer has ends here
    // without a result (the service went away meanwhile).
    void applyInRoomReply(const TS_Im_IsInRoom &reply);
    // The messaging sign-in came back after a lost connection: asks the
    // service whether the author's room and game still exist.
    void onMessagingReconnected();

    // ---- game messages --------------------------------------------------------
    // Whether a competition message from this group conversation belongs to
    // the author's room (or, while waiting for a match, to the room that the
    // message announces).
    bool acceptsRoomMessage(const QString &conversationId, const QJsonObject &content) const;
    // Applies one competition message and queues its slot.
    void dispatchImMsg(const QString &funcType, const QJsonObject &content);

    // Letters, digits, "_" and "-", 1 to 64 of them.
    static bool isValidRoomId(const QString &roomId);

    // Status changes outside the answers and messages (tests, state resets).
    void setRoomStatus(SpellingBee_Room_Status status) { m_roomStatus = status; }

    // Word reports sent and the count of the last one.
    int wordNumReportCount() const { return m_wordNumReportCount; }
    int lastReportedWordNum() const { return m_lastReportedWordNum; }
    int rankRefreshCount() const { return m_rankRefreshCount; }

    // ---- the writing window's game counters ----------------------------------
    // Own words counted in the running game, the count last reported and
    // the server time of the last counted growth.
    int m_writeNum = 0;
    int m_reportedWriteNum = 0;
    qint64 m_lastCountTime = 0;

signals:
    void sig_RecvMatchRoom(int code, int isInGame, int overWord, QString msg);
    void sig_im_startGame();
    void sig_im_endGame(int overWord, int rank, int writeNum, int passTime, int totalScore,
                        int addScore, int levelId);
    void sig_RecvCancel(int code, QString msg);
    void sig_imMsg(QString funcType, QJsonObject qJsonObj);
    void sig_changeToOwner();
    void sig_setStartGameBtnEnable(bool bFlag);
    void sig_createRoom_T(bool);
    void sig_joinRoom_T(bool, QString);
    void sig_quitRoom_T(bool);
    // The author's room or game is gone without a result; the competition
    // page returns to its start.
    void sig_gameLost();
    // The messaging sign-in never came while the room status was asked.
    void sig_roomStatusUnavailable();

    // ---- the room member row (cards 0 to 7) -----------------------------
    void sig_memberSet(int card, const QJsonObject &member);
    void sig_memberCleared(int card);

    // ---- the floating game panels ---------------------------------------
    // The ranking, the panel mode or the game figures changed.
    void sig_gameWindowChanged();
    // A new game starts: the full ranking list empties.
    void sig_rankListCleared();
    // The own word count of the running game (0 once it ended).
    void sig_rankWordNumChanged(int words);
    // The game ends soon; the banner stays this long.
    void sig_gameEndsSoon(int msec);

    // ---- end of a game ----------------------------------------------------
    // The author's scores after a game (finishedGame() holds the rest),
    // emitted after sig_im_endGame.
    void sig_gameResult(int totalScore, int addScore, int levelId);

public slots:
    void imMsg_startGame();
    void imMsg_endGameSoon();
    void imMsg_endGame(int lastWriteNum, QJsonObject qJsonObj);
    void imMsg_rankingList();
    void imMsg_listMember();

private:
    CSpellingBeeManager();

    void asynBack_MatchRoom(const QByteArray &data);
    void asynBack_JoinGame(const QByteArray &data);
    void clearMemberRow();
    void endLostRoom(bool wasPlaying);
    void resetGameCounters();

    int m_overWord = 0;
    int m_matchSize = 0;
    int m_timeLimitSecs = 0;
    int m_passTime = 0;
    QString m_timeText;
    int m_rank = -1;
    CInkfarnHttp *m_http = nullptr;
    CInkfarnDb *m_db = nullptr;
    SpellingBee_Panel_Mode m_panelMode = PanelMode_None;
    QJsonArray m_rankList;
    QJsonArray m_memberList;
    SpellingBee_Room_Status m_roomStatus = RoomStatus_NotAsked;
    SpellingBee_Room_Type m_roomType = RoomType_None;
    bool m_isOwner = false;
    QString m_roomId;
    CPublicManager *m_public = nullptr;

    T_SpellingBeeResult m_finishedGame;
    bool m_statusQueryRunning = false;
    // Match, create and join requests whose answers are still to come.
    int m_roomRequests = 0;
    int m_wordNumReportCount = 0;
    int m_lastReportedWordNum = 0;
    int m_rankRefreshCount = 0;
};

#endif // CSPELLINGBEEMANAGER_H
