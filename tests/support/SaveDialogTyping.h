#ifndef SAVEDIALOGTYPING_H
#define SAVEDIALOGTYPING_H

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

// Answers the toolkit's save dialog the way an author does, from inside its
// own loop: once the dialog is the modal window, keeps what it shows (its
// file types, labels and buttons), types a name into its name field and
// presses Return (an ASCII name: key clicks carry no other text). A dialog
// still open after 10 s is rejected, so the test fails instead of waiting
// for ever.
class SaveDialogTyping : public QObject
{
public:
    explicit SaveDialogTyping(const QString &typedName)
        : m_typedName(typedName)
    {
        m_poll.setInterval(50);
        connect(&m_poll, &QTimer::timeout, this, [this]() { answer(); });
        m_poll.start();
    }

    QStringList fileTypes;  // the entries of the type box, in order
    QStringList texts;      // every label's and button's text
    bool typed = false;

private:
    void answer()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (!m_waited.isValid())
            m_waited.start();
        if (typed) {
            if (m_waited.elapsed() > 10000)
                dialog->reject();
            return;
        }
        typed = true;
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < types->count(); ++i)
                fileTypes << types->itemText(i);
        for (QLabel *label : dialog->findChildren<QLabel *>())
            texts << label->text();
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            texts << button->text();
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name) {
            dialog->reject();
            return;
        }
        name->clear();
        QTest::keyClicks(name, m_typedName);
        QTest::keyClick(name, Qt::Key_Return);
    }

    QString m_typedName;
    QTimer m_poll;
    QElapsedTimer m_waited;
};

#endif // SAVEDIALOGTYPING_H
