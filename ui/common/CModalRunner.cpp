/*
 * Sends dialogs, file choices and menus either to Qt or to an installed function. The installed
 * functions live in statics shared by the whole program, and an empty one means Qt answers. For
 * dialogs a loop scene is asked before a handler; the three file methods share one chooser, and
 * menus have a handler of their own.
 */
#include "ui/common/CModalRunner.h"

#include <QDialog>
#include <QAction>
#include <QFileDialog>
#include <QRegularExpression>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {
CModalRunner::Handler &handler()
{
    // A local static is built on first use, so it is ready even for a call made during static
    // initialisation.
    static CModalRunner::Handler instance;
    return instance;
}

CModalRunner::LoopScene &loopScene()
{
    static CModalRunner::LoopScene instance;
    return instance;
}

CModalRunner::FileChooser &fileChooser()
{
    static CModalRunner::FileChooser instance;
    return instance;
}
}

int CModalRunner::exec(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    if (loopScene())
        return runLoopScene(dialog);
    if (handler())
        return handler()(dialog);
    return dialog->exec();
}

void CModalRunner::setHandler(Handler h)
{
    handler() = std::move(h);
    loopScene() = nullptr;
}

// The file chooser and the menu handler stay installed; each is removed by setting an empty
// function.
void CModalRunner::clearHandler()
{
    handler() = nullptr;
    loopScene() = nullptr;
}

bool CModalRunner::hasHandler()
{
    return static_cast<bool>(handler()) || static_cast<bool>(loopScene());
}

// The handler is kept, so setting an empty scene puts it back in charge.
void CModalRunner::setLoopScene(LoopScene scene)
{
    loopScene() = std::move(scene);
}

int CModalRunner::runLoopScene(QDialog *dialog)
{
    // The copy stays valid if the scene installs another one or clears it while running.
    const LoopScene scene = loopScene();
    QPointer<QDialog> guarded(dialog);
    // The zero timer fires only once an event loop runs, here the one exec starts below. With the
    // dialog as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [guarded, scene]() {
        const int answer = scene(guarded.data());
        // The scene may have closed or deleted the dialog; calling done on a closed one would
        // overwrite its result.
        if (guarded && guarded->isVisible())
            guarded->done(answer);
    });
    return dialog->exec();
}

QString CModalRunner::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter)
{
    if (fileChooser())
        return fileChooser()(parent, caption, dir, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

void CModalRunner::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

namespace {
// The first file-name suffix a filter names: "txt" of "Text files(*.txt);;Text
// files (*.doc)" or of "(*.txt)"; empty when it names none.
QString firstSuffixOf(const QString &filter)
{
    // The star is not in the captured set, so "All files (*.*)" gives an empty suffix, while
    // "(*.*);;(*.txt)" gives "txt".
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    return pattern.match(filter).captured(1);
}
}

QString CModalRunner::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter)
{
    if (fileChooser())
        return fileChooser()(parent, caption, dir, filter);
    // A name typed without a suffix gets the chosen file type's, and the
    // question before replacing a file asks about that name.
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setObjectName(QStringLiteral("saveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(firstSuffixOf(filter));
    // Without this, a name typed after switching from text to Word files would still get the first
    // filter's suffix.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &chosen) { dialog.setDefaultSuffix(firstSuffixOf(chosen)); });
    // Cancelling gives an empty string, the same answer for callers as from the open dialog.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

namespace {
CModalRunner::MenuHandler &menuHandler()
{
    static CModalRunner::MenuHandler instance;
    return instance;
}
}

QAction *CModalRunner::execMenu(QMenu *menu, const QPoint &pos)
{
    if (!menu)
        return nullptr;
    if (!menuHandler())
        return menu->exec(pos);
    QAction *chosen = menuHandler()(menu, pos);
    // QMenu::exec triggers the chosen action itself, so this path has to do it by hand. A disabled
    // action cannot be chosen in a real menu and counts as no choice.
    if (chosen && chosen->isEnabled())
        chosen->trigger();
    else
        chosen = nullptr;
    return chosen;
}

void CModalRunner::setMenuHandler(MenuHandler handler)
{
    menuHandler() = std::move(handler);
}

QString CModalRunner::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    if (fileChooser())
        return fileChooser()(parent, caption, dir, QString());
    return QFileDialog::getExistingDirectory(parent, caption, dir, QFileDialog::ShowDirsOnly);
}
