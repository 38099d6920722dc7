#include "ui/creation/Widget_Creation.h"

#include "db/DbBookRecords.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/common/CPixmapContainer.h"
#include "ui/common/NcFramelessHelper.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Left.h"
#include "ui/creation/Widget_Creation_Top.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

Widget_Creation::Widget_Creation(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Creation"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_background = new CPixmapContainer(this);
    outer->addWidget(m_background);
    auto *row = new QHBoxLayout(m_background);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_left = new Widget_Creation_Left(m_background);
    row->addWidget(m_left);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    m_top = new Widget_Creation_Top(m_background);
    m_content = new Widget_Creation_Content(m_background);
    column->addWidget(m_top);
    column->addWidget(m_content, 1);
    row->addLayout(column, 1);
    m_tips = new Widget_ClientTips(this);

    m_frameless = new NcFramelessHelper(this);
    m_frameless->attachTo(this);
}

void Widget_Creation::setBook(T_Book *book)
{
    m_book = book;
    CPublicManager::getInstance()->userConf().curLocalBookId = book ? book->localId : 0;
    if (book && !book->isChapterLoaded)
        CJobManager::getInstance()->getChapterList(book);
    m_left->setBook(book, book ? book->getChapter(book->lastEditChapterId) : nullptr);
}

void Widget_Creation::setPanelLayout()
{
    const bool filled = isFullScreen() || isMaximized();
    m_frameless->setResizable(!filled);
}

void Widget_Creation::changeSkin()
{
    style()->unpolish(this);
    style()->polish(this);
}

QString Widget_Creation::getPlainText() const
{
    return m_content->getTextEdit()->toPlainText();
}

void Widget_Creation::showTip(const QString &text, int kind, int msec)
{
    if (m_tips)
        m_tips->showTip(text, kind, msec);
}
