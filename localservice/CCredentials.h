#ifndef CCREDENTIALS_H
#define CCREDENTIALS_H

#include "T_ServiceTypes.h"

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

    // The stretching costs tens of milliseconds, too long for the event
    // loop: a handler takes the hashes already worked out for its call, and
    // one that is missing throws CHashNeeded (the call runs again with it).
    // Whether digest is the password stored as verifier and salt.
    static bool matchesStored(const TS_ServiceRequest &request, const QString &digest,
                              const QByteArray &verifier, const QByteArray &salt);
    // The salt and verifier to store for a new password.
    static TS_PasswordHash newPassword(const TS_ServiceRequest &request, const QString &digest);
    // Works out the verifier of a hash's digest and salt (any thread).
    static void completeHash(TS_PasswordHash &hash);

    // The 32-character digest that a client sends in place of a password.
    static bool isPasswordDigest(const QString &text);
    static QString passwordDigest(const QString &password, const QString &salt);

    // The session code of an author made at the given time.
    static QString sessionCode(int authorId, const QString &word, qint64 time);

    static QString newSmsCode();
};

#endif // CCREDENTIALS_H
