/*
 * Picks the messaging backend by whether a hub address is set and moves its ownership into
 * CImBackend; an empty address still installs an object.
 */
#include "ui/app/CImBackendChoice.h"

#include "common/CImDeploySettings.h"
#include "platform/im/CImLoopbackBackend.h"
#include "platform/im/CNullImBackend.h"

#include <QDebug>

void CImBackendChoice::installFromSettings()
{
    const QUrl hub = CImDeploySettings::hubUrl();
    if (hub.isEmpty()) {
        qInfo() << "no messaging hub configured";
        CImBackend::setInstance(std::make_unique<CNullImBackend>());
        return;
    }
    CImBackend::setInstance(std::make_unique<CImLoopbackBackend>(hub));
}
