/*
 * Shows a frameless tab whose one button asks CSpellingBeePanels for the compact mode, and which
 * takes its skin at construction and again after each sig_StyleApplied.
 */
#include "ui/spellingbee/Widget_SpellingBee_Hide.h"
#include "ui_Widget_SpellingBee_Hide.h"

#include "ui/common/CQssManager.h"
#include "ui/spellingbee/CSpellingBeePanels.h"
#include "ui/spellingbee/CSpellingBeeRankSkin.h"

Widget_SpellingBee_Hide::Widget_SpellingBee_Hide(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_SpellingBee_Hide)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    ui->btn_spellingbee_tobig2->setFocusPolicy(Qt::NoFocus);
    CSpellingBeeRankSkin::apply(this);
    // Passing this as context ends the connection with the widget, so the lambda cannot run on a
    // deleted tab.
    connect(CQssManager::getInstance(), &CQssManager::sig_StyleApplied, this,
            [this]() { CSpellingBeeRankSkin::apply(this); });
}

Widget_SpellingBee_Hide::~Widget_SpellingBee_Hide()
{
    delete ui;
}

void Widget_SpellingBee_Hide::on_btn_spellingbee_tobig2_clicked()
{
    CSpellingBeePanels::requestPanelMode(CSpellingBeePanels::ModeCompact);
}
