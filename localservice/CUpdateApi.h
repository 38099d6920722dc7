#ifndef CUPDATEAPI_H
#define CUPDATEAPI_H

#include <QByteArray>
#include <QString>

class CApiRouter;
struct CServiceConfig;

// The update offer and the installer it names. service.ini's [update] group
// may name an installer "file" (under the data folder); the service then
// serves it at "/update/<name>" and the offer carries its address and its
// SHA-256 ("sha256", computed from the file unless the group sets one).
class CUpdateApi
{
public:
    CUpdateApi() = delete;

    static void registerRoutes(CApiRouter &router);

    // The installer file when `path` is its address; false otherwise.
    static bool installerFor(const CServiceConfig &config, const QString &path, QString *fileName);
};

#endif // CUPDATEAPI_H
