#ifndef CBODYLIMITS_H
#define CBODYLIMITS_H

#include <QByteArray>
#include <QSet>
#include <QString>

class CApiRouter;
struct CServiceConfig;

// The largest body each path may carry: a path that takes a chapter's text
// (or the head picture) may carry a long one, another call of a signed-in
// author a modest form, and a public call or an unknown path a small form
// only. A body over its path's limit is refused (413) from its announced
// length, or as soon as a chunked body passes it, before it is read whole.
class CBodyLimits
{
public:
    CBodyLimits(const CApiRouter &router, const CServiceConfig &config);

    // The limit for a request's path as sent (percent-encoded, no query).
    qint64 forTarget(const QByteArray &rawPath) const;
    qint64 forPath(const QString &path) const;

    // Most fields a form (query and body together) may have.
    static constexpr int kMaxFormFields = 1000;

private:
    const CApiRouter &m_router;
    qint64 m_textBytes;
    qint64 m_callBytes;
    qint64 m_publicBytes;
    QSet<QString> m_textPaths;
};

#endif // CBODYLIMITS_H
