#ifndef DIALOG_PROMOTIONMEDAL_H
#define DIALOG_PROMOTIONMEDAL_H

#include <QDialog>

class CSystemManager;

namespace Ui {
class Dialog_PromotionMedal;
}

// The card shown when the author's level rises or falls: the old level's
// medal and name, an arrow, the new level's medal and name.
class Dialog_PromotionMedal : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMedalKind = 1;

    explicit Dialog_PromotionMedal(QWidget *parent = nullptr);
    ~Dialog_PromotionMedal() override;

    void setLevelChange(bool up, int ownLevelId, int levelId);
    bool isUp() const { return m_up; }
    int ownLevelId() const { return m_ownLevelId; }
    int levelId() const { return m_levelId; }

    Ui::Dialog_PromotionMedal *form() const { return ui; }

private:
    CSystemManager *m_systemManager = nullptr;
    Ui::Dialog_PromotionMedal *ui;
    bool m_up = true;
    int m_ownLevelId = 0;
    int m_levelId = 0;
};

#endif // DIALOG_PROMOTIONMEDAL_H
