#include "CRequestReader.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTextCodec>

namespace {

bool isUtf8(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

bool parseInt(const QByteArray &bytes, int *out)
{
    // Plain decimal only: an optional minus sign and digits, nothing else.
    if (bytes.isEmpty() || bytes.size() > 11)
        return false;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (!(c >= '0' && c <= '9') && !(i == 0 && c == '-' && bytes.size() > 1))
            return false;
    }
    bool ok = false;
    const qint64 value = bytes.toLongLong(&ok);
    if (!ok || value < INT_MIN || value > INT_MAX)
        return false;
    *out = int(value);
    return true;
}

} // namespace

CRequestReader::CRequestReader(const TS_ServiceRequest &request)
    : m_request(request)
{
}

bool CRequestReader::allUtf8(const TS_ServiceRequest &request, QString *badKey)
{
    for (auto it = request.params.constBegin(); it != request.params.constEnd(); ++it) {
        if (!isUtf8(it.key().toUtf8()) || !isUtf8(it.value())) {
            *badKey = it.key();
            return false;
        }
    }
    return true;
}

bool CRequestReader::has(const char *key) const
{
    return m_request.params.contains(QString::fromLatin1(key));
}

QString CRequestReader::text(const char *key, const QString &fallback) const
{
    const QString name = QString::fromLatin1(key);
    if (!m_request.params.contains(name))
        return fallback;
    return QString::fromUtf8(m_request.params.value(name));
}

QString CRequestReader::requiredText(const char *key) const
{
    if (!has(key))
        throw CRequestRefused(QStringLiteral("%1 is missing").arg(QLatin1String(key)));
    return text(key);
}

QString CRequestReader::requiredNonEmptyText(const char *key) const
{
    const QString value = requiredText(key);
    if (value.trimmed().isEmpty())
        throw CRequestRefused(QStringLiteral("%1 must not be empty").arg(QLatin1String(key)));
    return value;
}

int CRequestReader::integer(const char *key, int fallback) const
{
    const QString name = QString::fromLatin1(key);
    if (!m_request.params.contains(name))
        return fallback;
    const QByteArray bytes = m_request.params.value(name);
    if (bytes.isEmpty())
        return fallback;
    int value = 0;
    if (!parseInt(bytes, &value))
        throw CRequestRefused(QStringLiteral("%1 must be a whole number").arg(name));
    return value;
}

int CRequestReader::requiredInteger(const char *key) const
{
    if (!has(key) || m_request.params.value(QString::fromLatin1(key)).isEmpty())
        throw CRequestRefused(QStringLiteral("%1 is missing").arg(QLatin1String(key)));
    return integer(key);
}

int CRequestReader::requiredId(const char *key) const
{
    const int id = requiredInteger(key);
    if (id < 1)
        throw CRequestRefused(QStringLiteral("%1 must be a positive id").arg(QLatin1String(key)));
    return id;
}

QJsonArray CRequestReader::jsonArray(const char *key) const
{
    const QByteArray bytes = m_request.params.value(QString::fromLatin1(key));
    if (!has(key))
        throw CRequestRefused(QStringLiteral("%1 is missing").arg(QLatin1String(key)));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw CRequestRefused(QStringLiteral("%1 must be a JSON array").arg(QLatin1String(key)));
    return document.array();
}

qint64 CRequestReader::timeOrNow(const char *key) const
{
    const int value = integer(key, 0);
    return value > 0 ? value : QDateTime::currentSecsSinceEpoch();
}
