// The author's statistics page, writing points, level changes and the daily
// usage flags.
#include "manager/CUserJobManager.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "db/CInkfarnDb.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "manager/CJobNotifier.h"
#include "remote/CInkfarnHttp.h"

#include <QDate>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QTimer>

namespace {

// A page view goes out this long after the call, and the delayed handler in client_statistics
// checks the signed-in author once more before it sends.
constexpr int kPageViewDelayMs = 1000;
// The two kinds of report: a page view for a repeated flag too, a unique view for the first time a
// flag is set on a day.
constexpr int kPageView = 1;
constexpr int kUniqueView = 2;
constexpr int kDayStatisticsJob = JobType::DayStatistics;
constexpr int kPointsJob = JobType::UserPoints;
// One zero for each of the thirteen flags; split at the commas it gives the list that
// client_statistics indexes, so its length also sets the highest flag accepted.
const QString kEmptyFlags = QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,0");

// A started minute counts as a whole one: 0 seconds give 0, 1 gives 60 / 60 = 1, 60 gives 119 / 60
// = 1, and 61 gives 120 / 60 = 2.
int minutesRoundedUp(int seconds)
{
    return (seconds + 59) / 60;
}

} // namespace

// ---- statistics page ------------------------------------------------------------

void CUserJobManager::statisticsPageData(QString &pageData)
{
    const int uid = m_publicManager->authorInfo().uid;
    T_StatisticsWeek week;
    const QDate today = QDate::currentDate();
    // The dates run from oldest to newest: i = 0 is six days ago and i = 6 is today. They are
    // filled in before the store is asked for the week.
    for (int i = 0; i < 7; ++i)
        week.days[i].date = today.addDays(i - 6).toString(QStringLiteral("yyyy-MM-dd"));
    m_db->getUserStatisticsWeek(uid, week);

    TC_AuthorCount_UserData request;
    request.custom.jobType = kDayStatisticsJob;
    request.channel = 1;
    TS_AuthorCount_UserData fetched;
    // Both the transport and the service's own code must report success. Otherwise all five
    // history figures come from the local week, so one page never mixes the two sources.
    const bool answered = m_http->authorCount_userData(request, fetched) == QNetworkReply::NoError
                          && fetched.head.code == HttpCode::Success;

    QJsonObject history;
    history.insert(QStringLiteral("max_speed"), answered ? fetched.max_speed : week.maxWriteSpeed);
    history.insert(QStringLiteral("max_word"), answered ? fetched.max_word : week.maxWordCount);
    history.insert(QStringLiteral("max_write_time"),
                   minutesRoundedUp(answered ? fetched.max_write_time : week.maxWriteTime));
    history.insert(QStringLiteral("sum_word"), answered ? fetched.sum_word : week.sumWordCount);
    history.insert(QStringLiteral("sum_write_time"),
                   minutesRoundedUp(answered ? fetched.sum_write_time : week.sumWriteTime));

    // The arrays run in parallel: the same index means the same day in each. Figures go in as
    // strings, while the history figures above stay numbers.
    QJsonArray speed, dates, words, writeTimes, growth;
    for (const T_Statistics &day : week.days) {
        speed.append(QString::number(day.writeSpeed));
        dates.append(day.date);
        words.append(QString::number(day.wordCount));
        writeTimes.append(QString::number(minutesRoundedUp(day.writeTime)));
        // A day on which the text shrank shows no growth: a net increase of -120 becomes "0".
        growth.append(QString::number(qMax(0, day.netIncrease)));
    }

    const TS_Author_Info &author = m_publicManager->authorInfo();
    CSystemManager *system = CSystemManager::getInstance();
    QJsonObject page;
    page.insert(QStringLiteral("historyData"), history);
    page.insert(QStringLiteral("speedData"), speed);
    page.insert(QStringLiteral("timeData"), dates);
    page.insert(QStringLiteral("wordData"), words);
    page.insert(QStringLiteral("writeTimeData"), writeTimes);
    page.insert(QStringLiteral("NetGrowthWord"), growth);
    page.insert(QStringLiteral("levelName"), system->getLevelName(author.userLevel));
    page.insert(QStringLiteral("levelImg"), system->getLevelImg(author.userLevel, 1));
    page.insert(QStringLiteral("userScore"), author.userScore);
    // The page runs inside an embedded browser: the session token stays
    // with the program.
    pageData = QString::fromUtf8(QJsonDocument(page).toJson(QJsonDocument::Compact));
}

// ---- points -----------------------------------------------------------------------

void CUserJobManager::author_addScore(TC_Im_Score &request)
{
    // Zero or negative points leave neither a queued job nor a request behind.
    if (request.score <= 0)
        return;
    request.custom.jobType = kPointsJob;
    request.custom.uid = m_publicManager->authorInfo().uid;
    // The points are stored as a job before anything is sent, so they do not hang on this one
    // request being answered.
    m_db->requireWrite(m_db->addJob(request.custom, QString(), int(CCommonHelper::currentServerTime()),
                                    request.score),
                       "points job");
    request.custom.jobType = kPointsJob;
    // The answer takes off what this request reported, not the points that
    // gathered in the queued job before.
    CJobManager::getInstance()->noteAdditiveSent(
        request.custom, QJsonObject{{QStringLiteral("points"), request.score}});
    // Sent last, so the job and the note of the reported points are in place before an answer can
    // arrive.
    m_http->im_score_asyn(request);
}

// ---- levels -----------------------------------------------------------------------

void CUserJobManager::onLevelMessage(const QString &sender, const QString &funcType,
                                     const QJsonObject &content)
{
    // Until a sender check is installed each message is refused, so the instant-messaging client
    // must call setLevelSenderCheck before level messages can have an effect.
    if (!m_levelSenderCheck || !m_levelSenderCheck(sender)) {
        qWarning() << "level message from an unknown sender ignored";
        return;
    }
    // A missing id would be read as 0 below and stored as the author's level, so both must be
    // present.
    if (!content.contains(QStringLiteral("own_level_id"))
        || !content.contains(QStringLiteral("level_id")))
        return;
    // Going through QVariant accepts the id as a number or as numeric text: 3 and "3" both give 3,
    // where QJsonValue::toInt would give 0 for the text.
    const int ownLevelId = content.value(QStringLiteral("own_level_id")).toVariant().toInt();
    const int levelId = content.value(QStringLiteral("level_id")).toVariant().toInt();
    // The author record, the store and the dialog belong to the GUI thread.
    QMetaObject::invokeMethod(this, [this, funcType, ownLevelId, levelId]() {
        // The author is looked up here and not before queuing, because a sign-out may have
        // happened while the call waited.
        TS_Author_Info &author = m_publicManager->authorInfo();
        if (author.uid < 1)
            return;
        author.userLevel = levelId;
        m_db->requireWrite(m_db->updateUser(author), "updateUser");
        // These texts are looked up by name at run time and must match the slots' names exactly.
        // Another funcType still updates the level, but nothing is announced.
        const char *announce = funcType == QLatin1String("upgrade")     ? "upgradeLevel"
                               : funcType == QLatin1String("downgrade") ? "downLevel"
                                                                        : nullptr;
        if (announce)
            QMetaObject::invokeMethod(this, announce, Qt::QueuedConnection, Q_ARG(int, ownLevelId),
                                      Q_ARG(int, levelId));
    }, Qt::QueuedConnection);
}

// Both values replace the old ones, they are not added. The signal follows only when the store
// took the row, whereas the shared record is changed in either case.
void CUserJobManager::takeStanding(int levelId, int score)
{
    TS_Author_Info &author = m_publicManager->authorInfo();
    if (author.uid < 1)
        return;
    author.userLevel = levelId;
    author.userScore = score;
    if (m_db->updateUserLevel(author.uid, author.userLevel, author.userScore))
        emit CJobNotifier::instance()->sig_userLevelChanged(author.userLevel, author.userScore);
}

// Changes no record: the middle signal reads the level that onLevelMessage had already put into
// the shared record before it queued this slot.
void CUserJobManager::upgradeLevel(int ownLevelId, int levelId)
{
    const TS_Author_Info &author = m_publicManager->authorInfo();
    emit CJobNotifier::instance()->sig_levelUpgraded(ownLevelId, levelId);
    emit CJobNotifier::instance()->sig_userLevelChanged(author.userLevel, author.userScore);
    emit CJobNotifier::instance()->sig_levelMoved(true, ownLevelId, levelId);
}

// Sends the same signals as upgradeLevel, so listeners to sig_levelUpgraded hear of a drop too;
// the false in sig_levelMoved marks the direction.
void CUserJobManager::downLevel(int ownLevelId, int levelId)
{
    const TS_Author_Info &author = m_publicManager->authorInfo();
    emit CJobNotifier::instance()->sig_levelUpgraded(ownLevelId, levelId);
    emit CJobNotifier::instance()->sig_userLevelChanged(author.userLevel, author.userScore);
    emit CJobNotifier::instance()->sig_levelMoved(false, ownLevelId, levelId);
}

// ---- usage flags ------------------------------------------------------------------

void CUserJobManager::client_statistics(int flag)
{
    const int uid = m_publicManager->authorInfo().uid;
    if (uid < 1)
        return;
    // Scheduled before the flag is looked up, so a flag already set today still counts as a page
    // view. The uid is captured by value to be compared when the timer fires.
    QTimer::singleShot(kPageViewDelayMs, this, [this, flag, uid]() {
        // Reported only while the same author is still signed in: a sign-out
        // empties the day's usage record.
        if (m_publicManager->authorInfo().uid != uid
            || m_publicManager->clientStatistics().date.isEmpty())
            return;
        qDebug() << "pv:" << flag;
        m_http->authorCount_pvUv_asyn(kPageView, flag);
    });

    // The usage record is shared and outlives this call, so the store is read only when its date
    // is not today, which includes the empty date after a sign-out.
    T_ClientStatistics &usage = m_publicManager->clientStatistics();
    const QString today = CCommonHelper::currentDate();
    if (usage.date != today) {
        // A new day starts with no flag set; flags the author already
        // reported today (in an earlier sign-in) stay set.
        usage.uv = kEmptyFlags;
        usage.uvList = usage.uv.split(QLatin1Char(','));
        usage.date = today;
        if (!m_db->getClientStatistics(uid, usage))
            qWarning() << "today's usage flags could not be read; they are reported again";
    }
    // Flags count from 1 and the list from 0: with thirteen entries, flag 1 is index 0 and flag 13
    // is index 12.
    if (flag < 1 || flag > usage.uvList.size())
        return;
    if (usage.uvList.at(flag - 1) == QLatin1String("1"))
        return;
    usage.uvList[flag - 1] = QStringLiteral("1");
    // The list is what gets changed, and the text is rebuilt from it so that both agree. Flag 2 on
    // a fresh day gives "0,1,0" followed by ten more zeros.
    usage.uv = usage.uvList.join(QLatin1Char(','));
    m_db->requireWrite(m_db->updateClientStatistics(uid, usage), "updateClientStatistics");
    qDebug() << "uv:" << flag << usage.uv << usage.uvList;
    m_http->authorCount_pvUv_asyn(kUniqueView, flag);
}
