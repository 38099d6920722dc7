#include "ui/spellingbee/Dialog_PromotionMedal.h"

Dialog_PromotionMedal::Dialog_PromotionMedal(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_PromotionMedal"));
}

void Dialog_PromotionMedal::setLevelChange(bool up, int ownLevelId, int levelId)
{
    m_up = up;
    m_ownLevelId = ownLevelId;
    m_levelId = levelId;
}
