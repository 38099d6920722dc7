#ifndef CLOGINSIGNATURE_H
#define CLOGINSIGNATURE_H

#include <QByteArray>
#include <QString>

// The messaging hub's login signature: "<expiry>.<HMAC-SHA256 of uid and
// expiry under the service's secret, hex>". Only the service can make one;
// it names one uid and stops working at its expiry.
class CLoginSignature
{
public:
    CLoginSignature(const QByteArray &secret, int lifetimeSecs);

    QString make(const QString &uid, qint64 nowSecs) const;
    bool check(const QString &uid, const QString &signature, qint64 nowSecs) const;

private:
    QByteArray mac(const QString &uid, qint64 expiry) const;

    QByteArray m_secret;
    int m_lifetimeSecs;
};

#endif // CLOGINSIGNATURE_H
