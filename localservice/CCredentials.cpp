/*
 * Makes and checks the service's secrets, drawing random values from the system generator.
 * Password work takes two passes: matchesStored or newPassword searches the request for a finished
 * hash and, if there is none, throws a work item; completeHash fills in its verifier, and the call
 * runs again with it. Whatever a handler does before that throw is therefore done twice.
 */
#include "CCredentials.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// Verifiers already stored match only while this count stays the same, because passwordVerifier is
// given no count of its own.
constexpr int kStretchRounds = 20000;

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator *generator = QRandomGenerator::system();
    for (int i = 0; i < count; ++i)
        bytes[i] = char(generator->bounded(256));
    return bytes;
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered over the full length without an early exit, so the time taken does
    // not tell where two verifiers part.
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace

QByteArray CCredentials::newToken()
{
    return randomBytes(24).toHex();
}

QByteArray CCredentials::tokenHash(const QByteArray &token)
{
    // Hashes the token as passed in: for one from newToken that is the 48 hex characters, not the
    // 24 bytes behind them.
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

QByteArray CCredentials::newSalt()
{
    return randomBytes(16);
}

QByteArray CCredentials::passwordVerifier(const QString &digest, const QByteArray &salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, digest.toLatin1(),
                                              salt, kStretchRounds, 32);
}


bool CCredentials::matchesStored(const TS_ServiceRequest &request, const QString &digest,
                                 const QByteArray &verifier, const QByteArray &salt)
{
    // Fresh hashes are skipped since they carry a new salt and are meant for storing, not for
    // checking against a stored one.
    for (const TS_PasswordHash &hash : request.hashes)
        if (!hash.fresh && hash.digest == digest && hash.salt == salt)
            return sameBytes(hash.verifier, verifier);
    TS_PasswordHash work;
    work.digest = digest;
    work.salt = salt;
    throw CHashNeeded(work);
}

TS_PasswordHash CCredentials::newPassword(const TS_ServiceRequest &request, const QString &digest)
{
    // Searched by digest alone, because the salt was chosen in the earlier pass and the handler
    // does not know it.
    for (const TS_PasswordHash &hash : request.hashes)
        if (hash.fresh && hash.digest == digest)
            return hash;
    TS_PasswordHash work;
    work.digest = digest;
    // The salt travels with the work item; the next pass returns it together with the verifier
    // derived from it, and both must be stored as a pair.
    work.salt = newSalt();
    work.fresh = true;
    throw CHashNeeded(work);
}

void CCredentials::completeHash(TS_PasswordHash &hash)
{
    hash.verifier = passwordVerifier(hash.digest, hash.salt);
}

bool CCredentials::isPasswordDigest(const QString &text)
{
    // Upper case only, which is the form passwordDigest produces.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{32}$"));
    return pattern.match(text).hasMatch();
}

QString CCredentials::passwordDigest(const QString &password, const QString &salt)
{
    // Eight characters each from the upper-case hex MD5 and SHA-256 of
    // password + salt: M[8..15], S[24..31], M[24..31], S[8..15].
    const QByteArray bytes = (password + salt).toLatin1();
    const QString m = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()).toUpper();
    const QString s = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()).toUpper();
    return m.mid(8, 8) + s.mid(24, 8) + m.mid(24, 8) + s.mid(8, 8);
}

QString CCredentials::sessionCode(int authorId, const QString &word, qint64 time)
{
    const QString text = QStringLiteral("%1+%2+%3").arg(authorId).arg(word).arg(time);
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex());
}

QString CCredentials::newSmsCode()
{
    // Draws 0 to 999999 and pads with zeros, so 42 becomes 000042.
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10,
                                    QLatin1Char('0'));
}
