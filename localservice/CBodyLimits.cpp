/*
 * Picks a body limit from the request's path alone, asking the router whether the path needs a
 * session, so the routes must be registered before the first lookup.
 */
#include "CBodyLimits.h"

#include "CApiRouter.h"
#include "CFormDecoder.h"
#include "CServiceConfig.h"

// qMin keeps each limit within maxBodyBytes: with a text limit of 20 and an overall one of 10,
// text paths get 10.
CBodyLimits::CBodyLimits(const CApiRouter &router, const CServiceConfig &config)
    : m_router(router),
      m_textBytes(qMin(config.maxTextBodyBytes, config.maxBodyBytes)),
      m_callBytes(qMin(config.maxCallBodyBytes, config.maxBodyBytes)),
      m_publicBytes(qMin(config.maxPublicBodyBytes, config.maxBodyBytes)),
      // The calls that carry a chapter's whole text (an imported batch
      // carries several), an outline's text or the head picture.
      m_textPaths{QStringLiteral("/chapter/newEditChapter"), QStringLiteral("/chapter/contentBlade"),
                  QStringLiteral("/chapter/batchCreateChapter"), QStringLiteral("/newchapter/createChapter"),
                  QStringLiteral("/bookoutline/newCreateBookOutline"),
                  QStringLiteral("/bookoutline/editBookOutline"), QStringLiteral("/author/uploadimg")}
{
}

// Decodes first because the path set and the routes hold plain paths; a percent-encoded text path
// must get the same limit.
qint64 CBodyLimits::forTarget(const QByteArray &rawPath) const
{
    QByteArray path;
    CFormDecoder::decodeComponent(rawPath.constBegin(), rawPath.constEnd(), path);
    return forPath(QString::fromUtf8(path));
}

qint64 CBodyLimits::forPath(const QString &path) const
{
    if (m_textPaths.contains(path))
        return m_textBytes;
    return m_router.needsSession(path) ? m_callBytes : m_publicBytes;
}
