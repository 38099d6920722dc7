/*
 * Makes and checks login signatures without storing any: make puts the expiry in clear before a
 * MAC over uid and expiry, and check recomputes that MAC from the expiry it reads back. The caller
 * supplies the time, and a different secret voids what was made before.
 */
#include "CLoginSignature.h"

#include <QMessageAuthenticationCode>

CLoginSignature::CLoginSignature(const QByteArray &secret, int lifetimeSecs)
    : m_secret(secret), m_lifetimeSecs(lifetimeSecs)
{
}

QByteArray CLoginSignature::mac(const QString &uid, qint64 expiry) const
{
    const QByteArray message = uid.toUtf8() + ':' + QByteArray::number(expiry);
    return QMessageAuthenticationCode::hash(message, m_secret, QCryptographicHash::Sha256).toHex();
}

QString CLoginSignature::make(const QString &uid, qint64 nowSecs) const
{
    const qint64 expiry = nowSecs + m_lifetimeSecs;
    return QString::number(expiry) + QLatin1Char('.') + QString::fromLatin1(mac(uid, expiry));
}

bool CLoginSignature::check(const QString &uid, const QString &signature, qint64 nowSecs) const
{
    const int dot = signature.indexOf(QLatin1Char('.'));
    if (uid.isEmpty() || dot <= 0)
        return false;
    bool ok = false;
    const qint64 expiry = signature.leftRef(dot).toLongLong(&ok);
    // The expiry second itself is too late: a signature with expiry 1000 passes at 999 and fails
    // at 1000.
    if (!ok || expiry <= nowSecs)
        return false;
    const QByteArray expected = mac(uid, expiry);
    const QByteArray given = signature.mid(dot + 1).toLatin1();
    if (given.size() != expected.size())
        return false;
    // Compared in full whatever differs first.
    char difference = 0;
    for (int i = 0; i < expected.size(); ++i)
        difference |= char(expected.at(i) ^ given.at(i));
    return difference == 0;
}
