#ifndef DIALOG_PROMOTIONMEDAL_H
#define DIALOG_PROMOTIONMEDAL_H

#include <QDialog>

// The level medal dialog shown when the author's level rises or falls.
class Dialog_PromotionMedal : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_PromotionMedal(QWidget *parent = nullptr);

    void setLevelChange(bool up, int ownLevelId, int levelId);
    bool isUp() const { return m_up; }
    int ownLevelId() const { return m_ownLevelId; }
    int levelId() const { return m_levelId; }

private:
    bool m_up = true;
    int m_ownLevelId = 0;
    int m_levelId = 0;
};

#endif // DIALOG_PROMOTIONMEDAL_H
