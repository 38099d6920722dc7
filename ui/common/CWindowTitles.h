#ifndef CWINDOWTITLES_H
#define CWINDOWTITLES_H

#include <QObject>

class QWidget;

// The names task bars and window switchers show: a window carries the title
// its own title bar shows, otherwise the program's name. Installed on the
// application, it names each window that is shown without a title.
class CWindowTitles : public QObject
{
    Q_OBJECT
public:
    static void install();
    static QString programName();
    // The title bar's text, else the program's name; a set title is kept.
    static void name(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

#endif // CWINDOWTITLES_H
