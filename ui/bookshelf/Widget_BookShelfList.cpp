#include "ui/bookshelf/Widget_BookShelfList.h"

#include "db/DbBookRecords.h"
#include "manager/CPublicManager.h"
#include "remote/BookRecords.h"
#include "ui/app/CUiManager.h"

namespace {
constexpr int kLocalIdRole = Qt::UserRole + 1;
}

Widget_BookShelfList::Widget_BookShelfList(QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("Widget_BookShelfList"));
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (item)
            emit sig_open(item->data(kLocalIdRole).toInt());
    });
    connect(this, &Widget_BookShelfList::sig_open, this, &Widget_BookShelfList::openBook);
}

void Widget_BookShelfList::openBook(int localBookId)
{
    T_Book *book = CPublicManager::getInstance()->getBookByLocalId(localBookId);
    if (book && !book->isSyncing && !book->isImporting)
        CUiManager::getInstance()->showCreation(book);
}

QListWidgetItem *Widget_BookShelfList::makeItem(int localBookId, const QString &name) const
{
    auto *item = new QListWidgetItem(name);
    item->setData(kLocalIdRole, localBookId);
    return item;
}

void Widget_BookShelfList::loadBooks()
{
    clear();
    for (T_Book *book : CPublicManager::getInstance()->bookList()) {
        if (book)
            addItem(makeItem(book->localId, book->bookName));
    }
}

void Widget_BookShelfList::addBook(TC_Books_AddBook &request, int row, bool select)
{
    const int at = qBound(0, row, count());
    QListWidget::insertItem(at, makeItem(request.custom.localBookId, request.book_name));
    if (select)
        setCurrentRow(at);
}

void Widget_BookShelfList::removeBook(T_Book *book)
{
    if (!book)
        return;
    const int row = rowOfBook(book->localId);
    if (row >= 0)
        delete takeItem(row);
}

void Widget_BookShelfList::insertRow(T_Book *book)
{
    if (!book || rowOfBook(book->localId) >= 0)
        return;
    QListWidget::insertItem(0, makeItem(book->localId, book->bookName));
}

void Widget_BookShelfList::refreshRow(T_Book *book)
{
    if (!book)
        return;
    const int row = rowOfBook(book->localId);
    if (row >= 0)
        item(row)->setText(book->bookName);
}

int Widget_BookShelfList::rowOfBook(int localBookId) const
{
    for (int i = 0; i < count(); ++i) {
        if (item(i)->data(kLocalIdRole).toInt() == localBookId)
            return i;
    }
    return -1;
}
