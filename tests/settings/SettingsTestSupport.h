#ifndef SETTINGSTESTSUPPORT_H
#define SETTINGSTESTSUPPORT_H

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/bookshelf/CPasswordPrompt.h"
#include "ui/bookshelf/Widget_Setting.h"

namespace SettingsTest {

template <class T>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// Types into a password prompt as the author would and presses its confirm
// button; returns the prompt's result.
inline int answerPrompt(QDialog *dialog, const QString &oldText, const QString &newText,
                        const QString &confirmText = QString())
{
    auto *prompt = qobject_cast<CPasswordPrompt *>(dialog);
    if (!prompt)
        return -1;
    child<QLineEdit>(prompt, "lineEditOld")->setText(oldText);
    child<QLineEdit>(prompt, "lineEditNew")->setText(newText);
    child<QLineEdit>(prompt, "lineEditConfirm")->setText(confirmText.isNull() ? newText : confirmText);
    prompt->confirm();
    return prompt->result();
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace SettingsTest

#endif // SETTINGSTESTSUPPORT_H
