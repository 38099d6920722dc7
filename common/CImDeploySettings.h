#ifndef CIMDEPLOYSETTINGS_H
#define CIMDEPLOYSETTINGS_H

#include <QString>
#include <QUrl>

// Deployment settings of the messaging service, group "deploy" of the
// settings file (CDeploySettings::settingsFilePath):
//   imHub             the hub's address; missing → the local service's hub on
//                     ws://127.0.0.1:17879, empty → no messaging at all
//   imAppId           the application id given to the messaging library
//   imServiceAccount  the account the service's one-to-one messages come from
class CImDeploySettings
{
public:
    CImDeploySettings() = delete;

    static constexpr int kDefaultHubPort = 17879;
    static constexpr quint64 kDefaultAppId = 1400000001;

    static QUrl hubUrl();
    static quint64 appId();
    static QString serviceAccount();
};

#endif // CIMDEPLOYSETTINGS_H
