#include "outline/COutlineController.h"

COutlineController *COutlineController::getInstance()
{
    static COutlineController *instance = new COutlineController;
    return instance;
}

void COutlineController::detachView()
{
    if (m_view)
        m_view->setParent(nullptr);
    m_view = nullptr;
}
