#ifndef CSERVEDHOSTS_H
#define CSERVEDHOSTS_H

#include <QByteArray>
#include <QList>

struct CServiceConfig;

// The host names the service answers for: the loopback names, the address it
// listens on and the names its settings add. A request naming another (a web
// page whose name was made to point at 127.0.0.1) is not served, on the HTTP
// side nor on the messaging hub.
class CServedHosts
{
public:
    // Lower case, an IPv6 address in brackets ("[::1]").
    static QList<QByteArray> namesFor(const CServiceConfig &config);

    // Whether a Host header's value ("name" or "name:port") names one of
    // the names; an empty list allows any.
    static bool allowsHost(const QList<QByteArray> &names, const QByteArray &host);
    // Whether an Origin header's value ("scheme://name[:port]") names one of
    // them; "null" and anything without a host name do not.
    static bool allowsOrigin(const QList<QByteArray> &names, const QByteArray &origin);
};

#endif // CSERVEDHOSTS_H
