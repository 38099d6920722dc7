#ifndef CCOMPETITIONROOMS_H
#define CCOMPETITIONROOMS_H

#include "CCompetitionSettings.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>

#include <map>
#include <memory>

class CMessagingHub;
class CServiceStore;

// Rooms and games of the typing competition. Friend rooms are opened by an
// owner who invites others by the room id (2 to 8 players, the owner starts,
// the member invited earliest takes over from an owner who leaves); matched
// rooms gather strangers and start once the match size is in. A running game
// sends its ranking at an interval, warns before its time limit and ends when
// a player reaches the target words or at the limit; the end adds points to
// every author, stores their level and tells those whose level changed.
// Everything a room's players see goes to the room's group on the hub.
// Refusals throw CRequestRefused with the text the program shows.
class CCompetitionRooms : public QObject
{
    Q_OBJECT
public:
    enum RoomType { Matched = 1, Friend = 2 };
    static constexpr int kFriendRoomLimit = 8;

    CCompetitionRooms(CServiceStore &store, CMessagingHub &hub, const CCompetitionSettings &settings,
                      QObject *parent = nullptr);
    ~CCompetitionRooms() override;

    struct TS_Author
    {
        int uid = 0;
        QString nicker;
        QString img;
        int levelId = 1;
    };

    QJsonObject isInRoom(int uid) const;
    QJsonObject matchRoom(const TS_Author &author);
    void cancelMatch(int uid);
    QJsonObject openFriendRoom(const TS_Author &author);
    QJsonObject joinRoom(const TS_Author &author, const QString &roomId);
    void leaveRoom(int uid, const QString &roomId);
    void startGame(int uid);
    void reportWords(int uid, int words);

    static bool isValidRoomId(const QString &roomId);

    // Games the service was running when it stopped end now with the words
    // their players had reached: points and levels as at a normal end.
    void endInterruptedGames();

private:
    struct TS_Player
    {
        TS_Author author;
        int words = 0;
        qint64 lastReportMs = 0;    // of the last accepted report
        int lastReportWords = 0;
        qint64 wordsSinceMs = 0;    // when the count reached its value (ties rank the earlier first)
    };

    struct TS_Room
    {
        QString id;
        QString gameId;             // one game of the room; names its points
        int type = Friend;
        int ownerUid = 0;
        QList<TS_Player> players;   // in the order they came in
        bool running = false;
        bool ending = false;
        qint64 startMs = 0;
        QTimer rankingTimer;
        QTimer endsSoonTimer;
        QTimer timeLimitTimer;
    };

    TS_Room *roomOf(int uid) const;
    TS_Room *room(const QString &roomId) const;
    TS_Room &newRoom(int type, int ownerUid);
    void addPlayer(TS_Room &room, const TS_Author &author);
    void removePlayer(TS_Room &room, int uid);
    void closeRoom(const QString &roomId);
    int capacity(const TS_Room &room) const;
    QString newRoomId() const;

    void start(TS_Room &room);
    void sendRanking(const QString &roomId);
    void sendEndsSoon(const QString &roomId);
    void finish(const QString &roomId);
    void storeGame(const TS_Room &room);
    void storeWords(const TS_Room &room, const TS_Player &player, int words, qint64 sinceMs);
    struct TS_Result { int added; int total; int oldLevel; int newLevel; };
    QList<TS_Result> storeResults(const TS_Room &room, const QList<TS_Player> &ordered);
    QList<TS_Player> ranking(const TS_Room &room) const;
    QJsonArray rankingList(const TS_Room &room) const;

    QJsonObject roomFields(const TS_Room &room) const;
    QJsonObject withGameNumbers(QJsonObject reply) const;
    void sendMemberList(const TS_Room &room);
    void sendMemberListSoon(const QString &roomId);
    void sendToRoom(const TS_Room &room, const QString &funcType, const QJsonObject &content);
    int passTime(const TS_Room &room) const;
    qint64 now() const { return m_clock.elapsed(); }

    CServiceStore &m_store;
    CMessagingHub &m_hub;
    const CCompetitionSettings &m_settings;
    std::map<QString, std::unique_ptr<TS_Room>> m_rooms;
    QHash<int, QString> m_roomOfAuthor;
    QElapsedTimer m_clock;
};

#endif // CCOMPETITIONROOMS_H
