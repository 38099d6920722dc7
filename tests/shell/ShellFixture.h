#ifndef SHELLFIXTURE_H
#define SHELLFIXTURE_H

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTranslator>

#include "support/CoordinatorReset.h"
#include "db/CInkfarnDb.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/common/CQssManager.h"
#include "manager/CSystemManager.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/common/CModalRunner.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Dialog_Unlock.h"

namespace shell {

inline void loadThemes()
{
    CQssManager::getInstance()->loadCompiledThemes();
}

// A signed-in author with no windows, no locks and default settings.
inline void resetCoordinator()
{
    resetCoordinatorState();
    CUiManager::getInstance()->lock().idleTimer()->stop();
}

// Answers the unlock dialog with `result` and the end reason `reason`,
// counting its runs; any other dialog is accepted.
struct UnlockScript
{
    int result = QDialog::Accepted;
    int reason = Dialog_Unlock::Unlocked;
    int runs = 0;
    std::function<void()> during;

    CModalRunner::Handler handler()
    {
        return [this](QDialog *dialog) {
            auto *unlock = qobject_cast<Dialog_Unlock *>(dialog);
            if (!unlock)
                return int(QDialog::Accepted);
            ++runs;
            if (during)
                during();
            unlock->unlockResult = reason;
            return result;
        };
    }
};

// Counts the final saves of the author's data (saveUserData leaves the
// competition room every time).
class SaveCounter
{
public:
    SaveCounter()
    {
        std::function<void()> &leave = CJobManager::getInstance()->hooks().leaveRoom;
        m_previous = leave;
        leave = [this]() { ++count; };
    }
    ~SaveCounter() { CJobManager::getInstance()->hooks().leaveRoom = m_previous; }
    int count = 0;

private:
    std::function<void()> m_previous;
};

// Installs the compiled-in catalogue while alive.
class Catalogue
{
public:
    Catalogue()
    {
        m_translator.load(QStringLiteral(":/res/client.qm"));
        QApplication::installTranslator(&m_translator);
    }
    ~Catalogue() { QApplication::removeTranslator(&m_translator); }

private:
    QTranslator m_translator;
};

} // namespace shell

#endif // SHELLFIXTURE_H
