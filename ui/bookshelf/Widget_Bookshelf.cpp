#include "ui/bookshelf/Widget_Bookshelf.h"

#include "remote/AuthorRecords.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/bookshelf/Widget_Bookshelf_Top.h"
#include "ui/common/CPixmapContainer.h"
#include "ui/common/NcFramelessHelper.h"
#include "ui/common/Widget_ClientTips.h"

#include <QStyle>
#include <QVBoxLayout>

Widget_Bookshelf::Widget_Bookshelf(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Bookshelf"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_background = new CPixmapContainer(this);
    outer->addWidget(m_background);
    auto *layout = new QVBoxLayout(m_background);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_top = new Widget_Bookshelf_Top(m_background);
    m_content = new Widget_Bookshelf_Content(m_background);
    layout->addWidget(m_top);
    layout->addWidget(m_content, 1);
    m_tips = new Widget_ClientTips(this);

    m_frameless = new NcFramelessHelper(this);
    m_frameless->attachTo(this);
}

void Widget_Bookshelf::initBookList()
{
    m_content->getBookShelfList()->loadBooks();
}

void Widget_Bookshelf::setTabChecked(int page)
{
    m_checkedTab = page;
}

void Widget_Bookshelf::clearTabChecked()
{
    m_checkedTab = -1;
}

void Widget_Bookshelf::updateFrameState()
{
    // Full screen and maximised windows have no room for a resize margin.
    const bool filled = isFullScreen() || isMaximized();
    layout()->setContentsMargins(0, 0, 0, 0);
    m_frameless->setResizable(!filled);
}

void Widget_Bookshelf::changeSkin()
{
    style()->unpolish(this);
    style()->polish(this);
}

void Widget_Bookshelf::closeBookPopups()
{
}

void Widget_Bookshelf::initUserInfo(TS_Author_Info &author)
{
    m_authorName = author.authorName;
    loadUserHeadImg(author.localHeadImg.isEmpty() ? author.headImgUrl : author.localHeadImg);
}

void Widget_Bookshelf::loadUserHeadImg(const QString &pathOrUrl)
{
    m_headImage = pathOrUrl;
}

void Widget_Bookshelf::showTip(const QString &text, int kind, int msec)
{
    if (m_tips)
        m_tips->showTip(text, kind, msec);
}
