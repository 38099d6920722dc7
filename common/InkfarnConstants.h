#ifndef INKFARNCONSTANTS_H
#define INKFARNCONSTANTS_H

#include <QString>

#include "common/CDeploySettings.h"

// Program-wide constants. Folders and files are relative to the program
// folder (CCommonHelper::appDirPath) and appended to it by their users. Web
// pages are a host from the deployment settings followed by a fixed path.
namespace InkfarnConst {

inline const QString kImageFolder = QStringLiteral("/data/img/");
inline const QString kBannerFolder = QStringLiteral("/data/banner/");
inline const QString kBookCoverFolder = QStringLiteral("/data/bookImg/");
inline const QString kLevelImageFolder = QStringLiteral("/data/game/");
inline const QString kDatabaseFile = QStringLiteral("/data/db/wrt.db");
inline const QString kUpgradeScript = QStringLiteral("/data/db/update.sql");
inline const QString kRebuildMarker = QStringLiteral("/data/db/isCoverDb.txt");
inline const QString kEmptyText = QString();

inline QString webSiteRoot()
{
    return CDeploySettings::webSite() + QStringLiteral("/");
}

inline QString userAgreementPage()
{
    return CDeploySettings::mobileWebSite() + QStringLiteral("/agreement");
}

inline QString privacyPage()
{
    return CDeploySettings::mobileWebSite() + QStringLiteral("/privacy");
}

inline QString feedbackPage()
{
    return CDeploySettings::webViewHost() + QStringLiteral("/webView/feedback.html");
}

// The invitation to a typing competition.
inline QString competitionInvitationPage(qint64 gameId)
{
    return CDeploySettings::webViewHost() + QStringLiteral("/webView/callApp.html?game_id=%1").arg(gameId);
}

} // namespace InkfarnConst

#endif // INKFARNCONSTANTS_H
