#include "CServiceStore.h"

#include "T_ServiceTypes.h"

#include <QPair>
#include <QSqlError>
#include <QStringList>
#include <QUuid>

namespace {

const char *const kSchema[] = {
    "PRAGMA journal_mode=WAL",
    "PRAGMA synchronous=NORMAL",
    "PRAGMA foreign_keys=ON",
    "CREATE TABLE IF NOT EXISTS authors ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, phone TEXT NOT NULL UNIQUE,"
    " pwd_hash BLOB NOT NULL, pwd_salt BLOB NOT NULL,"
    " author_name TEXT NOT NULL DEFAULT '', sex TEXT NOT NULL DEFAULT '0',"
    " sign TEXT NOT NULL DEFAULT '', birthday TEXT NOT NULL DEFAULT '',"
    " headimg TEXT NOT NULL DEFAULT '', level_id INTEGER NOT NULL DEFAULT 1,"
    " score INTEGER NOT NULL DEFAULT 0, create_time INTEGER NOT NULL, update_time INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sessions ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, author_id INTEGER NOT NULL REFERENCES authors(id) ON DELETE CASCADE,"
    " token_hash BLOB NOT NULL UNIQUE, unique_code TEXT,"
    " book_cursor INTEGER NOT NULL DEFAULT 0, memo_cursor INTEGER NOT NULL DEFAULT 0,"
    " create_time INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS author_codes ("
    " author_id INTEGER NOT NULL REFERENCES authors(id) ON DELETE CASCADE, code TEXT NOT NULL,"
    " PRIMARY KEY (author_id, code))",
    "CREATE TABLE IF NOT EXISTS sms_codes ("
    " phone TEXT PRIMARY KEY, code TEXT NOT NULL, expires INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS books ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, author_id INTEGER NOT NULL REFERENCES authors(id) ON DELETE CASCADE,"
    " local_id INTEGER NOT NULL DEFAULT 0, book_name TEXT NOT NULL, intro TEXT NOT NULL DEFAULT '',"
    " cover TEXT NOT NULL DEFAULT '', channel_type INTEGER NOT NULL DEFAULT 0,"
    " cate_id INTEGER NOT NULL DEFAULT 0, first_cate_id INTEGER NOT NULL DEFAULT 0,"
    " status INTEGER NOT NULL DEFAULT 1, create_time INTEGER NOT NULL, update_time INTEGER NOT NULL,"
    " del_time INTEGER NOT NULL DEFAULT 0, import_state INTEGER NOT NULL DEFAULT 0,"
    " import_chapters INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS volumes ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, book_id INTEGER NOT NULL REFERENCES books(id) ON DELETE CASCADE,"
    " volume_name TEXT NOT NULL, order_num INTEGER NOT NULL, status INTEGER NOT NULL DEFAULT 1,"
    " create_time INTEGER NOT NULL, update_time INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS chapters ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, book_id INTEGER NOT NULL REFERENCES books(id) ON DELETE CASCADE,"
    " volume_id INTEGER NOT NULL DEFAULT 0, local_id INTEGER NOT NULL DEFAULT 0,"
    " chapter_name TEXT NOT NULL DEFAULT '', content TEXT NOT NULL DEFAULT '',"
    " word_count INTEGER NOT NULL DEFAULT 0, order_num INTEGER NOT NULL, status INTEGER NOT NULL DEFAULT 1,"
    " create_time INTEGER NOT NULL, update_time INTEGER NOT NULL, del_time INTEGER NOT NULL DEFAULT 0,"
    " last_session INTEGER NOT NULL DEFAULT 0, version INTEGER NOT NULL DEFAULT 0,"
    " save_token TEXT NOT NULL DEFAULT '')",
    "CREATE INDEX IF NOT EXISTS chapters_by_book ON chapters(book_id, volume_id, order_num)",
    "CREATE TABLE IF NOT EXISTS blades ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, chapter_id INTEGER NOT NULL REFERENCES chapters(id) ON DELETE CASCADE,"
    " chapter_name TEXT NOT NULL DEFAULT '', content TEXT NOT NULL, word_num INTEGER NOT NULL,"
    " create_time INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS outlines ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, book_id INTEGER NOT NULL REFERENCES books(id) ON DELETE CASCADE,"
    " local_id INTEGER NOT NULL DEFAULT 0, type INTEGER NOT NULL DEFAULT 0,"
    " title TEXT NOT NULL DEFAULT '', content TEXT NOT NULL DEFAULT '', order_num INTEGER NOT NULL,"
    " create_time INTEGER NOT NULL, update_time INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS memos ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, author_id INTEGER NOT NULL REFERENCES authors(id) ON DELETE CASCADE,"
    " content TEXT NOT NULL DEFAULT '', color TEXT NOT NULL DEFAULT '', book_id INTEGER NOT NULL DEFAULT 0,"
    " chapter_id INTEGER NOT NULL DEFAULT 0, location TEXT NOT NULL DEFAULT '',"
    " create_time INTEGER NOT NULL, update_time INTEGER NOT NULL, color_update_time INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS changes ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, author_id INTEGER NOT NULL REFERENCES authors(id) ON DELETE CASCADE,"
    " session_id INTEGER NOT NULL, pass INTEGER NOT NULL, change_type INTEGER NOT NULL,"
    " book_id INTEGER NOT NULL DEFAULT 0, chapter_id INTEGER NOT NULL DEFAULT 0,"
    " extra TEXT NOT NULL DEFAULT '', create_time INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS changes_by_author ON changes(author_id, pass, id)",
    "CREATE TABLE IF NOT EXISTS statistics ("
    " author_id INTEGER NOT NULL REFERENCES authors(id) ON DELETE CASCADE, date TEXT NOT NULL,"
    " pc_word INTEGER NOT NULL DEFAULT 0, all_word INTEGER NOT NULL DEFAULT 0,"
    " write_time INTEGER NOT NULL DEFAULT 0, speed INTEGER NOT NULL DEFAULT 0,"
    " net_increase INTEGER NOT NULL DEFAULT 0, outline_word_num INTEGER NOT NULL DEFAULT 0,"
    " memo_word_num INTEGER NOT NULL DEFAULT 0, update_time INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY (author_id, date))",
    "CREATE TABLE IF NOT EXISTS own_words ("
    " author_id INTEGER PRIMARY KEY REFERENCES authors(id) ON DELETE CASCADE,"
    " words TEXT NOT NULL, update_time INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS create_ledger ("
    " author_id INTEGER NOT NULL REFERENCES authors(id) ON DELETE CASCADE, device TEXT NOT NULL,"
    " kind TEXT NOT NULL, local_id INTEGER NOT NULL, stamp INTEGER NOT NULL, object_id INTEGER NOT NULL,"
    " PRIMARY KEY (author_id, device, kind, local_id, stamp))",
    "CREATE TABLE IF NOT EXISTS page_usage ("
    " day TEXT NOT NULL, type INTEGER NOT NULL, page_id INTEGER NOT NULL, count INTEGER NOT NULL,"
    " PRIMARY KEY (day, type, page_id))",
    // Wrong tries of a phone's current SMS code, and the codes sent to it.
    "CREATE TABLE IF NOT EXISTS sms_tries ("
    " phone TEXT PRIMARY KEY, wrong INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sms_sends ("
    " phone TEXT NOT NULL, sent_time INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sms_sends_by_phone ON sms_sends(phone, sent_time)",
    // Wrong passwords per account and per client address, and the pause
    // they have started.
    "CREATE TABLE IF NOT EXISTS password_tries ("
    " key TEXT PRIMARY KEY, wrong INTEGER NOT NULL, last_wrong INTEGER NOT NULL,"
    " paused_until INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS password_tries_by_time ON password_tries(last_wrong)",
    // Writing points of an author's day: those given for the day's typed
    // words, and those claimed before the words were uploaded.
    "CREATE TABLE IF NOT EXISTS writing_points ("
    " author_id INTEGER NOT NULL REFERENCES authors(id) ON DELETE CASCADE, date TEXT NOT NULL,"
    " points INTEGER NOT NULL DEFAULT 0, waiting INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (author_id, date))",
    // Running games of the competition, so that a restart ends them with
    // their results instead of losing them, and the points each game gave:
    // a game gives its points once.
    "CREATE TABLE IF NOT EXISTS competition_games ("
    " room_id TEXT PRIMARY KEY, game_id TEXT NOT NULL, room_type INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS competition_players ("
    " room_id TEXT NOT NULL REFERENCES competition_games(room_id) ON DELETE CASCADE,"
    " uid INTEGER NOT NULL, seat INTEGER NOT NULL, nicker TEXT NOT NULL DEFAULT '', img TEXT NOT NULL DEFAULT '',"
    " level_id INTEGER NOT NULL DEFAULT 1, words INTEGER NOT NULL DEFAULT 0, words_since_ms INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY (room_id, uid))",
    "CREATE TABLE IF NOT EXISTS competition_points ("
    " game_id TEXT NOT NULL, uid INTEGER NOT NULL, points INTEGER NOT NULL, PRIMARY KEY (game_id, uid))",
};

// SQLite takes a leading U+FEFF (or U+FFFE, as a byte-swapped mark) of a
// UTF-16 text for a byte-order mark and drops it; one more mark in front is
// dropped instead, and the text is stored as it was sent.
bool startsLikeByteOrderMark(const QString &text)
{
    return !text.isEmpty() && (text.at(0).unicode() == 0xFEFF || text.at(0).unicode() == 0xFFFE);
}

} // namespace

CServiceStore::~CServiceStore()
{
    m_checkpointer.reset();
    m_prepared.clear();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool CServiceStore::open(const QString &filePath, QString *error, Checkpoints checkpoints)
{
    m_connectionName = QStringLiteral("service-") + QUuid::createUuid().toString();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(filePath);
    if (!m_db.open()) {
        *error = m_db.lastError().text();
        return false;
    }
    // Texts are kept as UTF-16: SQLite turns U+FFFE and U+FFFF into U+FFFD
    // when it reads UTF-8 text out as UTF-16, so only a UTF-16 file keeps
    // them. The pragma acts on a new file only; an older UTF-8 file is kept.
    QSqlQuery encoding(m_db);
    encoding.exec(QStringLiteral("PRAGMA encoding = \"UTF-16le\""));
    encoding.exec(QStringLiteral("PRAGMA encoding"));
    m_keepsNoncharacters = encoding.next() && encoding.value(0).toString().startsWith(QLatin1String("UTF-16"));
    if (!createSchema(error))
        return false;
    // Checkpoints run beside the requests, never inside one.
    QSqlQuery(m_db).exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    // When this connection starts the log over, the file is cut back too.
    QSqlQuery(m_db).exec(QStringLiteral("PRAGMA journal_size_limit=%1").arg(CWalCheckpointer::kKeptLogBytes));
    if (checkpoints == Checkpoints::RunHere)
        m_checkpointer.reset(new CWalCheckpointer(filePath));
    return true;
}

bool CServiceStore::createSchema(QString *error)
{
    for (const char *statement : kSchema) {
        QSqlQuery query(m_db);
        if (!query.exec(QString::fromLatin1(statement))) {
            *error = query.lastError().text();
            return false;
        }
    }
    // A store made before chapters carried their text's version or the
    // mark of the save that wrote it, or before books carried the state of
    // their import, gains the columns.
    const QList<QPair<QString, QStringList>> added{
        {QStringLiteral("chapters"),
         {QStringLiteral("version INTEGER NOT NULL DEFAULT 0"), QStringLiteral("save_token TEXT NOT NULL DEFAULT ''")}},
        {QStringLiteral("books"),
         {QStringLiteral("import_state INTEGER NOT NULL DEFAULT 0"),
          QStringLiteral("import_chapters INTEGER NOT NULL DEFAULT 0")}}};
    for (const auto &table : added) {
        QStringList columnNames;
        QSqlQuery columns(m_db);
        columns.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table.first));
        while (columns.next())
            columnNames.append(columns.value(1).toString());
        columns.finish();
        for (const QString &column : table.second) {
            if (columnNames.contains(column.section(QLatin1Char(' '), 0, 0)))
                continue;
            QSqlQuery alter(m_db);
            if (!alter.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table.first, column))) {
                *error = alter.lastError().text();
                return false;
            }
        }
    }
    return true;
}

QSqlQuery CServiceStore::exec(const QString &sql, const QVariantList &values)
{
    // Writes are prepared once and kept: nobody reads rows from them, so a
    // kept statement is never run again while its rows are still read.
    const bool keep = !sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
                      && !sql.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive);
    QSqlQuery query(m_db);
    auto kept = keep ? m_prepared.constFind(sql) : m_prepared.constEnd();
    if (kept != m_prepared.constEnd()) {
        query = kept.value();
    } else {
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw CStoreFailure(query.lastError().text());
        if (keep)
            m_prepared.insert(sql, query);
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        // A null text is an empty text here, never SQL NULL.
        if (value.type() == QVariant::String && value.toString().isNull())
            query.bindValue(i, QStringLiteral(""));
        else if (value.type() == QVariant::String && startsLikeByteOrderMark(value.toString()))
            query.bindValue(i, QString(QChar(0xFEFF)) + value.toString());
        else
            query.bindValue(i, value);
    }
    if (!query.exec())
        throw CStoreFailure(query.lastError().text());
    return query;
}

QVariant CServiceStore::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

int CServiceStore::insert(const QString &sql, const QVariantList &values)
{
    return exec(sql, values).lastInsertId().toInt();
}

void CServiceStore::begin()
{
    // The writer's lock is taken at the start, where SQLite waits for it:
    // a transaction that read first and then found the lock held (by a
    // checkpoint emptying the log) would fail at once instead of waiting.
    QSqlQuery begin(m_db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw CStoreFailure(begin.lastError().text());
}

void CServiceStore::commit()
{
    if (!m_db.commit())
        throw CStoreFailure(m_db.lastError().text());
}

void CServiceStore::rollback()
{
    m_db.rollback();
}
