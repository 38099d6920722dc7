/*
 * Holds the rules shared by forms that take a phone number, an SMS code and a new password. A form
 * first calls setUpFields() for limits and echo modes, then connectFields() so that edits refresh
 * its buttons and clear the error. The functions keep no state of their own; they work on the
 * widgets passed in, which must outlive the connections.
 */
#include "ui/common/CAccountInput.h"

#include "manager/CJobManager.h"
#include "records/AuthorRecords.h"
#include "ui/common/CTimerButton.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegExpValidator>
#include <QTimer>

// Accepts characters up to U+00FF: "é" (U+00E9) passes and "中" (U+4E2D) does not. An empty
// password passes too, since length is checked in isFilled().
bool CAccountInput::isSendablePassword(const QString &password)
{
    for (const QChar c : password) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

QString CAccountInput::unsupportedPasswordText()
{
    return tr("The password may only contain letters, digits and symbols");
}

QString CAccountInput::networkErrorText()
{
    return tr("Network error, please try again later");
}

QString CAccountInput::replyMessage(const T_Http_S &head)
{
    // A reply record that still holds its starting values got no answer.
    if (head.code == 0 && head.msg.isEmpty())
        return networkErrorText();
    return head.msg;
}

void CAccountInput::setUpPhoneField(QLineEdit *edit)
{
    edit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), edit));
    edit->setMaxLength(kPhoneLength);
}

// Needs a number of full length and no countdown running on the button.
bool CAccountInput::canRequestCode(const QLineEdit *phone, const CTimerButton *button)
{
    return phone->text().length() == kPhoneLength && !button->timer()->isActive();
}

// Returns false only when the number has the wrong length and nothing was sent. A failed request
// still returns true, with the reason in the label.
bool CAccountInput::requestSmsCode(QLineEdit *phone, QLineEdit *code, CTimerButton *button,
                                   QLabel *labelError)
{
    if (phone->text().length() != kPhoneLength)
        return false;
    // Disabled before the request, so a second click cannot send another.
    button->setEnabled(false);
    code->setFocus(Qt::OtherFocusReason);

    // The form may be closed during the request; the label is touched only if it still exists.
    QPointer<QLabel> label(labelError);
    const T_Http_S answer = CJobManager::getInstance()->requestCode(phone->text());
    qDebug() << "sendCode code =" << answer.code << ", msg =" << answer.msg;
    if (!label)
        return true;
    if (answer.code == HttpCode::Success)
        label->clear();
    else
        label->setText(replyMessage(answer));
    return true;
}

void CAccountInput::setUpFields(const CodePasswordFields &fields)
{
    fields.password->setEchoMode(QLineEdit::Password);
    fields.repeat->setEchoMode(QLineEdit::Password);
    setUpPhoneField(fields.phone);
    fields.code->setMaxLength(kCodeMaxLength);
    fields.password->setMaxLength(kPasswordMaxLength);
    fields.repeat->setMaxLength(kPasswordMaxLength);
}

void CAccountInput::connectFields(const CodePasswordFields &fields, QObject *context,
                                  const std::function<void()> &refresh)
{
    // When the countdown ends, the button comes back only if the number is complete at that
    // moment.
    QObject::connect(fields.getCode, &CTimerButton::sig_timeout, context, [fields]() {
        fields.getCode->setEnabled(fields.phone->text().length() == kPhoneLength);
    });
    // The widget pointers and the callback are captured by value, so the caller's own struct need
    // not live on; the connections end with context.
    const auto edited = [fields, refresh]() {
        refresh();
        fields.labelError->clear();
    };
    for (QLineEdit *edit : {fields.phone, fields.code, fields.password, fields.repeat})
        QObject::connect(edit, &QLineEdit::textChanged, context, edited);
}

bool CAccountInput::isFilled(const CodePasswordFields &fields)
{
    return fields.password->text().length() >= kPasswordMinLength
           && !fields.code->text().isEmpty()
           && fields.repeat->text().length() >= kPasswordMinLength
           && !fields.phone->text().isEmpty();
}

void CAccountInput::refreshCodeButton(const CodePasswordFields &fields)
{
    fields.getCode->setEnabled(canRequestCode(fields.phone, fields.getCode));
}

// The mismatch is reported before unsupported characters; an empty result means there is no
// problem.
QString CAccountInput::passwordProblem(const CodePasswordFields &fields,
                                       const QString &mismatchText)
{
    const QString password = fields.password->text();
    if (fields.repeat->text() != password)
        return mismatchText;
    if (!isSendablePassword(password))
        return unsupportedPasswordText();
    return QString();
}
