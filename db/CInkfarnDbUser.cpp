// The author's rows, settings, the installation's system row and the writing
// statistics of CInkfarnDb.
#include "db/CInkfarnDb.h"

#include <QDebug>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "common/CCommonHelper.h"
#include "db/CLockPassword.h"

namespace {
// Gives setLastLogin and addStatisticsJob one common time source. The cast narrows the helper's
// value, so it has to stay within the range of int.
int now()
{
    return int(CCommonHelper::currentServerTime());
}

// Starting value of the uv column in a new usage row. The number of zeros fixes how many entries
// getClientStatistics gets when it splits the text at the commas.
const QString kEmptyUv = QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,0");
} // namespace

// ---- user row and settings ------------------------------------------------

bool CInkfarnDb::insertUser(const TS_Author_Info &author, const T_UserConf &conf)
{
    // This write stays open while insertUserConf begins and ends its own inside it, so the two
    // calls have to stay paired on every path. If the user row fails, insertUserConf is not called
    // and endWrite receives false.
    beginWrite();
    QSqlQuery query(m_db);
    bool ok = exec(query,
                   "insert into tb_user(uid,authorName,sex,sign,birthday,isBindWx,headImgUrl,"
                   "localHeadImg,token,uniqueCode,isFollow) values(?,?,?,?,?,?,?,?,?,?,?)",
                   {author.uid, author.authorName, author.sex, author.sign, author.birthday,
                    author.isBindWx ? 1 : 0, author.headImgUrl, author.localHeadImg, author.token,
                    author.uniqueCode, author.isFollow});
    ok = ok && insertUserConf(author, conf);
    return endWrite(ok);
}

// Creates one row per settings table for a new user. The update methods below only change rows
// that exist, so without these inserts later settings would have nowhere to go. Some fields of
// conf, such as fontColor and pwdLockPwd, are not stored here; updateUserConf writes them.
bool CInkfarnDb::insertUserConf(const TS_Author_Info &author, const T_UserConf &conf)
{
    const T_CreationConf &c = conf.creationConf;
    const T_SystemConf &s = conf.systemConf;
    beginWrite();
    QSqlQuery creation(m_db);
    QSqlQuery system(m_db);
    QSqlQuery words(m_db);
    QSqlQuery lock(m_db);
    // The chain stops at the first insert that fails, and that single result goes to endWrite, so
    // the four rows are reported as one success or one failure.
    const bool ok =
        exec(creation,
             "insert into tb_creation_conf(uid,fontSize,fontFamily,isBlod,isItalics,isUnderLine,"
             "isFocusing,isFocusLine,isCenter) values(?,?,?,?,?,?,?,?,?)",
             {author.uid, c.fontSize, c.fontFamily, c.isBlod, c.isItalics, c.isUnderLine,
              c.isFocusing, c.isFocusLine, c.isCenter})
        && exec(system,
                "insert into tb_system_conf(uid,isAutoOpen,isShowMsgPt,isRecvMsg,isTray,isSound,"
                "hideKey,isAutoUpdate,sensitiveStatus,isLock,memoCount) "
                "values(?,?,?,?,?,?,?,?,?,?,?)",
                {author.uid, s.isAutoOpen, s.isShowMsgPt, s.isRecvMsg, s.isTray, s.isSound,
                 s.hideKey, s.isAutoUpdate, s.sensitiveStatus, s.isLock, s.memoCount})
        && exec(words, "insert into tb_sensitive_words(uid,type) values(?,2)", {author.uid})
        && exec(lock,
                "insert into tb_lock(uid,lockType,lockWords,lockTime,writeWords,writeTime) "
                "values(?,0,0,0,0,0)",
                {author.uid});
    return endWrite(ok);
}

// Overwrites every listed column, so the author passed in has to be completely filled. getUserData
// does not load userLevel and userScore; they must be set from elsewhere before this call. The
// uniqueCode written by insertUser is left alone.
bool CInkfarnDb::updateUser(const TS_Author_Info &author)
{
    QSqlQuery query(m_db);
    return exec(query,
                "update tb_user set authorName = ?,sex = ?,sign = ?,birthday = ?,isBindWx = ?,"
                "headImgUrl = ?,token = ?,localHeadImg = ?,style = ?,windowSize = ?,"
                "userLevel = ?,userScore = ?,isFollow = ? where uid = ?",
                {author.authorName, author.sex, author.sign, author.birthday,
                 author.isBindWx ? 1 : 0, author.headImgUrl, author.token, author.localHeadImg,
                 author.style, author.windowSize, author.userLevel, author.userScore,
                 author.isFollow, author.uid});
}

bool CInkfarnDb::updateUserToken(int uid, const QString &token)
{
    return updateTextColumn("tb_user", "uid", uid, "token", token);
}

// Touches just the two level columns, so a new score can be stored without a filled author record
// as updateUser needs it.
bool CInkfarnDb::updateUserLevel(int uid, int level, int score)
{
    QSqlQuery query(m_db);
    return exec(query, "update tb_user set userLevel = ?,userScore = ? where uid = ?",
                {level, score, uid});
}

// Reads the user row and then three settings rows, each on its own. The result reports only
// whether the user row was read; a settings row that is absent leaves that part of conf as the
// caller passed it. Loading can also write, because a lock password may be converted on the way.
bool CInkfarnDb::getUserData(int uid, TS_Author_Info &author, T_UserConf &conf)
{
    // clearLastLogin stores 0 as the last user, so a cleared login ends here without a query.
    if (uid <= 0)
        return false;
    bool found = false;
    {
        // The braces limit each query's life to its own block, so its result set is released
        // before the next block reads.
        QSqlQuery query(m_db);
        if (exec(query,
                 "select authorName,sex,sign,birthday,isBindWx,headImgUrl,localHeadImg,token,"
                 "uniqueCode,style,windowSize,isFollow from tb_user where uid = ? limit 1",
                 {uid})
            && query.next()) {
            // The numbers are positions in the select list, counted from 0: authorName is 0 and
            // isFollow, the twelfth column, is 11. A column added in the middle shifts all that
            // follow, so append new ones at the end.
            author.authorName = query.value(0).toString();
            author.sex = query.value(1).toString();
            author.sign = query.value(2).toString();
            author.birthday = query.value(3).toString();
            author.isBindWx = query.value(4).toInt() != 0;
            author.headImgUrl = query.value(5).toString();
            author.localHeadImg = query.value(6).toString();
            author.token = query.value(7).toString();
            author.uniqueCode = query.value(8).toString();
            author.style = query.value(9).toInt();
            author.windowSize = query.value(10).toInt();
            author.isFollow = query.value(11).toInt();
            // updateUserConf uses this uid to find the rows to change. It is set only when the
            // user row was found.
            conf.uid = uid;
            found = true;
        }
    }
    {
        QSqlQuery query(m_db);
        if (exec(query,
                 "select fontSize,fontFamily,isBlod,isItalics,isUnderLine,isFocusing,isFocusLine,"
                 "isCenter,isAutoPunctuation,fontColor,isIndent,isSpaces from tb_creation_conf "
                 "where uid = ? limit 1",
                 {uid})
            && query.next()) {
            T_CreationConf &c = conf.creationConf;
            c.fontSize = query.value(0).toInt();
            c.fontFamily = query.value(1).toString();
            c.isBlod = query.value(2).toInt();
            c.isItalics = query.value(3).toInt();
            c.isUnderLine = query.value(4).toInt();
            c.isFocusing = query.value(5).toInt();
            c.isFocusLine = query.value(6).toInt();
            c.isCenter = query.value(7).toInt();
            c.isAutoPunctuation = query.value(8).toInt();
            c.fontColor = query.value(9).toString();
            c.isIndent = query.value(10).toInt();
            c.isSpaces = query.value(11).toInt();
        }
    }
    {
        QSqlQuery query(m_db);
        if (exec(query,
                 "select isAutoOpen,isShowMsgPt,isRecvMsg,isTray,isSound,hideKey,isAutoUpdate,"
                 "sensitiveStatus,isLock,memoCount,pwdLockType,pwdLockTime,pwdLockPwd,isNotebook "
                 "from tb_system_conf where uid = ? limit 1",
                 {uid})
            && query.next()) {
            T_SystemConf &s = conf.systemConf;
            s.isAutoOpen = query.value(0).toInt();
            s.isShowMsgPt = query.value(1).toInt();
            s.isRecvMsg = query.value(2).toInt();
            s.isTray = query.value(3).toInt();
            s.isSound = query.value(4).toInt();
            s.hideKey = query.value(5).toString();
            s.isAutoUpdate = query.value(6).toInt();
            s.sensitiveStatus = query.value(7).toInt();
            s.isLock = query.value(8).toInt();
            s.memoCount = query.value(9).toInt();
            s.pwdLockType = query.value(10).toInt();
            s.pwdLockTime = query.value(11).toInt();
            // There are three outcomes. A placeholder is normalised in memory and not written
            // back. A value that storedForm changes is written back to its column. A value it
            // leaves unchanged causes no write. A failed write back is only logged, and the caller
            // still receives the converted form.
            const QString stored = query.value(12).toString();
            // A password an older version kept as typed is replaced by its key.
            s.pwdLockPwd = CLockPassword::isPlaceholder(stored) ? CLockPassword::placeholder()
                                                                : CLockPassword::storedForm(stored);
            // Kept as typed until the replacement is stored; read again next time.
            if (s.pwdLockPwd != stored && !CLockPassword::isPlaceholder(stored)
                && !updateTextColumn("tb_system_conf", "uid", uid, "pwdLockPwd", s.pwdLockPwd))
                qWarning() << "the lock password's key could not be stored:" << m_lastError;
            s.isNotebook = query.value(13).toInt();
        }
    }
    {
        QSqlQuery query(m_db);
        if (exec(query,
                 "select lockType,lockWords,lockTime,writeWords,writeTime from tb_lock "
                 "where uid = ?",
                 {uid})) {
            // There is no limit here, so if a user had several rows the last one read would decide
            // the values.
            while (query.next()) {
                T_LockConf &l = conf.lockConf;
                l.lockType = query.value(0).toInt();
                l.lockWords = query.value(1).toInt();
                l.lockTime = query.value(2).toInt();
                l.writeWords = query.value(3).toInt();
                l.writeTime = query.value(4).toInt();
            }
        }
    }
    return found;
}

// Replaces all creation settings at once, including the four that insertUserConf leaves out. The
// values are bound by position, so their order must follow the question marks, with uid last.
bool CInkfarnDb::updateCreationConf(const T_CreationConf &c, int uid)
{
    QSqlQuery query(m_db);
    return exec(query,
                "update tb_creation_conf set fontSize = ?,fontFamily = ?,isBlod = ?,isItalics = ?,"
                "isUnderLine = ?,isFocusing = ?,isFocusLine = ?,isCenter = ?,"
                "isAutoPunctuation = ?,fontColor = ?,isIndent = ?,isSpaces = ? where uid = ?",
                {c.fontSize, c.fontFamily, c.isBlod, c.isItalics, c.isUnderLine, c.isFocusing,
                 c.isFocusLine, c.isCenter, c.isAutoPunctuation, c.fontColor, c.isIndent,
                 c.isSpaces, uid});
}

// The password passes through storedForm on every save, including one that getUserData has already
// converted, so storedForm has to return a converted value unchanged. memoCount is not among the
// columns, so a change to it in s is not stored by this method.
bool CInkfarnDb::updateSystemConf(const T_SystemConf &s, int uid)
{
    QSqlQuery query(m_db);
    return exec(query,
                "update tb_system_conf set isAutoOpen = ?,isShowMsgPt = ?,isRecvMsg = ?,"
                "isTray = ?,isSound = ?,hideKey = ?,isAutoUpdate = ?,sensitiveStatus = ?,"
                "isLock = ?,pwdLockType = ?,pwdLockTime = ?,pwdLockPwd = ?,isNotebook = ? "
                "where uid = ?",
                {s.isAutoOpen, s.isShowMsgPt, s.isRecvMsg, s.isTray, s.isSound, s.hideKey,
                 s.isAutoUpdate, s.sensitiveStatus, s.isLock, s.pwdLockType, s.pwdLockTime,
                 CLockPassword::storedForm(s.pwdLockPwd), s.isNotebook, uid});
}

// Takes the key from conf.uid, which getUserData fills in; a conf built by hand needs it set
// first.
bool CInkfarnDb::updateUserConf(const T_UserConf &conf)
{
    // Both parts are tried: a failure of one leaves the other stored.
    const bool system = updateSystemConf(conf.systemConf, conf.uid);
    const bool creation = updateCreationConf(conf.creationConf, conf.uid);
    return system && creation;
}

// Stores the written words and time as totals that replace the old ones, unlike updateStatistics,
// which adds to what is there.
bool CInkfarnDb::updateLockConf(int uid, const T_LockConf &l)
{
    QSqlQuery query(m_db);
    return exec(query,
                "update tb_lock set lockType = ?,lockWords = ?,lockTime = ?,writeWords = ?,"
                "writeTime = ? where uid = ?",
                {l.lockType, l.lockWords, l.lockTime, l.writeWords, l.writeTime, uid});
}

// ---- system row -----------------------------------------------------------

bool CInkfarnDb::getSysData(TS_Author_Info &author, TS_SynchronizaTion_SynData &versions)
{
    // The extra row is read and dropped, so callers of this form cannot tell an empty table from a
    // row that was read: both return true.
    T_SysRow row;
    return getSysData(author, versions, row);
}

// An empty table is not an error: the result is true and all three outputs stay as passed in. Only
// a row that was read sets row.found, so check that before using the values.
bool CInkfarnDb::getSysData(TS_Author_Info &author, TS_SynchronizaTion_SynData &versions,
                            T_SysRow &row)
{
    QSqlQuery query(m_db);
    // Has to be set before the statement runs. The row is read once from front to back, so Qt need
    // not cache results for moving backwards.
    query.setForwardOnly(true);
    if (!query.exec("select lastUid,lastLoginTime,cateVersion,sensitiveVersion,peopleNameVersion,"
                    "levelVersion,maleCateCount,femaleCateCount,updateType,updateChannel,"
                    "updateVersion,updateVersionName,isFirstRun,userGuide from tb_sys limit 1")) {
        // This query does not go through the exec helper, so its error is reported here.
        qDebug() << int(query.lastError().type()) << "  ==  " << query.lastError().text();
        return false;
    }
    if (!query.next())
        return true;
    author.uid = query.value(0).toInt();
    author.lastLoginTime = query.value(1).toInt();
    versions.cateVersion = query.value(2).toInt();
    versions.sensitiveVersion = query.value(3).toInt();
    versions.peopleNameDataVersion = query.value(4).toInt();
    versions.levelVersion = query.value(5).toInt();
    versions.maleCateCount = query.value(6).toInt();
    versions.femaleCateCount = query.value(7).toInt();
    row.updateType = query.value(8).toString();
    row.updateChannel = query.value(9).toString();
    row.updateVersion = query.value(10).toInt();
    row.updateVersionName = query.value(11).toString();
    // Only 1 counts as a first run. The 2 that updateFirstRun writes for false, and an empty
    // column read as 0, both give false.
    row.firstRun = query.value(12).toInt() == 1;
    row.userGuide = query.value(13).toInt();
    row.found = true;
    return true;
}

// There is no where clause because tb_sys is used as a table with a single row, which getSysData
// reads back. The statement inserts nothing, so that row has to exist already.
bool CInkfarnDb::setLastLogin(int uid)
{
    QSqlQuery query(m_db);
    return exec(query, "update tb_sys set lastUid = ?,lastLoginTime = ?", {uid, now()});
}

// Zero stands for no user: getUserData refuses it, so the cleared value cannot load an account.
bool CInkfarnDb::clearLastLogin()
{
    QSqlQuery query(m_db);
    return exec(query, "update tb_sys set lastUid = 0,lastLoginTime = 0");
}

// The column holds 1 for true and 2 for false, not 0, and getSysData compares with 1 to match.
bool CInkfarnDb::updateFirstRun(bool firstRun)
{
    QSqlQuery query(m_db);
    return exec(query, "update tb_sys set isFirstRun = ?", {firstRun ? 1 : 2});
}

// Negative progress is raised to 0 before it is stored: -3 becomes 0, while 4 stays 4.
bool CInkfarnDb::updateUserGuide(int progress)
{
    QSqlQuery query(m_db);
    return exec(query, "update tb_sys set userGuide = ?", {qMax(0, progress)});
}

// ---- writing statistics ---------------------------------------------------

bool CInkfarnDb::createStatistics(int uid, const QString &date)
{
    // Looking first keeps a repeated call for the same day from adding a second row or resetting
    // the counters already collected. An existing row counts as success.
    QSqlQuery find(m_db);
    if (!exec(find, "select id from tb_statistics where uid = ? and date = ?", {uid, date}))
        return false;
    if (find.next())
        return true;
    QSqlQuery insert(m_db);
    return exec(insert,
                "insert into tb_statistics(uid,date,writeTime,wordCount,writeSpeed,netIncrease,"
                "outlineNum,memoNum) values(?,?,0,0,0,0,0,0)",
                {uid, date});
}

// Prepares today as a set of increments rather than a copy of the stored row. Only writeSpeed is
// carried over, and a missing row is created, because updateStatistics can change a row but not
// add one.
bool CInkfarnDb::getUserStatistics(int uid, T_Statistics &today)
{
    if (today.date.isEmpty())
        return false;
    QSqlQuery query(m_db);
    if (!exec(query, "select writeTime,wordCount,writeSpeed from tb_statistics "
                     "where uid = ? and date = ?",
              {uid, today.date}))
        return true;
    bool found = false;
    while (query.next()) {
        today.writeSpeed = query.value(2).toInt();
        found = true;
    }
    if (!found) {
        requireWrite(createStatistics(uid, today.date), "today's statistics row");
        today.writeSpeed = 0;
    }
    // The counters start at zero because updateStatistics adds them to the row. With 500 words
    // stored and 20 newly written, passing 20 gives 520; had the 500 been loaded into today as
    // well, 520 would be added and the row would show 1020.
    today.writeTime = 0;
    today.wordCount = 0;
    today.wordCountAll = 0;
    today.netIncrease = 0;
    today.outlineNum = 0;
    today.memoNum = 0;
    return true;
}

// Adds the given increments to an existing row for that day; kind selects which columns take part.
// An empty date or an unhandled kind returns false without touching the table.
bool CInkfarnDb::updateStatistics(int uid, const T_Statistics &d, int kind)
{
    if (d.date.isEmpty())
        return false;
    QSqlQuery query(m_db);
    // The counters are added up, but writeSpeed is replaced, since a speed is a current value and
    // summing it would mean nothing.
    if (kind == StatisticsType_Write)
        return exec(query,
                    "update tb_statistics set writeTime = writeTime + ?,wordCount = wordCount + ?,"
                    "wordCountAll = wordCountAll + ?,netIncrease = netIncrease + ?,"
                    "writeSpeed = ? where uid = ? and date = ?",
                    {d.writeTime, d.wordCount, d.wordCountAll, d.netIncrease, d.writeSpeed, uid,
                     d.date});
    // Both kinds share one statement that adds both counters, so the one that did not change has
    // to be 0 in d. With outlineNum 1 and memoNum 0, only the outline count grows.
    if (kind == StatisticsType_Outline || kind == StatisticsType_Memo)
        return exec(query,
                    "update tb_statistics set outlineNum = outlineNum + ?,memoNum = memoNum + ? "
                    "where uid = ? and date = ?",
                    {d.outlineNum, d.memoNum, uid, d.date});
    return false;
}

// Keeps one upload job per day by folding new increments into a job already queued for the same
// date, and queues a new one if there is none. Returns the job's id, or 0 when the query or the
// insert fails.
int CInkfarnDb::addStatisticsJob(int uid, const T_Statistics &d)
{
    QSqlQuery query(m_db);
    // The date sits inside the JSON content and not in a column, so the query can narrow only by
    // user and job type; the loop compares the dates.
    if (!exec(query, "select jobId,content from tb_job where uid = ? and jobType = ?",
              {uid, JobType::StatisticsUpload}))
        return 0;
    while (query.next()) {
        QJsonObject object = readJsonObject(query.value(1).toString());
        if (!object.contains("date") || object.value("date").toString() != d.date)
            continue;
        // Taken out now because the query's values are no longer available after finish.
        const int jobId = query.value(0).toInt();
        // A key the stored object lacks reads as 0, so the increment becomes its first value. A
        // stored 120 with an increment of 30 becomes 150, and a negative increment lowers the
        // total.
        auto add = [&object](const char *key, int delta) {
            object.insert(key, object.value(key).toInt() + delta);
        };
        add("wordCount", d.wordCount);
        add("writeTime", d.writeTime);
        add("wordCountAll", d.wordCountAll);
        add("netIncrease", d.netIncrease);
        add("outlineNum", d.outlineNum);
        add("memoNum", d.memoNum);
        // Replaced rather than added, as updateStatistics does with the same value.
        object.insert("writeSpeed", d.writeSpeed);
        // Closes the read on tb_job before the same table is written.
        query.finish();
        writeFoldedRow(jobId, object, now());
        return jobId;
    }
    // No job exists for this date yet, so the increments themselves are the starting totals. The
    // keys have to match those used in the folding above, or later increments would start a second
    // set.
    QJsonObject fresh{{"date", d.date},           {"wordCount", d.wordCount},
                      {"writeSpeed", d.writeSpeed}, {"writeTime", d.writeTime},
                      {"wordCountAll", d.wordCountAll}, {"netIncrease", d.netIncrease},
                      {"outlineNum", d.outlineNum},   {"memoNum", d.memoNum}};
    QSqlQuery insert(m_db);
    if (!exec(insert, "insert into tb_job(content,uid,createTime,jobType) values(?,?,?,?)",
              {QString::fromUtf8(QJsonDocument(fresh).toJson(QJsonDocument::Compact)), uid, now(),
               JobType::StatisticsUpload}))
        return 0;
    // If the driver supplies no usable id, the table is asked instead. A negative answer becomes
    // 0, so callers have one value to test for failure.
    const int id = insert.lastInsertId().toInt();
    return id > 0 ? id : qMax(0, lastInsertId("tb_job"));
}

// Fills the records and totals first, over all of the user's rows and not just the week, and then
// the single days. If the first query fails, the days are left untouched too.
void CInkfarnDb::getUserStatisticsWeek(int uid, T_StatisticsWeek &week)
{
    {
        QSqlQuery query(m_db);
        if (!exec(query,
                  "select max(writeTime),max(wordCount),max(writeSpeed),sum(wordCount),"
                  "sum(writeTime) from tb_statistics where uid = ?",
                  {uid}))
            return;
        // Without a group by, the aggregate query gives one row even for a user with no
        // statistics. Its columns are then null and read as 0.
        if (query.next()) {
            week.maxWriteTime = query.value(0).toInt();
            week.maxWordCount = query.value(1).toInt();
            week.maxWriteSpeed = query.value(2).toInt();
            week.sumWordCount = query.value(3).toInt();
            week.sumWriteTime = query.value(4).toInt();
        }
    }
    // The first entry of week.days has to hold the earliest date, because older rows are not
    // fetched. The comparison also relies on dates being stored in a form that sorts by time.
    QSqlQuery query(m_db);
    if (!exec(query,
              "select date,writeTime,wordCount,writeSpeed,wordCountAll,netIncrease "
              "from tb_statistics where uid = ? and date >= ?",
              {uid, week.days[0].date}))
        return;
    while (query.next()) {
        const QString date = query.value(0).toString();
        // Matches rows to days by date, so the order of the rows does not matter. A day without a
        // row keeps the values the caller gave it, and a row whose date is not in the list is
        // ignored.
        for (T_Statistics &day : week.days) {
            if (day.date != date)
                continue;
            day.writeTime = query.value(1).toInt();
            day.wordCount = query.value(2).toInt();
            day.writeSpeed = query.value(3).toInt();
            day.wordCountAll = query.value(4).toInt();
            day.netIncrease = query.value(5).toInt();
        }
    }
}

// Stores finished daily figures from five parallel lists, where index i means the same day in
// each. The values replace what is stored instead of adding to it: 800 words over a stored 650
// leaves 800, and running the same lists again leaves the same figures.
bool CInkfarnDb::updateStatisticsList(int uid, const TS_AuthorCount_UserData &f)
{
    const int days = f.timeData.size();
    // Checked before the first write, so lists that do not fit together change nothing. Seven
    // dates with six speeds, for example, return false; without the check, the seventh day would
    // read past the end of a list.
    if (f.speedData.size() != days || f.wordData.size() != days
        || f.writeTimeData.size() != days || f.increaseData.size() != days)
        return false;
    // Each day stands alone: if its count query fails, that day is skipped and the loop goes on
    // with the next.
    for (int i = 0; i < days; ++i) {
        const QString &date = f.timeData.at(i);
        QSqlQuery count(m_db);
        if (!exec(count, "select count(*) from tb_statistics where uid = ? and date = ?",
                  {uid, date}))
            continue;
        // Decides between insert and update. The update leaves wordCountAll, outlineNum and
        // memoNum of an existing row as they were, since the lists carry no values for them.
        const int rows = count.next() ? count.value(0).toInt() : 0;
        QSqlQuery write(m_db);
        if (rows < 1)
            exec(write,
                 "insert into tb_statistics(uid,date,writeTime,wordCount,writeSpeed,netIncrease) "
                 "values(?,?,?,?,?,?)",
                 {uid, date, f.writeTimeData.at(i), f.wordData.at(i), f.speedData.at(i),
                  f.increaseData.at(i)});
        else
            exec(write,
                 "update tb_statistics set writeTime = ?,wordCount = ?,writeSpeed = ?,"
                 "netIncrease = ? where uid = ? and date = ?",
                 {f.writeTimeData.at(i), f.wordData.at(i), f.speedData.at(i),
                  f.increaseData.at(i), uid, date});
    }
    return true;
}

// ---- usage flags ----------------------------------------------------------

bool CInkfarnDb::createClientStatistics(int uid, const QString &date)
{
    // As with createStatistics, an existing row for the day is kept, so a second call cannot reset
    // its uv text to zeros.
    QSqlQuery find(m_db);
    if (!exec(find, "select id from tb_client_statistics where uid = ? and date = ?", {uid, date}))
        return false;
    if (find.next())
        return true;
    QSqlQuery insert(m_db);
    return exec(insert, "insert into tb_client_statistics(uid,date,uv) values(?,?,?)",
                {uid, date, kEmptyUv});
}

// Loads the day's usage flags, or creates the row if there is none. In that case today itself is
// not filled and keeps what the caller passed in.
bool CInkfarnDb::getClientStatistics(int uid, T_ClientStatistics &today)
{
    if (today.date.isEmpty())
        return false;
    QSqlQuery query(m_db);
    if (!exec(query, "select * from tb_client_statistics where uid = ? and date = ?",
              {uid, today.date}))
        return true;
    bool found = false;
    while (query.next()) {
        // Read by column name because the select uses a star, so the order of the table's columns
        // does not matter.
        today.uv = query.value("uv").toString();
        // Both forms are filled from the same text: "1,0,3" gives the entries "1", "0" and "3",
        // still as strings.
        today.uvList = today.uv.split(QLatin1Char(','));
        found = true;
    }
    if (!found)
        requireWrite(createClientStatistics(uid, today.date), "today's usage row");
    return true;
}

// Writes the uv text only. Changes made in uvList have to be joined back into uv first, and the
// whole text is replaced, so it must hold every entry and not just the changed one. The day's row
// has to exist, which getClientStatistics arranges.
bool CInkfarnDb::updateClientStatistics(int uid, const T_ClientStatistics &today)
{
    if (today.date.isEmpty())
        return false;
    QSqlQuery query(m_db);
    return exec(query, "update tb_client_statistics set uv = ? where uid = ? and date = ?",
                {today.uv, uid, today.date});
}
