/*
 * Builds a form of three masked fields with an error line below them, and closes as accepted once
 * the input passes its checks. The kind given at construction picks the title, the length limit
 * and the visible rows, and later decides which checks run. A click on Ok goes to confirm(), which
 * shows the message from check() or accepts. The caller then reads the typed text through
 * oldPassword() and password().
 */
#include "ui/bookshelf/CPasswordPrompt.h"

#include "db/CLockPassword.h"
#include "manager/CPublicManager.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Upper limit for the fields of the lock kinds; a limit of 0 leaves a field at QLineEdit's own
// maximum.
constexpr int kLockPasswordLength = 8;

QLineEdit *passwordField(const QString &name, int maxLength, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    return field;
}
} // namespace

CPasswordPrompt::CPasswordPrompt(int kind, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("CPasswordPrompt"));
    // Indexed by the Kind value, so the order must follow the enum. QT_TR_NOOP only marks the
    // texts for translation; tr() looks them up when the title is set.
    static const char *const titles[] = {QT_TR_NOOP("Creat password"), QT_TR_NOOP("Change password"),
                                         QT_TR_NOOP("Verify password"), QT_TR_NOOP("Change account password")};
    setWindowTitle(tr(titles[qBound(0, kind, 3)]));
    const int maxLength = kind == AccountChange ? 0 : kLockPasswordLength;
    auto *column = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    column->addLayout(form);
    m_old = passwordField(QStringLiteral("lineEditOld"), maxLength, this);
    m_new = passwordField(QStringLiteral("lineEditNew"), maxLength, this);
    m_confirm = passwordField(QStringLiteral("lineEditConfirm"), maxLength, this);
    // A field the kind does not ask for is still created and then hidden, so the getters and
    // clearInput() need no null checks.
    if (wantsOld())
        form->addRow(tr("Original password"), m_old);
    else
        m_old->hide();
    if (wantsNew()) {
        form->addRow(tr("New password"), m_new);
        form->addRow(tr("Confirm password"), m_confirm);
    } else {
        m_new->hide();
        m_confirm->hide();
    }
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("labelError"));
    column->addWidget(m_error);
    auto *buttons = new QHBoxLayout;
    column->addLayout(buttons);
    buttons->addStretch();
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *ok = new QPushButton(tr("Ok"), this);
    ok->setObjectName(QStringLiteral("btnConfirm"));
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &CPasswordPrompt::confirm);
}

QString CPasswordPrompt::oldPassword() const
{
    return m_old->text();
}

QString CPasswordPrompt::password() const
{
    return m_new->text();
}

QString CPasswordPrompt::error() const
{
    return m_error->text();
}

void CPasswordPrompt::clearInput()
{
    m_old->clear();
    m_new->clear();
    m_confirm->clear();
    m_error->clear();
}

// Returns the message of the first rule that fails, from the top field down; an empty string means
// the input passes.
QString CPasswordPrompt::check() const
{
    if (wantsOld()) {
        if (m_old->text().isEmpty())
            return tr("Please enter the original password");
        // For an account change the old password is only required to be non-empty here; it is not
        // compared with a stored one.
        if (m_kind != AccountChange) {
            const QString stored = CPublicManager::getInstance()->systemConf().pwdLockPwd;
            if (!CLockPassword::matches(CLockPassword::storedForm(stored), m_old->text()))
                return tr("The original password is incorrect");
        }
    }
    if (wantsNew()) {
        if (m_new->text().isEmpty())
            return tr("Please enter new password");
        if (m_confirm->text().isEmpty())
            return tr("Please enter confirm password");
        if (m_new->text() != m_confirm->text())
            return tr("Two different passwords");
    }
    return QString();
}

void CPasswordPrompt::confirm()
{
    // An empty message is set too, which wipes the error of an earlier attempt.
    const QString message = check();
    m_error->setText(message);
    if (message.isEmpty())
        accept();
}
