#include "ui/bookshelf/Widget_Bookshelf_Top.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

Widget_Bookshelf_Top::Widget_Bookshelf_Top(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Bookshelf_Top"));
    auto *layout = new QHBoxLayout(this);
    m_idleLeft = new QPushButton(this);
    m_idleLeft->setObjectName(QStringLiteral("btnSyn"));
    m_idleRight = new QLabel(this);
    m_idleRight->setObjectName(QStringLiteral("labelSynState"));
    m_indicator = new QLabel(this);
    m_indicator->setObjectName(QStringLiteral("labelSynLoading"));
    m_indicator->hide();
    layout->addWidget(m_idleLeft);
    layout->addWidget(m_idleRight);
    layout->addWidget(m_indicator);
    m_animation = new QTimer(this);
    m_animation->setInterval(100);
}

bool Widget_Bookshelf_Top::isSynIndicatorShown() const
{
    return !m_indicator->isHidden();
}

void Widget_Bookshelf_Top::beginSynData()
{
    m_idleLeft->hide();
    m_idleRight->hide();
    m_indicator->show();
    m_indicator->setProperty("msec", QVariant(QDateTime::currentMSecsSinceEpoch()));
    m_animation->start();
}

void Widget_Bookshelf_Top::endSynData(bool success)
{
    m_lastSuccess = success;
    m_animation->stop();
    m_indicator->hide();
    m_idleLeft->show();
    m_idleRight->show();
}

void Widget_Bookshelf_Top::clearChecked()
{
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button->isCheckable())
            button->setChecked(false);
    }
}
