#include "CStatisticsApi.h"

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

QString dayOf(TS_CallContext &call)
{
    const QString text = call.in.text("date");
    if (text.isEmpty())
        return QDate::currentDate().toString(Qt::ISODate);
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw CRequestRefused(QStringLiteral("date must be a day as yyyy-MM-dd"));
    return date.toString(Qt::ISODate);
}

void ensureDayRow(TS_CallContext &call, const QString &day)
{
    call.store.exec(QStringLiteral("INSERT OR IGNORE INTO statistics (author_id, date) VALUES (?, ?)"),
                    {call.session.authorId, day});
}

QJsonValue saveDay(TS_CallContext &call)
{
    const QString day = dayOf(call);
    ensureDayRow(call, day);
    const struct { const char *key; const char *column; } fields[] = {
        {"pc_word", "pc_word"}, {"all_word", "all_word"}, {"write_time", "write_time"},
        {"speed", "speed"}, {"netIncrease", "net_increase"},
    };
    for (const auto &field : fields)
        if (call.in.has(field.key))
            call.store.exec(QStringLiteral("UPDATE statistics SET %1 = ? WHERE author_id = ? AND date = ?")
                                .arg(QLatin1String(field.column)),
                            {call.in.integer(field.key), call.session.authorId, day});
    call.store.exec(QStringLiteral("UPDATE statistics SET update_time = ? WHERE author_id = ? AND date = ?"),
                    {call.in.timeOrNow("update_time"), call.session.authorId, day});
    call.recordChange(kChangeStatistics, 0);
    return QJsonObject();
}

QJsonValue saveNoteCounts(TS_CallContext &call)
{
    const QString day = dayOf(call);
    ensureDayRow(call, day);
    call.store.exec(QStringLiteral("UPDATE statistics SET outline_word_num = ?, memo_word_num = ?"
                                   " WHERE author_id = ? AND date = ?"),
                    {call.in.integer("outline_word_num"), call.in.integer("memo_word_num"),
                     call.session.authorId, day});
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
    const int points = call.in.requiredInteger("score");
    if (points < 1 || points > 100000)
        throw CRequestRefused(QStringLiteral("score must be from 1 to 100000"));
    const int uid = call.session.authorId;
    call.store.exec(QStringLiteral("UPDATE authors SET score = MIN(score + ?, 2000000000) WHERE id = ?"), {points, uid});
    const int total = call.store.scalar(QStringLiteral("SELECT score FROM authors WHERE id = ?"), {uid}).toInt();
    const int level = CDictionaryApi::levelForScore(total);
    call.store.exec(QStringLiteral("UPDATE authors SET level_id = ? WHERE id = ?"), {level, uid});
    call.recordChange(kChangeProfile, 0);
    return QJsonObject{{QStringLiteral("level_id"), level}, {QStringLiteral("score"), total}};
}

QJsonValue banners(TS_CallContext &)
{
    return QJsonObject{{QStringLiteral("bannerList"),
                        CDictionaryApi::dictionaries().value(QStringLiteral("banners")).toArray()}};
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
        throw CRequestRefused(QStringLiteral("type must be 1 or 2"));
    const int page = call.in.integer("page_id");
    const QString day = QDate::currentDate().toString(Qt::ISODate);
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
