/*
 * Decides whether a request is addressed to this service, by comparing the host it names with a
 * list built from the settings. namesFor builds that list in one normal form, and allowsHost
 * brings a header's value to the same form before looking it up; allowsOrigin strips the scheme
 * and hands the rest to allowsHost.
 */
#include "CServedHosts.h"

#include "CServiceConfig.h"

#include <QStringList>

QList<QByteArray> CServedHosts::namesFor(const CServiceConfig &config)
{
    QList<QByteArray> names{"127.0.0.1", "localhost", "[::1]"};
    QStringList more = config.hostNames;
    const QString listen = config.listenAddress.toLower();
    // A listen address of "::1" becomes "[::1]", the form a Host header uses, and is then dropped
    // as a duplicate. Names from the settings get no brackets added.
    more.append(listen.contains(QLatin1Char(':')) ? QLatin1Char('[') + listen + QLatin1Char(']') : listen);
    for (const QString &name : qAsConst(more)) {
        const QByteArray bytes = name.trimmed().toLower().toUtf8();
        if (!bytes.isEmpty() && !names.contains(bytes))
            names.append(bytes);
    }
    return names;
}

bool CServedHosts::allowsHost(const QList<QByteArray> &names, const QByteArray &host)
{
    if (names.isEmpty())
        return true;
    const QByteArray value = host.toLower();
    int nameEnd = value.size();
    // The colons inside an IPv6 address are no port separator, so the name ends after the bracket:
    // "[::1]:80" splits into "[::1]" and ":80". Without a closing bracket nameEnd is 0 and the
    // value is refused.
    if (value.startsWith('[')) {
        nameEnd = value.indexOf(']') + 1;
        if (nameEnd <= 0)
            return false;
    } else if (value.contains(':')) {
        nameEnd = value.indexOf(':');
    }
    const QByteArray port = value.mid(nameEnd);
    if (!port.isEmpty()) {
        if (port.size() < 2 || port.size() > 6 || port.at(0) != ':')
            return false;
        for (int i = 1; i < port.size(); ++i)
            if (port.at(i) < '0' || port.at(i) > '9')
                return false;
    }
    QByteArray name = value.left(nameEnd);
    if (name.endsWith('.'))
        name.chop(1);   // "localhost." names the same host
    return names.contains(name);
}

bool CServedHosts::allowsOrigin(const QList<QByteArray> &names, const QByteArray &origin)
{
    if (names.isEmpty())
        return true;
    // The text "null" has no "://" and fails here.
    const int schemeEnd = origin.indexOf("://");
    if (schemeEnd <= 0)
        return false;
    const QByteArray authority = origin.mid(schemeEnd + 3);
    if (authority.isEmpty() || authority.contains('/') || authority.contains('@'))
        return false;
    return allowsHost(names, authority);
}
