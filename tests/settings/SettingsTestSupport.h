#ifndef SETTINGSTESTSUPPORT_H
#define SETTINGSTESTSUPPORT_H

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/account/Dialog_ChangeLockPwd.h"
#include "ui/account/Dialog_ChangePwd.h"
#include "ui/bookshelf/Widget_Setting.h"

namespace SettingsTest {

template <class T>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// Types into the settings page's password dialog as the author would and
// presses its confirm button; returns the dialog's result. The lock dialog
// takes the old password in its original field (change, verify); the
// account dialog in its old-password field.
inline int answerPrompt(QDialog *dialog, const QString &oldText, const QString &newText,
                        const QString &confirmText = QString())
{
    const QString repeat = confirmText.isNull() ? newText : confirmText;
    if (qobject_cast<Dialog_ChangeLockPwd *>(dialog)) {
        child<QLineEdit>(dialog, "lineEditOriginal")->setText(oldText);
        child<QLineEdit>(dialog, "lineEditNew")->setText(newText);
        child<QLineEdit>(dialog, "lineEditConfirm")->setText(repeat);
    } else if (qobject_cast<Dialog_ChangePwd *>(dialog)) {
        child<QLineEdit>(dialog, "lineEdit_oldPwd")->setText(oldText);
        child<QLineEdit>(dialog, "lineEdit_newPwd")->setText(newText);
        child<QLineEdit>(dialog, "lineEdit_verifyPwd")->setText(repeat);
    } else {
        return -1;
    }
    // A disabled confirm button leaves the dialog open, as for the author.
    child<QPushButton>(dialog, "btnConfirm")->click();
    return dialog->result();
}

// The error line of the lock-password dialog.
inline QString lockDialogError(QDialog *dialog)
{
    return child<QLabel>(dialog, "labelError")->text();
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace SettingsTest

#endif // SETTINGSTESTSUPPORT_H
