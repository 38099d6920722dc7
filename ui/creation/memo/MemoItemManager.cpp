#include "ui/creation/memo/MemoItemManager.h"

MemoItemManager *MemoItemManager::getInstance()
{
    static MemoItemManager *instance = new MemoItemManager;
    return instance;
}

void MemoItemManager::addWindow(QWidget *window)
{
    if (window)
        m_windows.append(window);
}

void MemoItemManager::closeAll()
{
    const QList<QPointer<QWidget>> windows = m_windows;
    m_windows.clear();
    for (const QPointer<QWidget> &window : windows) {
        if (window)
            window->close();
    }
}

int MemoItemManager::openCount() const
{
    int count = 0;
    for (const QPointer<QWidget> &window : m_windows) {
        if (window && window->isVisible())
            ++count;
    }
    return count;
}
