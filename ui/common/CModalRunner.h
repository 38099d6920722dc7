#ifndef CMODALRUNNER_H
#define CMODALRUNNER_H

#include <functional>

#include <QString>

class QAction;
class QDialog;
class QMenu;
class QPoint;
class QWidget;

// Runs a dialog modally. Every modal run of the program goes through here so
// that tests can answer a dialog, either instead of entering its event loop
// or from inside the running loop.
class CModalRunner
{
public:
    using Handler = std::function<int(QDialog *)>;

    CModalRunner() = delete;

    // Runs the dialog (QDialog::exec) unless a handler is installed; the
    // handler then gets the dialog and returns its result instead.
    static int exec(QDialog *dialog);

    // Installing a handler ends a loop scene.
    static void setHandler(Handler handler);
    // Clears the handler and the loop scene.
    static void clearHandler();
    // True while a handler or a loop scene answers the dialogs.
    static bool hasHandler();

    // The dialog's own loop runs, as it does for the author, and the scene
    // gets the dialog once the loop is running: whatever the scene lets
    // happen meanwhile (a synchronisation, a change from another computer, a
    // click) happens inside that loop. The dialog then ends with the scene's
    // answer unless it has ended by itself. Dialogs opened from inside a
    // scene run the scene again. Takes the place of the handler while set.
    using LoopScene = std::function<int(QDialog *)>;
    static void setLoopScene(LoopScene scene);

    // The system's dialog for choosing one existing file; an empty text when
    // cancelled. Tests install a chooser in its place.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption,
                                              const QString &dir, const QString &filter)>;
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter);
    static void setFileChooser(FileChooser chooser);
    // The system's dialog for naming a file to write; the installed chooser
    // answers it too.
    // The dialog adds the chosen file type's suffix to a name typed without it.
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter);

    // Runs a context menu at a global position (QMenu::exec) unless a menu
    // handler is installed; the handler gets the menu and returns the action
    // chosen (null: none), which is then triggered as a real choice would be.
    using MenuHandler = std::function<QAction *(QMenu *menu, const QPoint &pos)>;
    static QAction *execMenu(QMenu *menu, const QPoint &pos);
    static void setMenuHandler(MenuHandler handler);

    // The system's dialog for choosing a folder (folders only); the installed
    // chooser answers it too, with an empty filter.
    static QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir);

private:
    static int runLoopScene(QDialog *dialog);
};

#endif // CMODALRUNNER_H
