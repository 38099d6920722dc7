/*
 * Turns the token and session code of a request into the author and session it belongs to, or
 * throws CSessionRefused. Both entry points first look the token up by its hash in the sessions
 * table; the full check then compares the code with the one stored for that session. While none is
 * stored, the code must pass isAuthorCode, and is then written to the session and to the author's
 * known codes.
 */
#include "CSessionGuard.h"

#include "CCredentials.h"
#include "CServiceConfig.h"
#include "CServiceStore.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>

// Both references are kept, so the store and the configuration must outlive the guard.
CSessionGuard::CSessionGuard(CServiceStore &store, const CServiceConfig &config)
    : m_store(store), m_config(config)
{
}

TS_Session CSessionGuard::sessionOfToken(const TS_ServiceRequest &request, QString *pinnedCode)
{
    if (request.token.isEmpty())
        throw CSessionRefused(QStringLiteral("请先登录"));
    QSqlQuery query = m_store.exec(
        QStringLiteral("SELECT id, author_id, unique_code FROM sessions WHERE token_hash = ?"),
        {CCredentials::tokenHash(request.token)});
    if (!query.next())
        throw CSessionRefused(QStringLiteral("登录已失效，请重新登录"));
    TS_Session session;
    session.sessionId = query.value(0).toInt();
    session.authorId = query.value(1).toInt();
    *pinnedCode = query.value(2).toString();
    return session;
}

TS_Session CSessionGuard::requireToken(const TS_ServiceRequest &request)
{
    QString pinned;
    return sessionOfToken(request, &pinned);
}

TS_Session CSessionGuard::require(const TS_ServiceRequest &request)
{
    QString pinned;
    TS_Session session = sessionOfToken(request, &pinned);

    // A unique_code parameter wins over the header even when it is empty, and the request is then
    // refused.
    QString code = request.params.contains(QStringLiteral("unique_code"))
                       ? QString::fromUtf8(request.params.value(QStringLiteral("unique_code")))
                       : QString::fromLatin1(request.uniqueCodeHeader);
    if (code.isEmpty())
        throw CSessionRefused(QStringLiteral("缺少会话校验码"));
    // For author 17 the long form is the 32 digits followed by "17". The id is cut off so that
    // both forms match the same stored code.
    if (code.size() > 32) {
        if (code.mid(32) != QString::number(session.authorId))
            throw CSessionRefused(QStringLiteral("会话校验码不符"));
        code.truncate(32);
        session.codeWithAuthorId = true;
    }
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{32}$"));
    if (!shape.match(code).hasMatch())
        throw CSessionRefused(QStringLiteral("会话校验码不符"));

    // The column is NULL until a code is accepted, which reads as an empty string here.
    if (!pinned.isEmpty()) {
        if (pinned != code)
            throw CSessionRefused(QStringLiteral("会话校验码不符"));
        return session;
    }
    if (!isAuthorCode(session.authorId, code))
        throw CSessionRefused(QStringLiteral("会话校验码不符"));
    m_store.exec(QStringLiteral("UPDATE sessions SET unique_code = ? WHERE id = ?"),
                 {code, session.sessionId});
    // Once recorded, the code passes for this author's later sessions whatever the time; a code
    // already known is ignored.
    m_store.exec(QStringLiteral("INSERT OR IGNORE INTO author_codes (author_id, code) VALUES (?, ?)"),
                 {session.authorId, code});
    return session;
}

bool CSessionGuard::isAuthorCode(int authorId, const QString &code)
{
    if (m_store.scalar(QStringLiteral("SELECT 1 FROM author_codes WHERE author_id = ? AND code = ?"),
                       {authorId, code}).isValid())
        return true;
    // A code made at sign-in from the service's clock: search the times
    // around now, nearest first.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // With a window of 2 the order is now, -1, +1, -2, +2, so a wrong code costs five
    // computations.
    for (qint64 delta = 0; delta <= m_config.sessionCodeWindowSecs; ++delta) {
        if (CCredentials::sessionCode(authorId, m_config.sessionWord, now - delta) == code)
            return true;
        if (delta > 0 && CCredentials::sessionCode(authorId, m_config.sessionWord, now + delta) == code)
            return true;
    }
    return false;
}
