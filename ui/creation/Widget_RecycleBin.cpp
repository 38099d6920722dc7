#include "ui/creation/Widget_RecycleBin.h"

#include "db/DbBookRecords.h"

#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

Widget_RecycleBin::Widget_RecycleBin(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_RecycleBin"));
    setWindowFlags(Qt::Dialog);
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(tr("Recycle bin"));
    resize(600, 420);
    auto *layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    m_list = new QListWidget(m_pages);
    m_list->setObjectName(QStringLiteral("recycleChapterList"));
    m_empty = new QLabel(tr("The recycle bin is empty"), m_pages);
    m_empty->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_list);
    m_pages->addWidget(m_empty);
    layout->addWidget(m_pages);
}

void Widget_RecycleBin::setBook(T_Book *book)
{
    m_list->clear();
    if (book) {
        for (const T_Chapter *chapter : book->recycleChapterList) {
            auto *item = new QListWidgetItem(chapter->name, m_list);
            item->setData(Qt::UserRole, chapter->localId);
        }
    }
    m_pages->setCurrentWidget(m_list->count() > 0 ? static_cast<QWidget *>(m_list) : m_empty);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

bool Widget_RecycleBin::isEmptyPage() const
{
    return m_pages->currentWidget() == m_empty;
}
