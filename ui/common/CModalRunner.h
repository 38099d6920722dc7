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
// that tests can answer a dialog instead of entering its event loop.
class CModalRunner
{
public:
    using Handler = std::function<int(QDialog *)>;

    CModalRunner() = delete;

    // Runs the dialog (QDialog::exec) unless a handler is installed; the
    // handler then gets the dialog and returns its result instead.
    static int exec(QDialog *dialog);

    static void setHandler(Handler handler);
    static void clearHandler();
    static bool hasHandler();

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
};

#endif // CMODALRUNNER_H
