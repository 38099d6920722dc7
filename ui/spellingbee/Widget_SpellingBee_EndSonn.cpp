/*
 * Shows a skinned, frameless banner that starts hidden, comes to the front on request and closes
 * itself after a fixed time.
 */
#include "ui/spellingbee/Widget_SpellingBee_EndSonn.h"
#include "ui_Widget_SpellingBee_EndSonn.h"

#include "ui/common/CQssManager.h"
#include "ui/spellingbee/CSpellingBeeRankSkin.h"

#include <QDebug>
#include <QTimer>

Widget_SpellingBee_EndSonn::Widget_SpellingBee_EndSonn(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_SpellingBee_EndSonn)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    CSpellingBeeRankSkin::apply(this);
    // Applied again after each application style change, so the banner keeps its own skin.
    connect(CQssManager::getInstance(), &CQssManager::sig_StyleApplied, this,
            [this]() { CSpellingBeeRankSkin::apply(this); });
    hide();
}

Widget_SpellingBee_EndSonn::~Widget_SpellingBee_EndSonn()
{
    delete ui;
}

void Widget_SpellingBee_EndSonn::showEndSonn()
{
    qDebug() << "endSonn 222222222";
    show();
    raise();
    qDebug() << "endSonn 333333333";
    // Precise: a coarse timer may fire up to 5 % early.
    QTimer::singleShot(kShowMs, Qt::PreciseTimer, this, [this]() {
        close();
        qDebug() << "endSonn 444444444";
    });
}
