/*
 * Shows a level change as two medals with their names under one of two title pictures. The
 * constructor prepares the form, the scaled style sheet and the button; setLevelChange then fills
 * in the content, so it has to run before the dialog is shown. Names and medal paths come from the
 * system manager.
 */
#include "ui/spellingbee/Dialog_PromotionMedal.h"
#include "ui_Dialog_PromotionMedal.h"

#include "common/DPIAdapter.h"
#include "manager/CSystemManager.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CFramelessWindow.h"

#include <QFile>

namespace {
// A sheet that cannot be opened gives an empty string, so the dialog appears without these rules
// instead of failing.
QString readSheet(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A medal as a picture, never through a style sheet, so that no character
// of a downloaded file's path can change a rule.
void setMedal(QLabel *label, const QString &path)
{
    QPixmap medal;
    if (path.isEmpty() || !medal.load(path)) {
        // Without this, a repeated setLevelChange could leave the previous medal above the new
        // level's name.
        label->clear();
        return;
    }
    label->setScaledContents(true);
    label->setPixmap(medal);
}
} // namespace

Dialog_PromotionMedal::Dialog_PromotionMedal(QWidget *parent)
    : QDialog(parent)
    , m_systemManager(CSystemManager::getInstance())
    , ui(new Ui::Dialog_PromotionMedal)
{
    ui->setupUi(this);
    CFramelessWindow::framePictured(this);
    const double s = DPIAdapter::getInstance()->getScale();
    const QString sheet = readSheet(QStringLiteral(":/res/qss/spellingbee_rank/promotion.qss"));
    setStyleSheet(s == 1.0 ? sheet : CQssManager::scalePixelSizes(sheet, s));
    ui->btnConfirmGame->setFocusPolicy(Qt::NoFocus);
    // Level names come from the service: never markup.
    ui->labelMedalText_1->setTextFormat(Qt::PlainText);
    ui->labelMedalText_2->setTextFormat(Qt::PlainText);
    connect(ui->btnConfirmGame, &QPushButton::clicked, this, [this]() { accept(); });
}

Dialog_PromotionMedal::~Dialog_PromotionMedal()
{
    delete ui;
}

// The flag picks the title picture and is not checked against the two ids, so the caller must keep
// them in agreement.
void Dialog_PromotionMedal::setLevelChange(bool up, int ownLevelId, int levelId)
{
    m_up = up;
    m_ownLevelId = ownLevelId;
    m_levelId = levelId;
    ui->labelTitle->setStyleSheet(
        up ? QStringLiteral("border-image:url(:/res/skin/light/spellingbee/promotion_text_1.png);")
           : QStringLiteral("border-image:url(:/res/skin/light/spellingbee/promotion_text_2.png);"));
    ui->labelMedalText_1->setText(m_systemManager->getLevelName(ownLevelId));
    ui->labelMedalText_2->setText(m_systemManager->getLevelName(levelId));
    setMedal(ui->labelMedal_1, m_systemManager->getLevelImg(ownLevelId, kMedalKind));
    setMedal(ui->labelMedal_2, m_systemManager->getLevelImg(levelId, kMedalKind));
}
