/*
 * Shows three texts pushed in from outside and hands them back as displayed, keeping no copy
 * beyond the labels themselves. Its two buttons change nothing here: they ask CSpellingBeePanels
 * for the full list or the collapsed tab. The skin is applied at construction and again whenever
 * CQssManager reports a new style.
 */
#include "ui/spellingbee/Widget_SpellingBee_Rank.h"
#include "ui_Widget_SpellingBee_Rank.h"

#include "ui/common/CQssManager.h"
#include "ui/spellingbee/CSpellingBeePanels.h"
#include "ui/spellingbee/CSpellingBeeRankSkin.h"

Widget_SpellingBee_Rank::Widget_SpellingBee_Rank(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_SpellingBee_Rank)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Clicking either button leaves the keyboard focus where the author types.
    ui->lb_spellingbee_full->setFocusPolicy(Qt::NoFocus);
    ui->lb_spellingbee_close->setFocusPolicy(Qt::NoFocus);
    CSpellingBeeRankSkin::apply(this);
    connect(CQssManager::getInstance(), &CQssManager::sig_StyleApplied, this,
            [this]() { CSpellingBeeRankSkin::apply(this); });
}

Widget_SpellingBee_Rank::~Widget_SpellingBee_Rank()
{
    delete ui;
}

void Widget_SpellingBee_Rank::setRankInfo(const QString &passTime, int rank)
{
    ui->lb_spellingbee_time->setText(passTime);
    // The 0-based rank becomes a place counted from one: 0 gives "No.1" and 7 gives "No.8".
    ui->lb_spellingbee_rank->setText(QStringLiteral("No.%1").arg(rank + 1));
}

void Widget_SpellingBee_Rank::setWordNum(int wordNum)
{
    ui->lb_spellingbee_wordnum->setText(QStringLiteral("%1 %2").arg(wordNum).arg(tr("word")));
}

QString Widget_SpellingBee_Rank::rankText() const
{
    // Returns the label's formatted text, "No.1" for example, not the number given to setRankInfo.
    return ui->lb_spellingbee_rank->text();
}

QString Widget_SpellingBee_Rank::wordNumText() const
{
    return ui->lb_spellingbee_wordnum->text();
}

QString Widget_SpellingBee_Rank::timeText() const
{
    return ui->lb_spellingbee_time->text();
}

void Widget_SpellingBee_Rank::on_lb_spellingbee_full_clicked()
{
    CSpellingBeePanels::requestPanelMode(CSpellingBeePanels::ModeFullList);
}

void Widget_SpellingBee_Rank::on_lb_spellingbee_close_clicked()
{
    CSpellingBeePanels::requestPanelMode(CSpellingBeePanels::ModeCollapsed);
}
