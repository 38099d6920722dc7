#ifndef BOOKDIALOGFRAME_H
#define BOOKDIALOGFRAME_H

#include <QString>

class CBaseTitleBar;
class NcFramelessHelper;
class QDialog;
class QWidget;

// The frame shared by the bookshelf's popup dialogs: a translucent,
// frameless, movable but not resizable dialog, a shadowed panel inside a
// 10-pixel margin (renamed "CommonWidgetBg" for the theme sheets) and a
// title bar on top whose close button rejects the dialog.
struct BookDialogFrame
{
    QWidget *panel = nullptr;
    CBaseTitleBar *title = nullptr;
    QWidget *content = nullptr;
    NcFramelessHelper *frameless = nullptr;

    static BookDialogFrame build(QDialog *dialog, const QString &dialogName, int titleHeight);
    // The same frame around a Designer form that already holds the panel,
    // its title bar and its content; the form's design lengths inside the
    // content (fixed sizes, margins, spacings) and the title's height are
    // taken to the display scale. A form whose minimum and maximum sizes are
    // equal gets that size fixed; any other keeps its scaled minimum and
    // starts at its scaled design size.
    static BookDialogFrame attach(QDialog *dialog, QWidget *panel, CBaseTitleBar *title, QWidget *content);
    // A length of the forms at the display scale, truncated.
    static int px(int length);

private:
    static void finish(QDialog *dialog, BookDialogFrame *frame);
    static void scaleLengths(QWidget *content);
};

#endif // BOOKDIALOGFRAME_H
