#ifndef CACCOUNTINPUT_H
#define CACCOUNTINPUT_H

#include <QCoreApplication>
#include <QString>

#include <functional>

class CTimerButton;
class QLabel;
class QLineEdit;
class QObject;
struct T_Http_S;

// Rules and messages shared by the sign-in, registration and reset pages.
class CAccountInput
{
    Q_DECLARE_TR_FUNCTIONS(CAccountInput)

public:
    CAccountInput() = delete;

    static constexpr int kPhoneLength = 11;
    static constexpr int kCodeMaxLength = 10;
    static constexpr int kPasswordMinLength = 8;
    static constexpr int kPasswordMaxLength = 16;
    static constexpr int kPageSwitchDelayMs = 1000;

    // The digest is built from the Latin-1 bytes of the password: any other
    // character would silently turn into "?" and weaken the password.
    static bool isSendablePassword(const QString &password);
    static QString unsupportedPasswordText();

    // What the message line shows for a refused or unanswered request.
    static QString replyMessage(const T_Http_S &head);
    static QString networkErrorText();

    // Digits only, at most 11 of them; an empty field is allowed.
    static void setUpPhoneField(QLineEdit *edit);

    // The send-code button may be pressed with a full phone number and no
    // count-down running.
    static bool canRequestCode(const QLineEdit *phone, const CTimerButton *button);
    // Asks for an SMS code for the phone number; the answer goes to the
    // message line. Returns false when the number is not complete.
    static bool requestSmsCode(QLineEdit *phone, QLineEdit *code, CTimerButton *button,
                               QLabel *labelError);

    // The fields of a page that asks for a phone number, an SMS code and a
    // new password typed twice (registration, password reset).
    struct CodePasswordFields
    {
        QLineEdit *phone;
        QLineEdit *code;
        QLineEdit *password;
        QLineEdit *repeat;
        CTimerButton *getCode;
        QLabel *labelError;
    };
    // Validators, lengths and echo modes of those fields.
    static void setUpFields(const CodePasswordFields &fields);
    // Every edit runs refresh and clears the message line; the end of the
    // count-down re-enables the code button for a full phone number.
    static void connectFields(const CodePasswordFields &fields, QObject *context,
                              const std::function<void()> &refresh);
    static bool isFilled(const CodePasswordFields &fields);
    static void refreshCodeButton(const CodePasswordFields &fields);
    // The message to show for the two password fields, or "" when the
    // password can be sent.
    static QString passwordProblem(const CodePasswordFields &fields,
                                   const QString &mismatchText);
};

#endif // CACCOUNTINPUT_H
