/*
 * Passes a picked colour from the hue strip to the square, from there to onColorPicked, and on
 * into the creation settings as text, with changeColor sent after each write. setCurrentColor has
 * to run before the dialog is used, since closing depends on what it remembers. An empty fontColor
 * means that no colour is chosen.
 */
#include "ui/creation/CColorDialog.h"
#include "ui_CColorDialog.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/CFramelessWindow.h"

#include <QKeyEvent>

CColorDialog::CColorDialog(CWindowToasts &toasts, QWidget *parent)
    : QDialog(parent)
    , m_toasts(toasts)
    , ui(new Ui::CColorDialog)
    , m_public(CPublicManager::getInstance())
    , m_jobs(CJobManager::getInstance())
{
    ui->setupUi(this);
    CFramelessWindow::frame(this, ui->CColorDialogBg);
    ui->CColorDialogBg->setObjectName(QStringLiteral("CommonWidgetBg"));
    ui->widgetTitle->setTitle(tr("Font Color"));

    connect(ui->hColorWgt, &HColorArea::hueChangedSignal, ui->svColorWgt, &SVColorArea::hueChangedSlot);
    connect(ui->svColorWgt, &SVColorArea::svChangedSignal, this, &CColorDialog::onColorPicked);
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &CColorDialog::onClose);
    connect(ui->btnConfirm, &QPushButton::clicked, this, &CColorDialog::onConfirm);
    connect(ui->btnRe, &QPushButton::clicked, this, &CColorDialog::onDefault);

    const double scale = DPIAdapter::getInstance()->getScale();
    if (scale == 1.25 || scale == 1.5)
        setFixedSize(440, 515);
}

CColorDialog::~CColorDialog()
{
    delete ui;
}

void CColorDialog::setCurrentColor(const QColor &color)
{
    m_openingColor = color;
    // Remembered apart from the colour, because closing must put back an empty setting as empty
    // and not as the colour that was displayed.
    m_hadColor = !m_public->creationConf().fontColor.isEmpty();
    ui->hColorWgt->setHue(color.hsvHue());
    // The run that the opening causes only shows the colour: nothing was picked.
    m_opening = true;
    ui->svColorWgt->setColor(color);
    m_opening = false;
}

void CColorDialog::onColorPicked(int h, int s, int v)
{
    ui->widgetPreview->svChangedSlot(h, s, v);
    if (m_opening)
        return;
    // name() gives #rrggbb: hue 0 with saturation and value at 255 is stored as #ff0000.
    m_public->creationConf().fontColor = QColor::fromHsv(h, s, v, 255).name();
    emit changeColor();
}

void CColorDialog::onClose()
{
    m_public->creationConf().fontColor = m_hadColor ? m_openingColor.name() : QString();
    emit changeColor();
    reject();
}

void CColorDialog::onConfirm()
{
    // Applied for this run either way; the author learns it is not kept.
    if (!m_jobs->updateCreationConf(m_public->creationConf(), m_public->userConf().uid))
        m_toasts.showInfoTip(tr("The settings could not be stored"), 2000);
    accept();
}

void CColorDialog::onDefault()
{
    // Not stored yet: confirming keeps the empty setting, closing brings the opening one back.
    m_public->creationConf().fontColor.clear();
    emit changeColor();
}

void CColorDialog::keyPressEvent(QKeyEvent *event)
{
    // The base class would reject on Escape without passing through onClose, leaving the last
    // picked colour in the settings.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
