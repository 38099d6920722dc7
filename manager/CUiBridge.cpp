#include "manager/CUiBridge.h"

namespace {
CUiBridge::Provider g_provider = nullptr;
}

CUiBridge *CUiBridge::instance()
{
    if (g_provider)
        return g_provider();
    static CUiBridge silent;
    return &silent;
}

void CUiBridge::setProvider(Provider provider)
{
    g_provider = provider;
}

CUiBridge::~CUiBridge() = default;

void CUiBridge::openLevelUpgradeDlg(bool, int, int) {}
void CUiBridge::setPowerboot(bool) {}
void CUiBridge::writeAutostart(bool) {}
QString CUiBridge::chooseSaveFileName(const QString &, const QString &, const QString &)
{
    return QString();
}
void CUiBridge::initUserInfo(TS_Author_Info &) {}
void CUiBridge::loadUserHeadImg(const QString &) {}
void CUiBridge::endSynData(bool) {}
void CUiBridge::pollingWx(TS_Author_PollingWx &) {}
void CUiBridge::pollingBindWx(TS_Author_PollingBindWx &) {}
void CUiBridge::notifyUserLevelChange(int, int) {}
void CUiBridge::notifyLevelUpgrade(int, int) {}
void CUiBridge::notifyUserNotice(int, int) {}
void CUiBridge::notifyUserSign(int, const QString &) {}
void CUiBridge::showInfoTip(const QString &, int) {}
void CUiBridge::showNoticeTip(const QString &, int) {}
void CUiBridge::showStateTip(const QString &, bool, int) {}
void CUiBridge::showDbError(const QString &) {}
