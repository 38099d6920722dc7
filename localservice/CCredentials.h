#ifndef CCREDENTIALS_H
#define CCREDENTIALS_H

#include <QByteArray>
#include <QString>

// Secrets of the service: tokens, stored password verifiers, session codes
// and SMS codes. Tokens are stored only as hashes; passwords only as a
// salted, stretched verifier of the digest the client sends.
class CCredentials
{
public:
    CCredentials() = delete;

    static QByteArray newToken();
    static QByteArray tokenHash(const QByteArray &token);

    static QByteArray newSalt();
    static QByteArray passwordVerifier(const QString &digest, const QByteArray &salt);
    static bool verifyPassword(const QString &digest, const QByteArray &verifier,
                               const QByteArray &salt);

    // The 32-character digest that a client sends in place of a password.
    static bool isPasswordDigest(const QString &text);
    static QString passwordDigest(const QString &password, const QString &salt);

    // The session code of an author made at the given time.
    static QString sessionCode(int authorId, const QString &word, qint64 time);

    static QString newSmsCode();
};

#endif // CCREDENTIALS_H
