#ifndef CESCAPEFILTER_H
#define CESCAPEFILTER_H

#include <QObject>

class QDialog;

// Escape neither rejects nor closes the dialogs that must stay until the
// author answers them (the lock screen, the bind-phone gate, the sign-in
// dialog); every other key keeps the dialog's own handling.
class CEscapeFilter : public QObject
{
    Q_OBJECT
public:
    static void install(QDialog *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

#endif // CESCAPEFILTER_H
