#include "CStatisticsApi.h"

#include "CServiceConfig.h"

#include "CApiRouter.h"
#include "CDictionaryApi.h"
#include "CServiceStore.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>

namespace {

constexpr int kWeekDays = 7;
// The writing tick gives one point per this many typed words.
constexpr int kWordsPerPoint = 200;
// Claims that wait for their day's words: more than a day of typing could
// earn is never kept.
constexpr int kMaxWaitingPoints = 1000;

QString dayOf(TS_CallContext &call)
{
    const QString text = call.in.text("date");
    if (text.isEmpty())
        return QDate::currentDate().toString(Qt::ISODate);
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw CRequestRefused(QStringLiteral("date 须为 yyyy-MM-dd 格式的日期"));
    return date.toString(Qt::ISODate);
}

void ensureDayRow(TS_CallContext &call, const QString &day)
{
    call.store.exec(QStringLiteral("INSERT OR IGNORE INTO statistics (author_id, date) VALUES (?, ?)"),
                    {call.session.authorId, day});
}

QJsonObject standing(TS_CallContext &call)
{
    const int total = call.store.scalar(QStringLiteral("SELECT score FROM authors WHERE id = ?"),
                                        {call.session.authorId}).toInt();
    return QJsonObject{{QStringLiteral("level_id"), CDictionaryApi::levelForScore(total)},
                       {QStringLiteral("score"), total}};
}

int waitingPoints(TS_CallContext &call, const QString &day)
{
    return call.store.scalar(QStringLiteral("SELECT waiting FROM writing_points WHERE author_id = ? AND date = ?"),
                             {call.session.authorId, day}).toInt();
}

// Points the day's uploaded typed words earn and have not given yet.
int unspentPoints(TS_CallContext &call, const QString &day)
{
    const int uid = call.session.authorId;
    const qint64 typed = call.store.scalar(QStringLiteral("SELECT pc_word FROM statistics WHERE author_id = ? AND date = ?"),
                                           {uid, day}).toLongLong();
    const int given = call.store.scalar(QStringLiteral("SELECT points FROM writing_points WHERE author_id = ? AND date = ?"),
                                        {uid, day}).toInt();
    return int(qBound<qint64>(0, typed / kWordsPerPoint, kMaxWaitingPoints)) - given;
}

// Gives claims waiting on claimDay from the words of wordsDay.
void givePoints(TS_CallContext &call, const QString &claimDay, const QString &wordsDay)
{
    const int give = qMin(waitingPoints(call, claimDay), unspentPoints(call, wordsDay));
    if (give <= 0)
        return;
    const int uid = call.session.authorId;
    call.store.exec(QStringLiteral("INSERT INTO writing_points (author_id, date, points) VALUES (?, ?, ?)"
                                   " ON CONFLICT (author_id, date) DO UPDATE SET points = points + excluded.points"),
                    {uid, wordsDay, give});
    call.store.exec(QStringLiteral("UPDATE writing_points SET waiting = waiting - ? WHERE author_id = ? AND date = ?"),
                    {give, uid, claimDay});
    call.store.exec(QStringLiteral("UPDATE authors SET score = MIN(score + ?, 2000000000) WHERE id = ?"), {give, uid});
    const int total = call.store.scalar(QStringLiteral("SELECT score FROM authors WHERE id = ?"), {uid}).toInt();
    call.store.exec(QStringLiteral("UPDATE authors SET level_id = ? WHERE id = ?"),
                    {CDictionaryApi::levelForScore(total), uid});
}

QString dayBefore(const QString &day)
{
    return QDate::fromString(day, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
}

// Gives a day's waiting claims as far as typed words bear them out: first
// the day's own, then the day before's (a point earned just before
// midnight, or queued while offline, may be claimed the next day). Words
// give one point per 200 once, whoever claims what.
void settlePoints(TS_CallContext &call, const QString &claimDay)
{
    givePoints(call, claimDay, claimDay);
    givePoints(call, claimDay, dayBefore(claimDay));
}

QJsonValue saveDay(TS_CallContext &call)
{
    const QString day = dayOf(call);
    ensureDayRow(call, day);
    // Each upload carries what was written since the one before: words,
    // writing time and net growth add up; the speed is the day's best; the
    // total word count is the latest. A field left out keeps its value.
    const struct { const char *key; const char *assignment; } fields[] = {
        {"pc_word", "pc_word = pc_word + ?"},
        {"write_time", "write_time = write_time + ?"},
        {"netIncrease", "net_increase = net_increase + ?"},
        {"speed", "speed = MAX(speed, ?)"},
        {"all_word", "all_word = ?"},
    };
    for (const auto &field : fields)
        if (call.in.has(field.key))
            call.store.exec(QStringLiteral("UPDATE statistics SET %1 WHERE author_id = ? AND date = ?")
                                .arg(QLatin1String(field.assignment)),
                            {call.in.integer(field.key), call.session.authorId, day});
    call.store.exec(QStringLiteral("UPDATE statistics SET update_time = ? WHERE author_id = ? AND date = ?"),
                    {call.in.timeOrNow("update_time"), call.session.authorId, day});
    // Points claimed before these words arrived are given now; the answer
    // tells the program its standing.
    settlePoints(call, day);
    settlePoints(call, QDate::fromString(day, Qt::ISODate).addDays(1).toString(Qt::ISODate));
    call.recordChange(kChangeStatistics, 0);
    return standing(call);
}

QJsonValue saveNoteCounts(TS_CallContext &call)
{
    const QString day = dayOf(call);
    ensureDayRow(call, day);
    // Each upload carries what the outline and the notes grew by since the
    // one before: the day's figures add up; one left out keeps its value.
    for (const char *column : {"outline_word_num", "memo_word_num"})
        if (call.in.has(column))
            call.store.exec(QStringLiteral("UPDATE statistics SET %1 = %1 + ? WHERE author_id = ? AND date = ?")
                                .arg(QLatin1String(column)),
                            {call.in.integer(column), call.session.authorId, day});
    call.recordChange(kChangeStatistics, 0);
    return QJsonObject();
}

QJsonValue week(TS_CallContext &call)
{
    QJsonArray words, increase, days, speed, writeTime;
    const QDate today = QDate::currentDate();
    for (int back = kWeekDays - 1; back >= 0; --back) {
        const QString day = today.addDays(-back).toString(Qt::ISODate);
        QSqlQuery query = call.store.exec(
            QStringLiteral("SELECT pc_word, net_increase, speed, write_time FROM statistics"
                           " WHERE author_id = ? AND date = ?"),
            {call.session.authorId, day});
        const bool found = query.next();
        days.append(day);
        words.append(found ? query.value(0).toInt() : 0);
        increase.append(found ? query.value(1).toInt() : 0);
        speed.append(found ? query.value(2).toInt() : 0);
        writeTime.append(found ? query.value(3).toInt() : 0);
    }
    QSqlQuery history = call.store.exec(
        QStringLiteral("SELECT COALESCE(MAX(pc_word), 0), COALESCE(MAX(write_time), 0), COALESCE(MAX(speed), 0),"
                       " COALESCE(SUM(pc_word), 0), COALESCE(SUM(write_time), 0) FROM statistics WHERE author_id = ?"),
        {call.session.authorId});
    history.next();
    return QJsonObject{
        {QStringLiteral("wordData"), words}, {QStringLiteral("increaseData"), increase},
        {QStringLiteral("timeData"), days}, {QStringLiteral("speedData"), speed},
        {QStringLiteral("writeTimeData"), writeTime},
        {QStringLiteral("historyData"),
         QJsonObject{{QStringLiteral("max_word"), history.value(0).toInt()},
                     {QStringLiteral("max_write_time"), history.value(1).toInt()},
                     {QStringLiteral("max_speed"), history.value(2).toInt()},
                     {QStringLiteral("sum_word"), history.value(3).toInt()},
                     {QStringLiteral("sum_write_time"), history.value(4).toInt()}}},
    };
}

QJsonValue addPoints(TS_CallContext &call)
{
    // The writing tick's points (one per 200 typed words) claimed by the
    // program count as far as the day's uploaded statistics bear them out.
    // A claim may come before the upload of its words (the program sends
    // the point at once and the figures with its next save, or both from
    // its queue after a time offline): it waits for them until the next
    // day ends. A claim beyond the words never adds anything.
    const int points = call.in.requiredInteger("score");
    if (points < 1 || points > 100000)
        throw CRequestRefused(QStringLiteral("score 须在 1 到 100000 之间"));
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    call.store.exec(QStringLiteral("INSERT INTO writing_points (author_id, date, waiting) VALUES (?, ?, MIN(?, ?))"
                                   " ON CONFLICT (author_id, date) DO UPDATE SET waiting = MIN(waiting + ?, ?)"),
                    {call.session.authorId, day, points, kMaxWaitingPoints, points, kMaxWaitingPoints});
    settlePoints(call, day);
    return standing(call);
}

QJsonValue banners(TS_CallContext &call)
{
    // Pictures and pages of the service's own are given as full addresses.
    const QString base = QString::fromLatin1(call.request.baseUrl);
    QJsonArray list;
    for (const QJsonValue &value : CDictionaryApi::dictionaries().value(QStringLiteral("banners")).toArray()) {
        QJsonObject banner = value.toObject();
        for (const QString key : {QStringLiteral("pic_url"), QStringLiteral("link_url")}) {
            const QString address = banner.value(key).toString();
            if (address.startsWith(QLatin1Char('/')))
                banner.insert(key, base + address);
        }
        list.append(banner);
    }
    return QJsonObject{{QStringLiteral("bannerList"), list}};
}

QJsonValue noticeMarker(TS_CallContext &)
{
    // The stand-in has no forum: never any unread notice.
    return QJsonObject{{QStringLiteral("is_red"), 0}, {QStringLiteral("num"), 0}};
}

QJsonValue pageUsage(TS_CallContext &call)
{
    const int type = call.in.requiredInteger("type");
    if (type != 1 && type != 2)
        throw CRequestRefused(QStringLiteral("type 须为 1 或 2"));
    const int page = call.in.integer("page_id");
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    // Anyone may count a view of any page number: a day counts so many
    // pages, and views of further ones are not recorded.
    const bool counted = call.store.scalar(QStringLiteral("SELECT 1 FROM page_usage WHERE day = ? AND type = ? AND page_id = ?"),
                                           {day, type, page}).isValid();
    if (!counted && call.store.scalar(QStringLiteral("SELECT COUNT(*) FROM page_usage WHERE day = ?"), {day}).toInt()
                        >= call.config.pageIdsPerDay)
        return QJsonObject();
    call.store.exec(QStringLiteral("INSERT INTO page_usage (day, type, page_id, count) VALUES (?, ?, ?, 1)"
                                   " ON CONFLICT (day, type, page_id) DO UPDATE SET count = count + 1"),
                    {day, type, page});
    return QJsonObject();
}

} // namespace

void CStatisticsApi::registerRoutes(CApiRouter &router)
{
    router.add(QStringLiteral("/authorcount/saveData"), Access::Session, saveDay);
    router.add(QStringLiteral("/authorcount/memoCount"), Access::Session, saveNoteCounts);
    router.add(QStringLiteral("/authorcount/userData"), Access::Session, week);
    router.add(QStringLiteral("/im/score"), Access::Session, addPoints);
    router.add(QStringLiteral("/author/bannerList"), Access::Public, banners);
    router.add(QStringLiteral("/forum/htmlRed"), Access::Session, noticeMarker);
    router.add(QStringLiteral("/authorcount/pvUv"), Access::Public, pageUsage);
}
