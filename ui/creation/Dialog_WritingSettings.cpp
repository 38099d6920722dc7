/*
 * Shows three editor switches as check boxes and writes them back on confirming. The boxes are
 * filled once, from the shared settings, when the dialog is built. Until Confirm is pressed the
 * boxes alone change, so closing or cancelling leaves the settings as they were. Confirming
 * updates the shared record first and then passes it whole to the store.
 */
#include "ui/creation/Dialog_WritingSettings.h"
#include "ui_Dialog_WritingSettings.h"

#include "common/CCommonHelper.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/CFramelessWindow.h"

Dialog_WritingSettings::Dialog_WritingSettings(CWindowToasts &toasts, QWidget *parent)
    : QDialog(parent)
    , m_toasts(toasts)
    , ui(new Ui::Dialog_WritingSettings)
    , m_public(CPublicManager::getInstance())
    , m_jobs(CJobManager::getInstance())
{
    ui->setupUi(this);
    CFramelessWindow::frame(this, ui->WritingSettingsBg);
    // Changes only the name that style sheets and lookups by name see; the ui pointer still
    // reaches the widget.
    ui->WritingSettingsBg->setObjectName(QStringLiteral("CommonWidgetBg"));
    ui->widgetTitle->setTitle(tr("Writing Settings"));

    connect(ui->btnConfirm, &QPushButton::clicked, this, &Dialog_WritingSettings::onConfirm);
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &Dialog_WritingSettings::reject);
    connect(ui->btnCancel, &QPushButton::clicked, this, &Dialog_WritingSettings::reject);

    const T_CreationConf &conf = m_public->creationConf();
    // Only the value 1 ticks a box. Any other value shows as off and is written back as 0 on
    // confirming.
    ui->checkBoxPunctuation->setChecked(conf.isAutoPunctuation == 1);
    ui->checkBoxIndent->setChecked(conf.isIndent == 1);
    ui->checkBoxSpacing->setChecked(conf.isSpaces == 1);
}

Dialog_WritingSettings::~Dialog_WritingSettings()
{
    delete ui;
}

// The box belongs to the dialog, so the pointer is good only while the dialog lives.
QCheckBox *Dialog_WritingSettings::indentBox() const
{
    return ui->checkBoxIndent;
}

QCheckBox *Dialog_WritingSettings::spacingBox() const
{
    return ui->checkBoxSpacing;
}

QCheckBox *Dialog_WritingSettings::punctuationBox() const
{
    return ui->checkBoxPunctuation;
}

void Dialog_WritingSettings::onConfirm()
{
    // Must be a reference: on a copy the flags would not reach the shared settings.
    T_CreationConf &conf = m_public->creationConf();
    conf.isAutoPunctuation = ui->checkBoxPunctuation->isChecked() ? 1 : 0;
    conf.isIndent = ui->checkBoxIndent->isChecked() ? 1 : 0;
    conf.isSpaces = ui->checkBoxSpacing->isChecked() ? 1 : 0;
    // Applied for this run either way; the author learns it is not kept.
    if (!m_jobs->updateCreationConf(conf, m_public->userConf().uid))
        m_toasts.showInfoTip(tr("The settings could not be stored"), 2000);
    accept();
}
