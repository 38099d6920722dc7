#ifndef COORDINATORRESET_H
#define COORDINATORRESET_H

#include <QCoreApplication>
#include <QEvent>

#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/common/CModalRunner.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/login/Dialog_LoginMain.h"
#include "manager/CJobState.h"

// Brings the coordinator and the model back to a signed-in author with no
// windows, no modal answers, default settings and no waiting launch parameter.
inline void resetCoordinatorState()
{
    CUiManager *ui = CUiManager::getInstance();
    CModalRunner::clearHandler();
    delete ui->windows().bookshelf();
    delete ui->windows().creation();
    delete ui->windows().loginDialog();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CPublicManager *model = CPublicManager::getInstance();
    model->authorInfo() = TS_Author_Info();
    model->userConf() = T_UserConf();
    CSystemManager::getInstance()->isFirstRun = false;
    CSystemManager::getInstance()->setNetWorkState(0);
    ui->windows().parseParams(QString());
    CJobState::instance()->setSignInState(CJobState::SignedIn);
}

#endif // COORDINATORRESET_H
