#ifndef CCODEPASSWORDFORM_H
#define CCODEPASSWORDFORM_H

#include "common/CCommonHelper.h"
#include "ui/common/CAccountInput.h"

#include <QLineEdit>
#include <QObject>

#include <functional>

class QPushButton;
class QWidget;
struct T_Http_S;

// What the registration and password reset pages share: the phone number,
// the SMS code with its count-down button, the new password typed twice, the
// message line and the page's action button, which is enabled only while
// every field is filled in.
class CCodePasswordForm : public QObject
{
    Q_OBJECT
public:
    CCodePasswordForm(const CAccountInput::CodePasswordFields &fields, QPushButton *action,
                      QWidget *page);

    using Send = std::function<T_Http_S(const QString &phone, const QString &code,
                                        const QString &passwordDigest)>;
    // Checks the two passwords, then runs send with the phone number, the
    // code and the password's digest; send makes the request and returns the
    // reply's head. True when the service said yes; a problem or refusal is
    // shown on the message line. False as well while a request is running,
    // and when the page went away during it.
    bool submit(const Send &send);

    // Runs done a moment after a success, when the page is still shown: the
    // author gets to read the toast before the page switches.
    void afterSuccess(const std::function<void()> &done);

private:
    void refreshButtons();
    void onGetCode();
    bool readyToSend();
    bool sendGuarded(const std::function<T_Http_S()> &send);

    CAccountInput::CodePasswordFields m_fields;
    QPushButton *m_action;
    QWidget *m_page;
    bool m_requesting = false;
};

#endif // CCODEPASSWORDFORM_H
