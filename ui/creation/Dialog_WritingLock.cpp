/*
 * Lets the author choose between a word target and a time target, and keeps only the field of the
 * chosen kind editable. Confirm becomes available once that field is edited, and pressing it runs
 * the range check. A valid target goes into the shared lock record and then to the store; the
 * dialog is accepted only when both have worked. On a refused number or a failed save it stays
 * open and shows a tip.
 */
#include "ui/creation/Dialog_WritingLock.h"

#include "records/DbConfRecords.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CToolWindowSkin.h"
#include "ui/common/CWindowToasts.h"
#include "ui_Dialog_WritingLock.h"

#include <QRegExpValidator>
#include <QTextDocument>

Dialog_WritingLock::Dialog_WritingLock(CWindowToasts &toasts, QWidget *parent)
    : QDialog(parent)
    , m_toasts(toasts)
    , ui(new Ui::Dialog_WritingLock)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Dialog_WritingLock"));
    CToolWindowSkin::setUpFrame(this, ui->Dialog_WritingLock_Bg, ui->widgetTitle, tr("Lock"), QSize(372, 322));
    // Digits only, so no sign or decimal point can be typed. A number too large for an int is read
    // as 0 by toInt and falls below either minimum.
    auto *digits = new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$"), Qt::CaseSensitive), this);
    ui->lineEditWords->setValidator(digits);
    ui->lineEditTime->setValidator(digits);
    QFont small = ui->textEdit->font();
    small.setPointSize(10);
    ui->textEdit->setFont(small);
    ui->textEdit->setPlainText(QStringLiteral("      开启小黑屋功能后，码字页面将会自动锁定，无法打开电脑其他页面，只有码完规定字数或达到规定码字时间（只计算码字时间），才会自动解锁。\n"
                                              "      码字过程中，快速复制以及随意乱码字不会计入字数/时间。"));
    ui->textEdit->document()->setDocumentMargin(0);
    ui->textEdit->setEnabled(false);
    ui->btnConfirm->setEnabled(false);
    ui->buttonGroup->setId(ui->radioButtonWords, 0);
    ui->buttonGroup->setId(ui->radioButtonTime, 1);
    ui->radioButtonWords->setChecked(true);
    // Checking a button in code sends no press signal, so switchMode does not run here and the
    // time field is disabled by hand to match the words option.
    ui->lineEditTime->setEnabled(false);

    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnConfirm, &QPushButton::clicked, this, &Dialog_WritingLock::checkInput);
    connect(ui->buttonGroup, &QButtonGroup::idPressed, this, &Dialog_WritingLock::switchMode);
    for (QLineEdit *field : {ui->lineEditWords, ui->lineEditTime}) {
        // textEdited reports only the user's typing. The 0 that switchMode writes would otherwise
        // enable Confirm.
        connect(field, &QLineEdit::textEdited, this,
                [this](const QString &text) { ui->btnConfirm->setEnabled(!text.isEmpty()); });
    }
}

Dialog_WritingLock::~Dialog_WritingLock()
{
    delete ui;
}

void Dialog_WritingLock::switchMode(int id)
{
    const bool byTime = id == 1;
    QLineEdit *active = byTime ? ui->lineEditTime : ui->lineEditWords;
    QLineEdit *other = byTime ? ui->lineEditWords : ui->lineEditTime;
    active->setEnabled(true);
    other->setText(QStringLiteral("0"));
    other->setEnabled(false);
    // Confirm waits for the newly active field to be edited, whatever the other one held before.
    ui->btnConfirm->setEnabled(false);
}

void Dialog_WritingLock::checkInput()
{
    const bool byTime = ui->radioButtonTime->isChecked();
    const int minutes = ui->lineEditTime->text().toInt();
    const int words = ui->lineEditWords->text().toInt();
    // Only the chosen target is checked: 5 minutes is refused, while 10 and 1440 pass. The other
    // number is stored without a check.
    if (byTime) {
        if (minutes < kMinMinutes || minutes > kMaxMinutes) {
            m_toasts.showInfoTip(tr("Lock time: minimum 10 minutes, maximum 24 hours"), 1000);
            return;
        }
    } else if (words < kMinWords || words > kMaxWords) {
        m_toasts.showInfoTip(tr("Lock words minimum 1000, maximum 200,000"), 1000);
        return;
    }
    CPublicManager *model = CPublicManager::getInstance();
    T_LockConf &lock = model->lockConf();
    // The record is changed in place through a reference, so a copy is needed to put it back if
    // saving fails.
    const T_LockConf before = lock;
    // The stored type counts from 1, unlike the button ids: 1 means words, 2 means minutes.
    lock.lockType = byTime ? 2 : 1;
    lock.lockTime = minutes;
    lock.lockWords = words;
    if (!CJobManager::getInstance()->updateWriteLock(lock, model->authorInfo().uid)) {
        // Nothing is locked that the store does not hold.
        lock = before;
        m_toasts.showInfoTip(tr("The lock could not be saved"), 2000);
        return;
    }
    accept();
}
