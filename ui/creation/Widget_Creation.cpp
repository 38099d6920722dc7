#include "ui/creation/Widget_Creation.h"

#include "db/DbBookRecords.h"
#include "manager/CPublicManager.h"
#include "outline/COutlineController.h"
#include "ui/common/CPixmapContainer.h"
#include "ui/common/NcFramelessHelper.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Left.h"
#include "ui/creation/Widget_Creation_Top.h"

#include <QHBoxLayout>
#include <QShortcut>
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

    auto *outlineKey = new QShortcut(QKeySequence(Qt::Key_F3), this);
    outlineKey->setObjectName(QStringLiteral("outlineShortcut"));
    connect(outlineKey, &QShortcut::activated, this, &Widget_Creation::openOutline);
}

void Widget_Creation::openOutline()
{
    if (!m_book)
        return;
    COutlineController *outline = COutlineController::getInstance();
    QWidget *view = outline->getView();
    view->setParent(m_content);
    const int width = qMin(362, m_content->width());
    view->setGeometry(m_content->width() - width, 0, width, m_content->height());
    outline->addAllItem(m_book);
    outline->setHeight(m_content->height());
    view->show();
    view->raise();
    view->setFocus(Qt::ShortcutFocusReason);
}

void Widget_Creation::setBook(T_Book *book)
{
    m_book = book;
    CPublicManager::getInstance()->userConf().curLocalBookId = book ? book->localId : 0;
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
