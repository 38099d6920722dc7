/*
 * Runs the code-and-password form over widgets that belong to a page. submit first lets
 * readyToSend check the input, then copies the texts and passes the request to sendGuarded, which
 * blocks a second one meanwhile and copes with the form being deleted before the answer. Problems
 * found before sending and refusals from the service end up on the same message line.
 */
#include "ui/login/CCodePasswordForm.h"

#include "records/HttpRecords.h"
#include "ui/common/CTimerButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

// The page is also the QObject parent, so the form is deleted with it.
CCodePasswordForm::CCodePasswordForm(const CAccountInput::CodePasswordFields &fields,
                                     QPushButton *action, QWidget *page)
    : QObject(page)
    , m_fields(fields)
    , m_action(action)
    , m_page(page)
{
    fields.phone->setPlaceholderText(tr("Please enter account"));
    fields.code->setPlaceholderText(tr("Please Enter Verify Code"));
    fields.password->setPlaceholderText(tr("Please enter 8-16 bit password"));
    fields.repeat->setPlaceholderText(tr("Please enter 8-16 bit password again"));
    CAccountInput::setUpFields(fields);
    refreshButtons();
    connect(fields.getCode, &QPushButton::clicked, this, &CCodePasswordForm::onGetCode);
    CAccountInput::connectFields(fields, this, [this]() { refreshButtons(); });
}

void CCodePasswordForm::refreshButtons()
{
    m_action->setEnabled(CAccountInput::isFilled(m_fields));
    CAccountInput::refreshCodeButton(m_fields);
}

void CCodePasswordForm::onGetCode()
{
    CAccountInput::requestSmsCode(m_fields.phone, m_fields.code, m_fields.getCode,
                                  m_fields.labelError);
}

bool CCodePasswordForm::readyToSend()
{
    // Events still run during a request, so a second click can get here; it is dropped and the
    // message line stays as it is.
    if (m_requesting)
        return false;
    const QString problem =
        CAccountInput::passwordProblem(m_fields, tr("The two passwords do not match"));
    if (problem.isEmpty())
        return true;
    m_fields.labelError->setText(problem);
    return false;
}

bool CCodePasswordForm::sendGuarded(const std::function<T_Http_S()> &send)
{
    // The request waits for its answer while events run: the page may close.
    QPointer<CCodePasswordForm> self(this);
    m_requesting = true;
    const T_Http_S head = send();
    // A null self means this object is gone: no member, not even m_requesting, may be touched
    // before this test.
    if (!self)
        return false;
    m_requesting = false;
    if (head.code != HttpCode::Success) {
        m_fields.labelError->setText(CAccountInput::replyMessage(head));
        return false;
    }
    m_fields.labelError->clear();
    return true;
}

void CCodePasswordForm::afterSuccess(const std::function<void()> &done)
{
    // With m_page as context, deleting the page cancels the timer; a page hidden by then skips
    // done.
    QTimer::singleShot(CAccountInput::kPageSwitchDelayMs, m_page, [page = m_page, done]() {
        if (page->isVisible())
            done();
    });
}

bool CCodePasswordForm::submit(const Send &send)
{
    if (!readyToSend())
        return false;
    // Copied before the request, so edits made while it runs change nothing. The lambda may
    // capture by reference because sendGuarded calls it before returning.
    const QString phone = m_fields.phone->text();
    const QString code = m_fields.code->text();
    const QString digest = CCommonHelper::passwordDigest(m_fields.password->text());
    return sendGuarded([&send, &phone, &code, &digest]() { return send(phone, code, digest); });
}
