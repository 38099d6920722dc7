#ifndef CREQUESTREADER_H
#define CREQUESTREADER_H

#include "T_ServiceTypes.h"

#include <QJsonArray>
#include <QJsonObject>

// Typed access to the parameters of one request. Every reader refuses the
// request (CRequestRefused, code 400) with a message naming the key when a
// required key is missing or a value has the wrong type.
class CRequestReader
{
public:
    explicit CRequestReader(const TS_ServiceRequest &request);

    bool has(const char *key) const;

    // Text values; an absent key gives the fallback.
    QString text(const char *key, const QString &fallback = QString()) const;
    QString requiredText(const char *key) const;
    QString requiredNonEmptyText(const char *key) const;

    // Whole numbers in decimal (32-bit); an absent or empty key gives the fallback.
    int integer(const char *key, int fallback = 0) const;
    int requiredInteger(const char *key) const;
    // A service id: a required number of at least 1.
    int requiredId(const char *key) const;

    // A parameter holding compact JSON text of an array or an object.
    QJsonArray jsonArray(const char *key) const;

    // Times sent by the client; 0 or absent means "now".
    qint64 timeOrNow(const char *key) const;

    const TS_ServiceRequest &request() const { return m_request; }

    // The exact text of UTF-8 bytes: nothing cut, dropped or replaced.
    static QString fromUtf8(const QByteArray &bytes);
    // Whether texts may hold U+FFFE and U+FFFF (the store can keep them).
    static void setNoncharactersAllowed(bool allowed);

    // True when every parameter value is valid UTF-8.
    static bool allUtf8(const TS_ServiceRequest &request, QString *badKey);

private:
    const TS_ServiceRequest &m_request;
};

#endif // CREQUESTREADER_H
