/*
 * Keeps the competition's rooms in memory and runs their games, from gathering players to awarding
 * points. m_rooms owns the rooms by id and m_roomOfAuthor leads from an author to their room, so
 * joining, leaving and closing must change both together. A room waits, runs from start on while
 * reportWords takes in the counts, and ends in finish, which stores the results, sends them and
 * closes the room. The ending flag bars changes just before a game starts and just before it
 * finishes. Delayed game steps carry a room id and look the room up again, because it may be gone
 * by then.
 */
#include "CCompetitionRooms.h"

#include "CDictionaryApi.h"
#include "CMessagingHub.h"
#include "CServiceLog.h"
#include "CServiceStore.h"
#include "T_ServiceTypes.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// A matched game starts a moment after its last player came in, so that the
// match answer reaches that player before the game's first message does.
constexpr int kMatchedStartDelayMs = 500;
// Member lists follow the answer of the call that changed the room: the
// program takes a room's messages only once it knows the room.
constexpr int kMemberListDelayMs = 200;

const QString kRoomId = QStringLiteral("roomid");
const QString kRoomType = QStringLiteral("room_type");
const QString kOverWord = QStringLiteral("over_word");
const QString kPassTime = QStringLiteral("pass_time");

QByteArray messageText(const QString &sceneType, const QString &funcType, const QJsonObject &content)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("sceneType"), sceneType},
                                     {QStringLiteral("funcType"), funcType},
                                     {QStringLiteral("content"), content}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

CCompetitionRooms::CCompetitionRooms(CServiceStore &store, CMessagingHub &hub,
                                     const CCompetitionSettings &settings, QObject *parent)
    : QObject(parent), m_store(store), m_hub(hub), m_settings(settings)
{
    m_clock.start();
}

CCompetitionRooms::~CCompetitionRooms() = default;

bool CCompetitionRooms::isValidRoomId(const QString &roomId)
{
    // Static, so the pattern is built once, on the first call. The ids drawn by newRoomId, ten
    // letters and digits, fit it.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return pattern.match(roomId).hasMatch();
}

CCompetitionRooms::TS_Room *CCompetitionRooms::room(const QString &roomId) const
{
    const auto found = m_rooms.find(roomId);
    return found == m_rooms.end() ? nullptr : found->second.get();
}

// Gives null both for an author without an entry and for an entry whose room no longer exists, so
// callers need only one check.
CCompetitionRooms::TS_Room *CCompetitionRooms::roomOf(int uid) const
{
    const auto found = m_roomOfAuthor.constFind(uid);
    return found == m_roomOfAuthor.constEnd() ? nullptr : room(found.value());
}

int CCompetitionRooms::capacity(const TS_Room &room) const
{
    return room.type == Matched ? m_settings.matchSize : kFriendRoomLimit;
}

QString CCompetitionRooms::newRoomId() const
{
    // Leaves out characters that are easily confused when an id is read aloud or copied: I, O, l,
    // o, 0 and 1. The sizeof below counts the closing null character, hence the minus one, and
    // bounded() excludes its upper limit.
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    QString id;
    do {
        id.clear();
        for (int i = 0; i < 10; ++i)
            id.append(QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet) - 1)]));
    } while (m_rooms.count(id) != 0);
    return id;
}

// Builds a room without players and files it in m_rooms; the caller adds the first player. Matched
// rooms pass 0 as ownerUid, since ownership matters only in friend rooms.
CCompetitionRooms::TS_Room &CCompetitionRooms::newRoom(int type, int ownerUid)
{
    auto room = std::make_unique<TS_Room>();
    room->id = newRoomId();
    room->type = type;
    room->ownerUid = ownerUid;
    // The timer lambdas capture a copy of the id, not the room. A timeout that comes after the
    // room has closed then finds nothing and does nothing.
    const QString id = room->id;
    room->rankingTimer.setInterval(m_settings.rankingIntervalMs);
    connect(&room->rankingTimer, &QTimer::timeout, this, [this, id] { sendRanking(id); });
    room->endsSoonTimer.setSingleShot(true);
    connect(&room->endsSoonTimer, &QTimer::timeout, this, [this, id] { sendEndsSoon(id); });
    room->timeLimitTimer.setSingleShot(true);
    connect(&room->timeLimitTimer, &QTimer::timeout, this, [this, id] { finish(id); });
    // Taken before the pointer is moved into the map. The room itself stays where it is on the
    // heap, so the reference holds while other rooms come and go.
    TS_Room &made = *room;
    m_rooms.emplace(id, std::move(room));
    CServiceLog::write(QStringLiteral("competition: room %1 opened (%2)")
                           .arg(id, type == Matched ? QStringLiteral("matched") : QStringLiteral("friend")));
    return made;
}

// Checks nothing itself: callers make sure that the author is in no room and that a seat is free.
// Players are appended, so the list stays in joining order, which decides the next owner, the
// stored seat and the last tie-break of the ranking.
void CCompetitionRooms::addPlayer(TS_Room &room, const TS_Author &author)
{
    TS_Player player;
    player.author = author;
    room.players.append(player);
    m_roomOfAuthor.insert(author.uid, room.id);
    m_hub.addToGroup(room.id, QString::number(author.uid));
    sendMemberListSoon(room.id);
}

void CCompetitionRooms::sendMemberListSoon(const QString &roomId)
{
    // The list is built when the timer fires, not when it is set. With joins at 0 and 100 ms, the
    // messages at 200 and 300 ms both name both players. Once the game runs no list is sent, as
    // the startGame message carries the players.
    QTimer::singleShot(kMemberListDelayMs, this, [this, roomId] {
        const TS_Room *current = room(roomId);
        if (current && !current->running)
            sendMemberList(*current);
    });
}

void CCompetitionRooms::removePlayer(TS_Room &room, int uid)
{
    // The group hears the new member list first, the leaver no more.
    m_hub.removeFromGroup(room.id, QString::number(uid));
    m_roomOfAuthor.remove(uid);
    room.players.erase(std::remove_if(room.players.begin(), room.players.end(),
                                      [uid](const TS_Player &p) { return p.author.uid == uid; }),
                       room.players.end());
    // An empty room is closed at once, so a waiting room has at least one player and first() below
    // is valid.
    if (room.players.isEmpty()) {
        closeRoom(room.id);
        return;
    }
    if (room.type == Friend && room.ownerUid == uid)
        room.ownerUid = room.players.first().author.uid;   // the earliest still in the room
    sendMemberListSoon(room.id);
}

void CCompetitionRooms::closeRoom(const QString &roomId)
{
    const auto found = m_rooms.find(roomId);
    if (found == m_rooms.end())
        return;
    // Frees the players for another room; a leftover entry would tie them to an id that no longer
    // exists.
    for (const TS_Player &player : found->second->players)
        m_roomOfAuthor.remove(player.author.uid);
    m_hub.dissolveGroup(roomId);
    // Timers of the room may be the caller: delete it once the call is done.
    TS_Room *closing = found->second.release();
    m_rooms.erase(found);
    closing->rankingTimer.stop();
    closing->endsSoonTimer.stop();
    closing->timeLimitTimer.stop();
    // The delay also keeps roomId readable for the log line below: removePlayer passes the id
    // stored inside this very room.
    QTimer::singleShot(0, this, [closing] { delete closing; });
    CServiceLog::write(QStringLiteral("competition: room %1 closed").arg(roomId));
}

QJsonObject CCompetitionRooms::roomFields(const TS_Room &room) const
{
    return QJsonObject{{kRoomId, room.id}, {kRoomType, room.type}, {kOverWord, m_settings.targetWords}};
}

QJsonObject CCompetitionRooms::withGameNumbers(QJsonObject reply) const
{
    // The program's rules panel states the numbers this service plays.
    reply.insert(QStringLiteral("match_size"), m_settings.matchSize);
    reply.insert(QStringLiteral("time_limit"), m_settings.timeLimitSecs);
    return reply;
}

// Whole seconds, rounded down: 1999 ms gives 1. A room that is not running gives 0, whatever its
// startMs.
int CCompetitionRooms::passTime(const TS_Room &room) const
{
    return room.running ? int((now() - room.startMs) / 1000) : 0;
}

// Room messages go out under the scene type "code"; the personal level messages in finish use
// "level" instead.
void CCompetitionRooms::sendToRoom(const TS_Room &room, const QString &funcType, const QJsonObject &content)
{
    m_hub.sendToGroup(room.id, messageText(QStringLiteral("code"), funcType, content));
}

void CCompetitionRooms::sendMemberList(const TS_Room &room)
{
    QJsonArray members;
    for (const TS_Player &player : room.players) {
        members.append(QJsonObject{
            {QStringLiteral("uid"), player.author.uid},
            {QStringLiteral("nicker"), player.author.nicker},
            {QStringLiteral("img"), player.author.img},
            {QStringLiteral("level_id"), player.author.levelId},
            {QStringLiteral("is_owner"), room.type == Friend && room.ownerUid == player.author.uid ? 1 : 0},
        });
    }
    QJsonObject content = roomFields(room);
    content.insert(QStringLiteral("member_list"), members);
    sendToRoom(room, QStringLiteral("listMember"), content);
}

// Answers with the same set of keys whether or not the author has a room; without one the id is
// empty and the type is 0.
QJsonObject CCompetitionRooms::isInRoom(int uid) const
{
    const TS_Room *room = roomOf(uid);
    if (!room)
        return withGameNumbers(QJsonObject{{kRoomId, QString()}, {QStringLiteral("is_in_game"), 0},
                                           {kRoomType, 0}, {kOverWord, m_settings.targetWords}});
    QJsonObject reply = roomFields(*room);
    reply.insert(QStringLiteral("is_in_game"), room->running ? 1 : 0);
    return withGameNumbers(reply);
}

// Puts the author into the first matched room with a free seat, or opens one. With a matchSize of
// 4, the first three callers wait; the fourth fills the room, sets ending and starts the game 500
// ms later. An author already waiting gets the same room back and is not added twice, so the
// program may repeat the call.
QJsonObject CCompetitionRooms::matchRoom(const TS_Author &author)
{
    TS_Room *target = roomOf(author.uid);
    if (target && (target->type != Matched || target->running))
        throw CRequestRefused(QStringLiteral("你已在房间中"));
    if (!target) {
        for (const auto &entry : m_rooms) {
            TS_Room &candidate = *entry.second;
            // The ending test passes over a full room during its start delay, when running is
            // still false.
            if (candidate.type == Matched && !candidate.running && !candidate.ending
                && candidate.players.size() < capacity(candidate)) {
                target = &candidate;
                break;
            }
        }
        if (!target)
            target = &newRoom(Matched, 0);
        addPlayer(*target, author);
        if (target->players.size() >= capacity(*target)) {
            const QString id = target->id;
            target->ending = true;   // full: no one else is matched into it
            QTimer::singleShot(kMatchedStartDelayMs, this, [this, id] {
                if (TS_Room *full = room(id)) {
                    // Must be cleared before the game starts: reportWords, sendRanking and
                    // sendEndsSoon all turn away while ending is set.
                    full->ending = false;
                    if (!full->running && full->players.size() >= 2)
                        start(*full);
                }
            });
        }
    }
    QJsonObject reply{{QStringLiteral("msg"), QStringLiteral("匹配中")},
                      {kOverWord, m_settings.targetWords},
                      {kRoomId, target->id},
                      {QStringLiteral("is_in_game"), target->running ? 1 : 0}};
    return reply;
}

// Cancelling while in no room is no error, so a repeated cancel does no harm. Once the room is
// full, ending blocks the cancel, which keeps the players together until the game starts.
void CCompetitionRooms::cancelMatch(int uid)
{
    TS_Room *room = roomOf(uid);
    if (!room)
        return;
    if (room->type != Matched)
        throw CRequestRefused(QStringLiteral("你不在匹配中"));
    if (room->running || room->ending)
        throw CRequestRefused(QStringLiteral("比赛已开始，无法取消"));
    removePlayer(*room, uid);
}

QJsonObject CCompetitionRooms::openFriendRoom(const TS_Author &author)
{
    if (author.nicker.isEmpty())
        throw CRequestRefused(QStringLiteral("请先设置笔名"));
    if (roomOf(author.uid))
        throw CRequestRefused(QStringLiteral("你已在房间中"));
    // The creator becomes the owner and the first player in one call, so a friend room is not left
    // empty for others to find.
    TS_Room &room = newRoom(Friend, author.uid);
    addPlayer(room, author);
    return QJsonObject{{kRoomId, room.id}};
}

QJsonObject CCompetitionRooms::joinRoom(const TS_Author &author, const QString &roomId)
{
    if (!isValidRoomId(roomId))
        throw CRequestRefused(QStringLiteral("房间号无效"));
    TS_Room *target = room(roomId);
    if (!target)
        throw CRequestRefused(QStringLiteral("房间不存在"));
    TS_Room *current = roomOf(author.uid);
    if (current && current != target)
        throw CRequestRefused(QStringLiteral("你已在其他房间中"));
    // A player who is already in this room skips the checks below. Joining again thus works in a
    // full or running room and simply returns its current state.
    if (!current) {
        if (target->running || target->ending)
            throw CRequestRefused(QStringLiteral("比赛已开始"));
        if (target->players.size() >= capacity(*target))
            throw CRequestRefused(QStringLiteral("房间已满"));
        addPlayer(*target, author);
    }
    QJsonObject reply = roomFields(*target);
    reply.insert(QStringLiteral("is_in_game"), target->running ? 1 : 0);
    return reply;
}

void CCompetitionRooms::leaveRoom(int uid, const QString &roomId)
{
    TS_Room *current = roomOf(uid);
    // The id must name the author's own room, so a late request about an earlier room cannot take
    // them out of the present one.
    if (!current || current->id != roomId)
        throw CRequestRefused(QStringLiteral("你不在该房间中"));
    if (current->running || current->ending)
        throw CRequestRefused(QStringLiteral("比赛进行中，无法退出房间"));
    removePlayer(*current, uid);
}

// Only for friend rooms, and only for their owner; matched rooms are started by the timer that
// matchRoom sets.
void CCompetitionRooms::startGame(int uid)
{
    TS_Room *current = roomOf(uid);
    if (!current)
        throw CRequestRefused(QStringLiteral("你不在房间中"));
    if (current->running || current->ending)
        throw CRequestRefused(QStringLiteral("比赛已开始"));
    if (current->type != Friend)
        throw CRequestRefused(QStringLiteral("匹配房间人满后自动开始"));
    if (current->ownerUid != uid)
        throw CRequestRefused(QStringLiteral("只有房主可以开始比赛"));
    if (current->players.size() < 2)
        throw CRequestRefused(QStringLiteral("至少2人才能开始比赛"));
    start(*current);
}

// Callers have checked that at least two players are present and that no game is running. All
// players get the same starting time and a count of 0, so the first ranking is in joining order.
void CCompetitionRooms::start(TS_Room &room)
{
    room.running = true;
    room.startMs = now();
    // The wall clock time makes the id differ from game to game; the points ledger is keyed by it.
    room.gameId = room.id + QLatin1Char('-') + QString::number(QDateTime::currentMSecsSinceEpoch());
    for (TS_Player &player : room.players) {
        player.words = 0;
        player.lastReportWords = 0;
        // The two lastReport fields are the base of the rate check in reportWords; wordsSinceMs
        // decides ties in the ranking.
        player.lastReportMs = room.startMs;
        player.wordsSinceMs = room.startMs;
    }
    storeGame(room);
    QJsonObject content = roomFields(room);
    content.insert(kPassTime, 0);
    content.insert(QStringLiteral("list"), rankingList(room));
    sendToRoom(room, QStringLiteral("startGame"), content);

    room.rankingTimer.start();
    const qint64 limitMs = qint64(m_settings.timeLimitSecs) * 1000;
    // Keeps the value within what a timer's int can hold. A limit of 600 s with a lead of 60 s
    // gives 540000 ms; a lead of 700 s would give -100000, which becomes 0, so the notice goes out
    // at once.
    const auto asTimeout = [](qint64 ms) { return int(qBound<qint64>(0, ms, std::numeric_limits<int>::max())); };
    room.endsSoonTimer.start(asTimeout(limitMs - qint64(m_settings.endsSoonLeadSecs) * 1000));
    room.timeLimitTimer.start(asTimeout(limitMs));
    CServiceLog::write(QStringLiteral("competition: game of room %1 started with %2 players")
                           .arg(room.id).arg(room.players.size()));
}

void CCompetitionRooms::reportWords(int uid, int words)
{
    TS_Room *current = roomOf(uid);
    if (!current || !current->running || current->ending)
        throw CRequestRefused(QStringLiteral("比赛未在进行"));
    if (words < 1)
        throw CRequestRefused(QStringLiteral("word_num 须大于 0"));
    // addPlayer and removePlayer keep the list in step with m_roomOfAuthor, so an author whose
    // room was found above has an entry here.
    auto player = std::find_if(current->players.begin(), current->players.end(),
                               [uid](const TS_Player &p) { return p.author.uid == uid; });
    // An equal count ends here as well, so repeating a report does not move the time that decides
    // ties.
    if (words <= player->words)
        return;   // an older report overtaken by a newer one

    // The program counts at most maxWordsPerTick words per writing tick; a
    // count that grew faster since the start or since the last accepted
    // report was not typed. Allowed for: a little network delay (slack
    // ticks) and a tick timer that fires up to a tenth early.
    const qint64 at = now();
    const auto allowed = [this](qint64 elapsedMs) {
        // Multiplied before dividing, so the extra tenth is not lost to whole numbers; a part of a
        // tick is dropped. With a tickMs of 1000, maxWordsPerTick 5 and slackTicks 2, 10000 ms
        // make 11 ticks and allow 5 * (11 + 2) = 65 words.
        const qint64 ticks = elapsedMs * 11 / 10 / m_settings.tickMs;
        return qint64(m_settings.maxWordsPerTick) * (ticks + m_settings.slackTicks);
    };
    const qint64 sinceStart = allowed(at - current->startMs);
    const qint64 sinceReport = player->lastReportWords + allowed(at - player->lastReportMs);
    // Both limits are needed. Each accepted report grants new slack in sinceReport, which
    // sinceStart keeps from adding up over many reports; sinceReport stops a sudden jump after a
    // slow stretch. With the numbers above, 40 words accepted at 10 s and a report at 12 s give
    // min(75, 40 + 20) = 60, so 61 is refused.
    if (words > qMin(sinceStart, sinceReport)) {
        CServiceLog::write(QStringLiteral("competition: word count of %1 in room %2 refused (%3 after %4 ms)")
                               .arg(uid).arg(current->id).arg(words).arg(at - current->startMs));
        // A refusal leaves the player's fields as they were, so the allowance goes on growing and
        // the same count can pass later.
        throw CRequestRefused(QStringLiteral("字数增长过快，本次不计"));
    }
    // Stored before the fields change: if the store throws, the count in memory stays at the last
    // accepted one.
    storeWords(*current, *player, words, at);
    player->words = words;
    player->wordsSinceMs = at;
    player->lastReportWords = words;
    player->lastReportMs = at;
    if (words >= m_settings.targetWords) {
        // Ended once this call is answered, outside its transaction.
        current->ending = true;
        const QString id = current->id;
        // Should the time limit end the game first, this call finds the room gone and returns.
        QTimer::singleShot(0, this, [this, id] { finish(id); });
    }
}

// Sorts a copy, so the room's own list keeps its joining order. More words come first; for equal
// counts, the one who reached it earlier: 500 words at 80 s beat 500 at 90 s. The stable sort
// leaves full ties in joining order.
QList<CCompetitionRooms::TS_Player> CCompetitionRooms::ranking(const TS_Room &room) const
{
    QList<TS_Player> ordered = room.players;
    std::stable_sort(ordered.begin(), ordered.end(), [](const TS_Player &a, const TS_Player &b) {
        if (a.words != b.words)
            return a.words > b.words;
        return a.wordsSinceMs < b.wordsSinceMs;
    });
    return ordered;
}

QJsonArray CCompetitionRooms::rankingList(const TS_Room &room) const
{
    QJsonArray list;
    for (const TS_Player &player : ranking(room)) {
        list.append(QJsonObject{{QStringLiteral("uid"), player.author.uid},
                                {QStringLiteral("nicker"), player.author.nicker},
                                {QStringLiteral("img"), player.author.img},
                                {QStringLiteral("word_num"), player.words},
                                {QStringLiteral("level_id"), player.author.levelId}});
    }
    return list;
}

void CCompetitionRooms::sendRanking(const QString &roomId)
{
    TS_Room *current = room(roomId);
    if (!current || !current->running || current->ending)
        return;
    QJsonObject content = roomFields(*current);
    content.insert(kPassTime, passTime(*current));
    content.insert(QStringLiteral("list"), rankingList(*current));
    sendToRoom(*current, QStringLiteral("rankingList"), content);
}

void CCompetitionRooms::sendEndsSoon(const QString &roomId)
{
    TS_Room *current = room(roomId);
    if (!current || !current->running || current->ending)
        return;
    QJsonObject content = roomFields(*current);
    content.insert(kPassTime, passTime(*current));
    sendToRoom(*current, QStringLiteral("endGameSoon"), content);
}

// Reached from the time limit, from a report that meets the target and from endInterruptedGames.
// It does not test ending, because reportWords sets that flag before asking for this call.
void CCompetitionRooms::finish(const QString &roomId)
{
    TS_Room *current = room(roomId);
    if (!current || !current->running)
        return;
    current->rankingTimer.stop();
    current->endsSoonTimer.stop();
    current->timeLimitTimer.stop();

    const QList<TS_Player> ordered = ranking(*current);
    const int count = ordered.size();
    // One result for each player in the same order, even when storing fails, so the loops below
    // can pair both lists by place.
    const QList<TS_Result> results = storeResults(*current, ordered);

    QJsonArray list;
    for (int place = 0; place < count; ++place) {
        const TS_Player &player = ordered.at(place);
        const TS_Result &result = results.at(place);
        list.append(QJsonObject{{QStringLiteral("uid"), player.author.uid},
                                {QStringLiteral("nicker"), player.author.nicker},
                                {QStringLiteral("img"), player.author.img},
                                {QStringLiteral("word_num"), player.words},
                                {QStringLiteral("level_id"), result.newLevel},
                                {QStringLiteral("total_score"), result.total},
                                {QStringLiteral("score"), result.added}});
    }
    QJsonObject content = roomFields(*current);
    content.insert(kPassTime, passTime(*current));
    content.insert(QStringLiteral("list"), list);
    sendToRoom(*current, QStringLiteral("endGame"), content);

    // Level changes are personal, so they go to the one user, after the whole room has had the
    // endGame message. When storing failed, old and new level are equal and nothing is sent.
    for (int place = 0; place < count; ++place) {
        const TS_Result &result = results.at(place);
        if (result.newLevel == result.oldLevel)
            continue;
        const QJsonObject change{{QStringLiteral("own_level_id"), result.oldLevel},
                                 {QStringLiteral("level_id"), result.newLevel}};
        m_hub.sendToUser(QString::number(ordered.at(place).author.uid),
                         messageText(QStringLiteral("level"),
                                     result.newLevel > result.oldLevel ? QStringLiteral("upgrade")
                                                                       : QStringLiteral("downgrade"),
                                     change));
    }
    CServiceLog::write(QStringLiteral("competition: game of room %1 ended after %2 s")
                           .arg(roomId).arg(passTime(*current)));
    // Not cleared earlier, because passTime gives 0 once the room stops running.
    current->running = false;
    // Comes last, since closing dissolves the group that the endGame message was sent to.
    closeRoom(roomId);
}

void CCompetitionRooms::storeGame(const TS_Room &room)
{
    // A game the store does not hold still runs; only a restart would lose it.
    try {
        m_store.exec(QStringLiteral("DELETE FROM competition_games WHERE room_id = ?"), {room.id});
        m_store.exec(QStringLiteral("INSERT INTO competition_games (room_id, game_id, room_type) VALUES (?, ?, ?)"),
                     {room.id, room.gameId, room.type});
        // The seat records the joining order; endInterruptedGames reads the players back by it, so
        // full ties come out the same after a restart.
        for (int seat = 0; seat < room.players.size(); ++seat) {
            const TS_Author &author = room.players.at(seat).author;
            m_store.exec(QStringLiteral("INSERT INTO competition_players (room_id, uid, seat, nicker, img, level_id)"
                                        " VALUES (?, ?, ?, ?, ?, ?)"),
                         {room.id, author.uid, seat, author.nicker, author.img, author.levelId});
        }
    } catch (const CStoreFailure &failure) {
        CServiceLog::write(QStringLiteral("competition: game of room %1 not stored: %2").arg(room.id, failure.message()));
    }
}

// A count accepted at 62000 in a game started at 50000 is kept as 12000. Unlike storeGame, this
// lets a store failure reach the caller, so reportWords does not accept the count.
void CCompetitionRooms::storeWords(const TS_Room &room, const TS_Player &player, int words, qint64 sinceMs)
{
    // Kept relative to the game's start, the only clock that outlives the process.
    m_store.exec(QStringLiteral("UPDATE competition_players SET words = ?, words_since_ms = ? WHERE room_id = ? AND uid = ?"),
                 {words, sinceMs - room.startMs, room.id, player.author.uid});
}

QList<CCompetitionRooms::TS_Result> CCompetitionRooms::storeResults(const TS_Room &room, const QList<TS_Player> &ordered)
{
    // Points by place for everyone who wrote in the game: the last place
    // gets 1, each place above one more. The ledger gives a game's points
    // to an author once, whatever ends the game.
    const int count = ordered.size();
    QList<TS_Result> results;
    try {
        m_store.begin();
        for (int place = 0; place < count; ++place) {
            const TS_Player &player = ordered.at(place);
            const int uid = player.author.uid;
            // With 4 players the first gets 4 and the last 1. A player without words gets 0 but
            // still counts as a place: if only two of the four wrote, they get 4 and 3.
            int added = player.words > 0 ? count - place : 0;
            QSqlQuery ledger = m_store.exec(
                QStringLiteral("INSERT OR IGNORE INTO competition_points (game_id, uid, points) VALUES (?, ?, ?)"),
                {room.gameId, uid, added});
            // No row added means this game was already credited to the author. The steps below
            // still run with 0, so the reply shows the true total.
            if (ledger.numRowsAffected() != 1)
                added = 0;
            const int oldLevel = m_store.scalar(QStringLiteral("SELECT level_id FROM authors WHERE id = ?"), {uid}).toInt();
            // The cap keeps the score within the range of the int it is read into below; the total
            // is read back because the cap may have cut the sum.
            m_store.exec(QStringLiteral("UPDATE authors SET score = MIN(score + ?, 2000000000) WHERE id = ?"),
                         {added, uid});
            const int total = m_store.scalar(QStringLiteral("SELECT score FROM authors WHERE id = ?"), {uid}).toInt();
            // Depends on the total alone, so the level can change even when no points were added.
            const int newLevel = CDictionaryApi::levelForScore(total);
            m_store.exec(QStringLiteral("UPDATE authors SET level_id = ? WHERE id = ?"), {newLevel, uid});
            results.append(TS_Result{added, total, oldLevel, newLevel});
        }
        // In the same transaction as the points: an interruption before the commit leaves the game
        // stored for endInterruptedGames, and after it the game is gone along with the points
        // being credited.
        m_store.exec(QStringLiteral("DELETE FROM competition_games WHERE room_id = ?"), {room.id});
        m_store.commit();
    } catch (const CStoreFailure &failure) {
        m_store.rollback();
        CServiceLog::write(QStringLiteral("competition: results of room %1 not stored: %2").arg(room.id, failure.message()));
        // Drops the results gathered before the failure, as the rollback has undone them, and
        // gives each player 0 points and the level they came in with.
        results.clear();
        for (const TS_Player &player : ordered)
            results.append(TS_Result{0, 0, player.author.levelId, player.author.levelId});
    }
    return results;
}

// Rebuilds the games an earlier process left in the store and ends them with their last stored
// counts; they are not played on. It works in three passes: rooms, then players, then finish, so
// no game is deleted while the list of games is still being read.
void CCompetitionRooms::endInterruptedGames()
{
    QStringList roomIds;
    try {
        QSqlQuery games = m_store.exec(QStringLiteral("SELECT room_id, game_id, room_type FROM competition_games"));
        while (games.next()) {
            const QString id = games.value(0).toString();
            // An id already in memory belongs to a live room, which must not be replaced.
            if (m_rooms.count(id) != 0)
                continue;
            TS_Room &room = newRoom(games.value(2).toInt(), 0);
            // newRoom drew a fresh id: the stored game keeps its own.
            auto made = m_rooms.find(room.id);
            std::unique_ptr<TS_Room> owned = std::move(made->second);
            m_rooms.erase(made);
            owned->id = id;
            owned->gameId = games.value(1).toString();
            owned->running = true;
            // The old clock reading means nothing in this process. Any common base will do, as the
            // stored times are relative to the start and only their order counts in the ranking.
            owned->startMs = now();
            m_rooms.emplace(id, std::move(owned));
            roomIds.append(id);
        }
        // Releases the finished query before the next statements run on the same store.
        games.finish();
        for (const QString &id : roomIds) {
            TS_Room *restored = room(id);
            QSqlQuery players = m_store.exec(
                QStringLiteral("SELECT uid, nicker, img, level_id, words, words_since_ms FROM competition_players"
                               " WHERE room_id = ? ORDER BY seat"), {id});
            while (players.next()) {
                // Filled in directly rather than through addPlayer, which would put the author
                // into m_roomOfAuthor and the messaging group and announce a room that is about to
                // close.
                TS_Player player;
                player.author.uid = players.value(0).toInt();
                player.author.nicker = players.value(1).toString();
                player.author.img = players.value(2).toString();
                player.author.levelId = players.value(3).toInt();
                player.words = players.value(4).toInt();
                player.wordsSinceMs = restored->startMs + players.value(5).toLongLong();
                restored->players.append(player);
            }
        }
    } catch (const CStoreFailure &failure) {
        CServiceLog::write(QStringLiteral("competition: stored games not read: %1").arg(failure.message()));
    }
    for (const QString &id : roomIds) {
        CServiceLog::write(QStringLiteral("competition: game of room %1 was interrupted by a restart: ended").arg(id));
        finish(id);
    }
}
