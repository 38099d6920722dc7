#include "db/CInkfarnDb.h"

#include <cstdlib>

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include "common/CCommonHelper.h"

namespace {
const char kDbFile[] = "/data/db/wrt.db";
const char kDbFolder[] = "/data/db";
const char kRebuildMarker[] = "/data/db/isCoverDb.txt";
const char kUpgradeScript[] = "/data/db/update.sql";
const char kSchemaResource[] = ":/res/db/new.sql";
const char kProbeConnection[] = "inkfarn_schema_probe";

// Every table and column name of the schema. Names that cannot be bound as
// values are checked against these before they reach a statement.
const QSet<QString> &knownTables()
{
    static const QSet<QString> tables = {
        "tb_book", "tb_volume", "tb_chapter", "tb_contentblade", "tb_outline",
        "tb_memo", "tb_job", "tb_user", "tb_creation_conf", "tb_system_conf",
        "tb_lock", "tb_statistics", "tb_client_statistics", "tb_sys", "tb_cate",
        "tb_level", "tb_people", "tb_sensitive_words"};
    return tables;
}

const QSet<QString> &knownColumns()
{
    static const QSet<QString> columns = {
        "localId", "bookId", "authorId", "bookName", "cateFid", "cateId", "channelType",
        "chapterCount", "coverUrl", "localCover", "createTime", "intro", "updateTime",
        "wordNum", "lastEditChapterId", "orderType", "money", "status", "recyleTime",
        "volumeId", "localBookId", "volumeName", "orderNum", "chapterId", "name",
        "content", "wordCount", "recycleTime", "localVolumeId", "uid", "localChapterId",
        "bladeId", "outlineId", "type", "title", "memoId", "color", "colorUpdateTime",
        "x", "y", "isHold", "width", "height", "jobId", "jobType", "localMemoId", "ext1",
        "authorName", "sex", "sign", "birthday", "isBindWx", "headImgUrl", "localHeadImg",
        "token", "uniqueCode", "style", "windowSize", "userLevel", "userScore", "isFollow",
        "fontSize", "fontFamily", "isBlod", "isItalics", "isUnderLine", "isFocusing",
        "isFocusLine", "isCenter", "isAutoPunctuation", "fontColor", "isIndent", "isSpaces",
        "isAutoOpen", "isShowMsgPt", "isRecvMsg", "isTray", "isSound", "hideKey",
        "isAutoUpdate", "sensitiveStatus", "isLock", "memoCount", "pwdLockType",
        "pwdLockTime", "pwdLockPwd", "isNotebook", "lockType", "lockWords", "lockTime",
        "writeWords", "writeTime", "id", "date", "writeSpeed", "wordCountAll",
        "netIncrease", "outlineNum", "memoNum", "uv", "lastUid", "lastLoginTime",
        "cateVersion", "sensitiveVersion", "peopleNameVersion", "levelVersion",
        "maleCateCount", "femaleCateCount", "updateType", "updateChannel",
        "updateVersion", "updateVersionName", "isFirstRun", "userGuide", "fId",
        "cateName", "childCount", "score", "img", "photo_frame", "small_img",
        "small_photo_frame", "small_medal", "words"};
    return columns;
}

QString readTextFile(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString backupPathFor(const QString &dbPath)
{
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    QString candidate = dbPath + ".bak-" + stamp;
    for (int n = 1; QFile::exists(candidate); ++n)
        candidate = dbPath + ".bak-" + stamp + "-" + QString::number(n);
    return candidate;
}

// The write-ahead log: a commit appends to one file instead of writing and
// deleting a rollback journal, and readers never wait for a writer.
// synchronous=NORMAL: a commit is in the operating system's hands when it
// returns, so the end of the program, however abrupt, loses none; the log
// reaches the disk from a thread of its own within about a second of a
// commit (CStoreDiskSync), not inside each commit (a disk sync per edit cost
// ten times the whole fold). A power cut may take back the commits of that
// last moment; the file stays whole, a job whose deletion is taken back is
// only sent again (saves name their base and their marks, creates are
// matched by their ledger on the service), and texts the service holds from
// before come back at the next synchronisation.
void useWriteAheadLog(QSqlDatabase &db)
{
    QSqlQuery pragma(db);
    if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !pragma.next()
        || pragma.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        qWarning() << "the store stays in rollback-journal mode" << pragma.lastError().text();
    if (!pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        qWarning() << "the store's sync level could not be set" << pragma.lastError().text();
    // The log is copied into the file by the disk-sync thread
    // (CStoreDiskSync), never inside a commit of the window's thread.
    if (!pragma.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")))
        qWarning() << "the store's automatic checkpoint stays on" << pragma.lastError().text();
    // A save of a long chapter changes a few megabytes of pages (its text
    // and its job's): with the default two megabytes of cache the commit
    // spilled pages to the log and read them back in the middle.
    if (!pragma.exec(QStringLiteral("PRAGMA cache_size=-32768")))
        qWarning() << "the store's page cache stays at its default" << pragma.lastError().text();
}

// A store set aside may still have commits in its write-ahead log (the
// program ended without closing it): opening and closing it once copies them
// into the file itself, which then moves alone.
void foldWriteAheadLog(const QString &dbPath)
{
    if (!QFile::exists(dbPath + QStringLiteral("-wal")))
        return;
    const QString name = QStringLiteral("inkfarn_log_fold");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbPath);
        if (db.open()) {
            QSqlQuery checkpoint(db);
            checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            checkpoint.finish();
            checkpoint.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

CInkfarnDb *CInkfarnDb::getInstance()
{
    static CInkfarnDb *instance = new CInkfarnDb();
    return instance;
}

CInkfarnDb::CInkfarnDb()
    : QObject(nullptr)
{
    qRegisterMetaType<T_Memo>("T_Memo");
    m_db = QSqlDatabase::contains(QSqlDatabase::defaultConnection)
               ? QSqlDatabase::database(QSqlDatabase::defaultConnection, false)
               : QSqlDatabase::addDatabase("QSQLITE");
}

CInkfarnDb::~CInkfarnDb() = default;

QString CInkfarnDb::databasePath() const
{
    return CCommonHelper::appDirPath() + kDbFile;
}

bool CInkfarnDb::init()
{
    const QString root = CCommonHelper::appDirPath();
    const QString dbPath = root + kDbFile;
    const QString marker = root + kRebuildMarker;
    const QString script = root + kUpgradeScript;

    m_diskSync.stop();
    if (m_db.isOpen())
        m_db.close();
    m_writeDepth = 0;
    m_writeFailed = false;
    m_inTransaction = false;

    if (QFile::exists(marker)) {
        // The author's unsent work may live in the old file: keep it aside.
        // When it cannot be moved the start fails and the file stays.
        if (QFile::exists(dbPath))
            foldWriteAheadLog(dbPath);
        if (QFile::exists(dbPath) && !QFile::rename(dbPath, backupPathFor(dbPath))) {
            qWarning() << "the store could not be set aside for a rebuild";
            return false;
        }
        QFile::remove(marker);
    }

    bool opened = false;
    if (QFile::exists(dbPath)) {
        keepPrivate(dbPath);
        opened = openFile(dbPath);
        qDebug() << "open database" << dbPath << opened << m_db.lastError().text();
        if (opened)
            opened = ensureSchema();
    } else {
        opened = createDb(root, kDbFile);
    }
    if (opened) {
        useWriteAheadLog(m_db);
        addQueueIndexes();
        m_diskSync.start(dbPath);
        // The store lives as long as the process: its sync thread ends
        // before the statics it uses do.
        static const bool stopsAtExit =
            std::atexit([] { CInkfarnDb::getInstance()->m_diskSync.stop(); }) == 0;
        Q_UNUSED(stopsAtExit)
    }
    const bool upgraded = updateDb(script);
    return opened && upgraded;
}

bool CInkfarnDb::openFile(const QString &path)
{
    m_db.setDatabaseName(path);
    if (!m_db.open())
        return false;
    // A file that is not a database only shows itself at the first read.
    QSqlQuery probe(m_db);
    if (!exec(probe, "select count(*) from sqlite_master")) {
        m_db.close();
        return false;
    }
    return true;
}

bool CInkfarnDb::createDb(const QString &folder, const QString &fileName)
{
    const QString dbFolder = QString(folder + fileName).section('/', 0, -2);
    if (!CCommonHelper::makePath(dbFolder.isEmpty() ? folder : dbFolder))
        return false;
    const QString path = folder + fileName;
    if (!CCommonHelper::createFile(path, false))
        return false;
    keepPrivate(path);
    if (m_db.isOpen())
        m_db.close();
    m_db.setDatabaseName(path);
    bool ok = m_db.open();
    const QString schema = ok ? readTextFile(kSchemaResource, &ok) : QString();
    if (ok) {
        // One transaction: quick, and a new file never holds half a schema.
        ok = m_db.transaction();
        ok = ok && runScript(schema);
        if (ok)
            ok = m_db.commit();
        else
            m_db.rollback();
    }
    if (!ok) {
        // Any failed statement fails the start; the next start builds anew.
        qWarning() << "the store's schema could not be built" << m_lastError;
        m_db.close();
        QFile::remove(path);
    }
    return ok;
}

void CInkfarnDb::keepPrivate(const QString &path)
{
    // The store holds the author's texts and the sign-in token: only the
    // author may read it or list its folder.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::setPermissions(QFileInfo(path).absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool CInkfarnDb::updateDb(const QString &scriptPath)
{
    if (!QFile::exists(scriptPath))
        return true;
    bool ok = false;
    const QString text = readTextFile(scriptPath, &ok);
    if (!ok) {
        qDebug() << "open error:" << scriptPath;
        return false;
    }
    // Deleted before it runs, so that it never runs twice.
    if (QFile::remove(scriptPath))
        runScript(text);
    return true;
}

bool CInkfarnDb::runScript(const QString &text)
{
    bool allOk = true;
    QString joined = text;
    joined.remove(QStringLiteral("\r\n"));
    const QStringList pieces = joined.split(QLatin1Char(';'));
    for (const QString &piece : pieces) {
        if (piece.trimmed().isEmpty())
            continue;
        QSqlQuery query(m_db);
        allOk = sqlExec(query, piece + QLatin1Char(';')) && allOk;
    }
    return allOk;
}

// Brings a database made by an older schema up to the current one: missing
// tables, indexes and columns are added; nothing is dropped or rewritten.
bool CInkfarnDb::ensureSchema()
{
    bool ok = false;
    const QString schema = readTextFile(kSchemaResource, &ok);
    if (!ok)
        return false;

    struct ColumnDef { QString name; QString declaration; };
    QMap<QString, QList<ColumnDef>> wanted;
    QMap<QString, QString> createSql;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase("QSQLITE", kProbeConnection);
        probe.setDatabaseName(":memory:");
        if (probe.open()) {
            QString joined = schema;
            joined.remove(QStringLiteral("\r\n"));
            for (const QString &piece : joined.split(QLatin1Char(';'))) {
                const QString statement = piece.trimmed();
                if (statement.startsWith("CREATE", Qt::CaseInsensitive)) {
                    QSqlQuery q(probe);
                    q.exec(statement);
                }
            }
            QSqlQuery master(probe);
            master.exec("select type, name, tbl_name, sql from sqlite_master "
                        "where name like 'tb\\_%' escape '\\' or type = 'index'");
            while (master.next()) {
                if (master.value(3).toString().isEmpty())
                    continue;
                createSql.insert(master.value(0).toString() + ":" + master.value(1).toString(),
                                 master.value(3).toString());
            }
            for (const QString &table : knownTables()) {
                QSqlQuery info(probe);
                info.exec(QString("pragma table_info(%1)").arg(table));
                while (info.next()) {
                    QString decl = info.value(2).toString();
                    if (info.value(3).toInt() != 0)
                        decl += " NOT NULL";
                    if (!info.value(4).isNull())
                        decl += " DEFAULT " + info.value(4).toString();
                    wanted[table].append({info.value(1).toString(), decl});
                }
            }
            probe.close();
        }
        probe = QSqlDatabase();
    }
    QSqlDatabase::removeDatabase(kProbeConnection);
    if (wanted.isEmpty())
        return false;

    QSet<QString> present;
    {
        QSqlQuery q(m_db);
        if (!exec(q, "select type, name from sqlite_master"))
            return false;
        while (q.next())
            present.insert(q.value(0).toString() + ":" + q.value(1).toString());
    }
    bool allOk = true;
    for (auto it = createSql.constBegin(); it != createSql.constEnd(); ++it) {
        if (it.key().startsWith("table:") && !present.contains(it.key())) {
            QSqlQuery q(m_db);
            allOk = sqlExec(q, it.value()) && allOk;
        }
    }
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
        QSet<QString> have;
        QSqlQuery info(m_db);
        if (!exec(info, QString("pragma table_info(%1)").arg(it.key())))
            continue;
        while (info.next())
            have.insert(info.value(1).toString().toLower());
        for (const ColumnDef &column : it.value()) {
            if (have.contains(column.name.toLower()))
                continue;
            QSqlQuery alter(m_db);
            allOk = sqlExec(alter, QString("alter table %1 add column %2 %3")
                                       .arg(it.key(), column.name, column.declaration))
                    && allOk;
        }
    }
    for (auto it = createSql.constBegin(); it != createSql.constEnd(); ++it) {
        if (it.key().startsWith("index:") && !present.contains(it.key())) {
            QSqlQuery q(m_db);
            sqlExec(q, it.value());  // an index is an aid, not a requirement
        }
    }
    return allOk;
}

// Lookups the store runs on every change (the job folds, the per-book reads)
// get their own indexes beside the schema's.
void CInkfarnDb::addQueueIndexes()
{
    static const char *const statements[] = {
        "create index if not exists store_job_chapter on tb_job (localChapterId, jobType)",
        "create index if not exists store_job_memo on tb_job (localMemoId, jobType)",
        "create index if not exists store_job_book on tb_job (localBookId, jobType)",
        "create index if not exists store_job_type on tb_job (jobType, ext1)",
        "create index if not exists store_job_uid on tb_job (uid, jobType)",
        // The runner's read of the oldest jobs (uid, then jobId order): a
        // range of this index, where the one above would read and sort
        // every job of the author on each run.
        "create index if not exists store_job_queue on tb_job (uid)",
        "create index if not exists store_volume_book on tb_volume (localBookId)",
        "create index if not exists store_outline_book on tb_outline (localBookId)",
        "create index if not exists store_blade_chapter on tb_contentblade (localChapterId)",
        "create index if not exists store_memo_uid on tb_memo (uid)",
    };
    for (const char *statement : statements) {
        QSqlQuery query(m_db);
        sqlExec(query, QLatin1String(statement));
    }
}

void CInkfarnDb::callInStoreThread(const std::function<void()> &work)
{
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

bool CInkfarnDb::sqlExec(QSqlQuery &query, const QString &sql)
{
    if (query.exec(sql))
        return true;
    recordError(query.lastError(), sql);
    return false;
}

bool CInkfarnDb::exec(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        recordError(query.lastError(), sql);
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        recordError(query.lastError(), sql);
        return false;
    }
    return true;
}

// The logged statement holds placeholders only, never a bound value, so no
// token or password can reach the log.
void CInkfarnDb::recordError(const QSqlError &error, const QString &sql)
{
    m_lastError = QString("[%1] %2 driver err:%3 db err:%4")
                      .arg(QString::number(int(error.type())), error.text(),
                           error.driverText(), error.databaseText());
    qDebug().noquote() << "sqlStr = " + sql.left(2000);
    qDebug().noquote() << "dbError : err = " + m_lastError;
}

void CInkfarnDb::dbErrorResult(T_Http_S &head) const
{
    head.code = HttpCode::DatabaseError;
    head.msg = QString::fromUtf8("数据库错误\n") + m_lastError;
}

bool CInkfarnDb::isKnownTable(const QString &table) const
{
    return knownTables().contains(table);
}

bool CInkfarnDb::isKnownColumn(const QString &column) const
{
    return knownColumns().contains(column);
}

bool CInkfarnDb::rejectName(const QString &name)
{
    m_lastError = QString("[2] unknown table or column: %1").arg(name.left(64));
    qDebug().noquote() << "dbError : err = " + m_lastError;
    return false;
}

int CInkfarnDb::lastInsertId(const QString &table)
{
    if (!isKnownTable(table)) {
        rejectName(table);
        return -1;
    }
    QSqlQuery query(m_db);
    if (!exec(query, QString("select last_insert_rowid() from %1 limit 1").arg(table)))
        return -1;
    int id = -1;
    while (query.next())
        id = query.value(0).toInt();
    return id;
}

bool CInkfarnDb::deleteRow(const QString &table, const QString &column, int value)
{
    if (!isKnownTable(table))
        return rejectName(table);
    if (!isKnownColumn(column))
        return rejectName(column);
    QSqlQuery query(m_db);
    return exec(query, QString("delete from %1 where %2 = ?").arg(table, column), {value});
}

bool CInkfarnDb::updateTextColumn(const QString &table, const QString &keyColumn, int key,
                                  const QString &column, const QString &text)
{
    if (!isKnownTable(table))
        return rejectName(table);
    if (!isKnownColumn(keyColumn))
        return rejectName(keyColumn);
    if (!isKnownColumn(column))
        return rejectName(column);
    QSqlQuery query(m_db);
    return exec(query, QString("update %1 set %2 = ? where %3 = ?").arg(table, column, keyColumn),
                {text, key});
}

bool CInkfarnDb::updateIntColumn(const QString &table, const QString &keyColumn, int key,
                                 const QString &column, int value)
{
    if (!isKnownTable(table))
        return rejectName(table);
    if (!isKnownColumn(keyColumn))
        return rejectName(keyColumn);
    if (!isKnownColumn(column))
        return rejectName(column);
    QSqlQuery query(m_db);
    return exec(query, QString("update %1 set %2 = ? where %3 = ?").arg(table, column, keyColumn),
                {value, key});
}

void CInkfarnDb::beginWrite()
{
    if (m_writeDepth++ > 0)
        return;
    m_writeFailed = false;
    m_inTransaction = m_db.transaction();
    if (!m_inTransaction)
        recordError(m_db.lastError(), "begin transaction");
}

void CInkfarnDb::requireWrite(bool ok, const char *what)
{
    if (ok)
        return;
    qWarning() << "store write failed:" << what << m_lastError;
    if (m_writeDepth > 0)
        m_writeFailed = true;
}

bool CInkfarnDb::endWrite(bool ok)
{
    if (!ok)
        m_writeFailed = true;
    if (m_writeDepth <= 0 || --m_writeDepth > 0)
        return ok;
    const bool failed = m_writeFailed;
    m_writeFailed = false;
    if (!m_inTransaction)
        return !failed;
    m_inTransaction = false;
    if (failed) {
        m_db.rollback();
        return false;
    }
    if (!m_db.commit()) {
        recordError(m_db.lastError(), "commit");
        m_db.rollback();
        return false;
    }
    return true;
}
