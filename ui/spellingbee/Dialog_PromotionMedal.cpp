#include "ui/spellingbee/Dialog_PromotionMedal.h"

#include "ui/common/CBaseTitleBar.h"

#include <QPushButton>
#include <QVBoxLayout>

Dialog_PromotionMedal::Dialog_PromotionMedal(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_PromotionMedal"));
    auto *layout = new QVBoxLayout(this);
    auto *titleBar = new CBaseTitleBar(this);
    layout->addWidget(titleBar);
    auto *confirm = new QPushButton(tr("OK"), this);
    confirm->setObjectName(QStringLiteral("btnConfirm"));
    layout->addWidget(confirm, 0, Qt::AlignCenter);
    connect(titleBar, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

void Dialog_PromotionMedal::setLevelChange(bool up, int ownLevelId, int levelId)
{
    m_up = up;
    m_ownLevelId = ownLevelId;
    m_levelId = levelId;
}
