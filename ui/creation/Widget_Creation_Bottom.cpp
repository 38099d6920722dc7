/*
 * Shows the shared writing state as captions and keeps them inside the bar's width. Values arrive
 * on two paths: refresh reads word counts, speed, times and rate from CPublicManager, while
 * updateLevle follows level signals, the start and end of a game, and the constructor. Each
 * refresh and each resize ends in fitGroups, which decides which groups stay visible. The
 * constructor scales the form before it sets the minimum width, because that width is summed from
 * the scaled margins and word group.
 */
#include "ui/creation/Widget_Creation_Bottom.h"
#include "ui_Widget_Creation_Bottom.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CJobNotifier.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "manager/CSystemManager.h"

#include <QDebug>
#include <QResizeEvent>

namespace {
// From this level id on, updateLevle shows neither a second medal nor progress, so levelId + 1 is
// not looked up.
constexpr int kTopLevel = 34;
// 0.005 as a single-precision value: an exact number of cents stays as it is.
constexpr double kHalfCent = double(0.005f);
}

Widget_Creation_Bottom::Widget_Creation_Bottom(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_Creation_Bottom)
    , m_public(CPublicManager::getInstance())
    , m_system(CSystemManager::getInstance())
{
    ui->setupUi(this);
    scaleForm(DPIAdapter::getInstance()->getScale());
    applyLook(DPIAdapter::getInstance()->getScale());
    // Only the word count must fit: the other groups give way (fitGroups),
    // so the bar never holds the window wider than the author made it.
    const QMargins margins = ui->hl_bottom->contentsMargins();
    setMinimumWidth(margins.left() + margins.right() + ui->widgetWord->minimumWidth());
    ui->progressBar->setRange(0, 100);
    // Both marks start checked, which the style sheet paints grey; the first refresh unchecks the
    // one for the current activity.
    ui->btn_write->setCheckable(true);
    ui->btn_free->setCheckable(true);
    ui->btn_write->setChecked(true);
    ui->btn_free->setChecked(true);
    connect(ui->btn_setMoney, &QPushButton::clicked, this, &Widget_Creation_Bottom::sig_openSetMoneyDlg);
    // The signal carries the total score while updateLevle wants the points inside the level: with
    // a threshold of 300, a total of 345 is passed on as 45.
    connect(CJobNotifier::instance(), &CJobNotifier::sig_userLevelChanged, this, [this](int levelId, int score) {
        updateLevle(levelId, score - m_system->getLevelScore(levelId));
    });
    CSpellingBeeManager *game = CSpellingBeeManager::getInstance();
    connect(game, &CSpellingBeeManager::sig_im_startGame, this, &Widget_Creation_Bottom::updateLevelFromAuthor);
    connect(game, &CSpellingBeeManager::sig_im_endGame, this, &Widget_Creation_Bottom::updateLevelFromAuthor);
    updateLevelFromAuthor();
}

Widget_Creation_Bottom::~Widget_Creation_Bottom()
{
    delete ui;
}

// The form's lengths at the display scale: the captions' font grows with it,
// so the groups, the marks and the fee button grow too.
void Widget_Creation_Bottom::scaleForm(double s)
{
    if (s == 1.0)
        return;
    const auto px = [s](int length) { return int(length * s); };
    ui->hl_bottom->setSpacing(px(12));
    ui->hl_bottom->setContentsMargins(px(24), 0, px(24), 0);
    for (QWidget *group : {ui->widgetWord, ui->widgetTime})
        group->setFixedWidth(px(260));
    ui->lb_wordCount->setMaximumWidth(px(158));
    ui->lb_speed->setMaximumWidth(px(188));
    ui->hl_time->setSpacing(px(6));
    ui->hl_grading->setSpacing(px(6));
    for (QWidget *dot : {static_cast<QWidget *>(ui->btn_write), static_cast<QWidget *>(ui->btn_free)})
        dot->setFixedSize(px(6), px(6));
    for (QWidget *medal : {static_cast<QWidget *>(ui->labelMedal_1), static_cast<QWidget *>(ui->labelMedal_2)})
        medal->setFixedSize(px(24), px(24));
    ui->widgetTip->setFixedWidth(px(80));
    ui->progressBar->setFixedSize(px(80), px(4));
    ui->btn_setMoney->setFixedSize(px(60), px(30));
}

void Widget_Creation_Bottom::applyLook(double scale)
{
    // Small captions that fit the fixed groups; the colours stay the theme's.
    const int font = int(13 * scale);
    // A single arg call replaces both %1 marks. The blue belongs to the unchecked state of the two
    // small buttons, so refresh has to uncheck the active one.
    setStyleSheet(QStringLiteral(
                      "#widget_creation_bottom QLabel{font-size:%1px;background:transparent;}"
                      "#btn_setMoney{font-size:%1px;border:none;background:transparent;padding:0px;}"
                      "#labelMedal_1,#labelMedal_2{border:none;background:transparent;}"
                      "#labelGod{color:#F5A623;}"
                      "#btn_write,#btn_free{border:none;border-radius:3px;background:#C8C8C8;}"
                      "#btn_write:!checked,#btn_free:!checked{background:#3470FF;}"
                      "#progressBar{border:none;border-radius:2px;background:rgba(128,128,128,60);}"
                      "#progressBar::chunk{border-radius:2px;background:#3470FF;}")
                      .arg(font));
}

void Widget_Creation_Bottom::updateLevelFromAuthor()
{
    const TS_Author_Info &author = m_public->authorInfo();
    updateLevle(author.userLevel, author.userScore - m_system->getLevelScore(author.userLevel));
}

// Takes off just under half a cent before asprintf rounds to two places, which turns rounding into
// cutting: 1237 words at 8 per thousand make 9.896, then 9.891, shown as 9.89 and not 9.90.
QString Widget_Creation_Bottom::moneyText(int words, double rate)
{
    double amount = double(words) * rate / 1000.0;
    // Smaller amounts are left alone, as the subtraction would make them negative and print -0.00.
    if (amount >= kHalfCent)
        amount -= kHalfCent;
    return tr("%1y").arg(QString::asprintf("%.2f", amount));
}

void Widget_Creation_Bottom::refresh(bool typing, int speedWindow)
{
    const T_WritingState &state = m_public->writingState();
    if (state.selectedWords > 0) {
        ui->label_selectWord->setText(QString::number(state.selectedWords));
        ui->label_selectWord->show();
        ui->lb_wordCount->setText(QStringLiteral("/%1").arg(state.lastWordCount));
    } else {
        ui->label_selectWord->hide();
        ui->lb_wordCount->setText(QString::number(state.lastWordCount));
    }
    // While there is no speed, the caption counts down the ticks left in the window: with a window
    // of 10 and speedTick at 3 it shows 7.
    if (state.speed <= 0)
        ui->lb_speed->setText(tr("Calculating:%1s").arg(speedWindow - state.speedTick));
    else
        ui->lb_speed->setText(tr("Input Speed: %1w/h").arg(state.speed));
    ui->lb_writeTime->setText(tr("Writing: %1").arg(CCommonHelper::secsToTime(state.typingSeconds)));
    ui->lb_freeTime->setText(tr("Free: %1").arg(CCommonHelper::secsToTime(state.freeSeconds)));
    ui->btn_write->setChecked(!typing);
    ui->btn_free->setChecked(typing);
    ui->lb_money->setText(moneyText(state.lastWordCount, state.bookMoney));
    // Comes last, because the new texts change the size hints that groupWidth adds up.
    fitGroups();
}

void Widget_Creation_Bottom::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitGroups();
}

// A part of fixed width counts with that width whatever its text, since both bounds are equal.
// Hidden parts are measured too, so a group that gave way can come back.
int Widget_Creation_Bottom::groupWidth(const QList<QWidget *> &group) const
{
    int width = 0;
    for (const QWidget *part : group)
        width += qBound(part->minimumWidth(), part->sizeHint().width(), part->maximumWidth());
    return width;
}

void Widget_Creation_Bottom::fitGroups()
{
    // In the order they give way: the level, the fee, the times, the speed.
    // The word count always stays.
    const QList<QList<QWidget *>> groups{{ui->widgetGrading},
                                         {ui->btn_setMoney, ui->lb_money},
                                         {ui->widgetTime},
                                         {ui->lb_speed}};
    const QMargins margins = ui->hl_bottom->contentsMargins();
    const int spacing = ui->hl_bottom->spacing();
    // The word count and the stretch between the groups.
    int needed = margins.left() + margins.right() + groupWidth({ui->widgetWord}) + spacing;
    QList<bool> fits;
    // Judged from the most needed group backwards. After the first group that does not fit, the
    // rest are refused too, even a narrower one. With margins of 48, a spacing of 12 and a word
    // group of 260 the start is 320; a speed of 188 brings 520 and times of 260 would bring 792,
    // so a bar of 700 shows the speed and hides times, fee and level.
    for (int i = groups.size() - 1; i >= 0; --i) {
        const QList<QWidget *> &group = groups.at(i);
        // Each part brings its own gap, so the two-part fee group adds the spacing twice.
        const int more = groupWidth(group) + spacing * group.size();
        const bool fit = fits.isEmpty() || fits.first() ? needed + more <= width() : false;
        // Prepending keeps fits at the same indexes as groups and leaves the latest verdict at
        // first(), where the next round looks.
        fits.prepend(fit);
        if (fit)
            needed += more;
    }
    for (int i = 0; i < groups.size(); ++i) {
        for (QWidget *part : groups.at(i))
            part->setVisible(fits.at(i));
    }
}

void Widget_Creation_Bottom::updateLevle(int levelId, int score)
{
    ui->labelMedal_1->setStyleSheet(QStringLiteral("#labelMedal_1{border-image:url(%1);}")
                                        .arg(m_system->getLevelImg(levelId, 3)));
    ui->labelMedal_1->setToolTip(m_system->getLevelName(levelId));
    if (levelId >= kTopLevel) {
        ui->labelGod->show();
        ui->labelMedal_2->hide();
        ui->progressBar->hide();
        return;
    }
    ui->labelGod->hide();
    ui->labelMedal_2->show();
    ui->progressBar->show();
    ui->labelMedal_2->setStyleSheet(QStringLiteral("#labelMedal_2{border-image:url(%1);}")
                                        .arg(m_system->getLevelImg(levelId + 1, 3)));
    ui->labelMedal_2->setToolTip(m_system->getLevelName(levelId + 1));
    // Clamped: a score below the threshold shows an empty bar, not the
    // previous progress.
    const int progress = qBound(0, score, 100);
    ui->progressBar->setValue(progress);
    // Draws the bar at once instead of at the next pass of the event loop.
    ui->progressBar->repaint();
    const int room = CSpellingBeeManager::getInstance()->roomStatus();
    if (room == 3)
        ui->widgetTip->setToolTip(tr("At the end of the game"));
    else
        ui->widgetTip->setToolTip(QStringLiteral("%1/100").arg(progress));
    qDebug() << "levle:" << levelId << "score:" << progress << "game:" << room;
}
