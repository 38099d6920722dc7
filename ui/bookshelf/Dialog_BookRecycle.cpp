#include "ui/bookshelf/Dialog_BookRecycle.h"

#include "common/CCommonHelper.h"
#include "manager/CPublicManager.h"
#include "remote/BookRecords.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/BookDialogFrame.h"
#include "ui/bookshelf/CBookRecycleDelegate.h"
#include "ui/bookshelf/CBookRecycleModel.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/ZuMessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

Dialog_BookRecycle::Dialog_BookRecycle(QWidget *parent)
    : QDialog(parent)
    , m_publicManager(CPublicManager::getInstance())
    , m_uiManager(CUiManager::getInstance())
{
    const BookDialogFrame frame = BookDialogFrame::build(this, QStringLiteral("Dialog_BookRecycle"), 46);
    setFixedSize(BookDialogFrame::px(740), BookDialogFrame::px(480));
    m_title = frame.title;
    m_title->setTitle(tr("Book Recycle"));
    disconnect(m_title, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(m_title, &CBaseTitleBar::sig_close, this, &QDialog::accept);

    auto *contentLayout = new QVBoxLayout(frame.content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_stacked = new QStackedWidget(frame.content);
    m_stacked->setObjectName(QStringLiteral("stackedWidget"));
    contentLayout->addWidget(m_stacked);

    auto *pageDefault = new QWidget;
    pageDefault->setObjectName(QStringLiteral("pageDefault"));
    auto *empty = new QVBoxLayout(pageDefault);
    empty->setContentsMargins(0, 80, 0, 0);
    empty->setSpacing(20);
    auto *picture = new QLabel(pageDefault);
    picture->setObjectName(QStringLiteral("labelPixmap"));
    picture->setFixedSize(BookDialogFrame::px(175), BookDialogFrame::px(175));
    auto *explain = new QLabel(QStringLiteral("这里还没有内容哦"), pageDefault);
    explain->setObjectName(QStringLiteral("labelExplain"));
    explain->setAlignment(Qt::AlignCenter);
    empty->addWidget(picture, 0, Qt::AlignHCenter);
    empty->addWidget(explain);
    empty->addStretch(1);

    auto *pageList = new QWidget;
    pageList->setObjectName(QStringLiteral("pageList"));
    auto *list = new QVBoxLayout(pageList);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    auto *head = new QWidget(pageList);
    head->setObjectName(QStringLiteral("widgetHead"));
    head->setAttribute(Qt::WA_StyledBackground);
    head->setFixedHeight(BookDialogFrame::px(40));
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(30, 0, 24, 0);
    headRow->setSpacing(0);
    const struct { const char *name; const char *text; int width; } titles[] = {
        {"label", "书籍名称", 206}, {"label_2", "书籍字数", 200}, {"label_3", "删除时间", 0}, {"label_4", "剩余时间", 80}};
    for (const auto &title : titles) {
        auto *label = new QLabel(QString::fromUtf8(title.text), head);
        label->setObjectName(QLatin1String(title.name));
        if (title.width > 0)
            label->setFixedWidth(BookDialogFrame::px(title.width));
        headRow->addWidget(label, title.width > 0 ? 0 : 1);
    }
    m_listView = new QListView(pageList);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setFrameShape(QFrame::NoFrame);
    list->addWidget(head);
    list->addWidget(m_listView, 1);
    m_stacked->addWidget(pageDefault);
    m_stacked->addWidget(pageList);
    m_stacked->setCurrentIndex(1);

    m_model = new CBookRecycleModel(this);
    m_listView->setModel(m_model);
    m_delegate = new CBookRecycleDelegate(m_listView);
    m_listView->setItemDelegate(m_delegate);
    m_listView->setMouseTracking(true);
    m_listView->viewport()->installEventFilter(m_delegate);
    m_listView->setSpacing(0);
    m_listView->setSelectionMode(QAbstractItemView::NoSelection);
    showPage();

    connect(m_delegate, &CBookRecycleDelegate::sig_delete, this, &Dialog_BookRecycle::onDelete);
    connect(m_delegate, &CBookRecycleDelegate::sig_restore, this, &Dialog_BookRecycle::onRestore);
}

Dialog_BookRecycle::~Dialog_BookRecycle() = default;

void Dialog_BookRecycle::showPage()
{
    m_stacked->setCurrentIndex(m_publicManager->recycledBookList().isEmpty() ? 0 : 1);
}

void Dialog_BookRecycle::onRestore(int index, int localBookId, const QString &bookName)
{
    QPointer<Dialog_BookRecycle> self(this);
    const int answer = ZuMessageBox::showQuestion(this, tr("Confirm"), tr("Are you sure to restore %1?").arg(bookName),
                                                  tr("OK"), tr("Cancel"), 0);
    if (!self)
        return;
    if (answer == 0) {
        TC_Books_Delete request;
        request.custom.localBookId = localBookId;
        request.custom.jobType = 1029;
        request.update_time = int(CCommonHelper::currentServerTime());
        if (!m_model->restoreBook(index, request))
            m_uiManager->showInfoTip(tr("Failed to restore book"), 1000);
    }
    showPage();
}

void Dialog_BookRecycle::onDelete(int index, int localBookId, const QString &bookName)
{
    QPointer<Dialog_BookRecycle> self(this);
    const int answer = ZuMessageBox::showQuestion(this, tr("Confirm"), tr("Are you sure to delete %1?").arg(bookName),
                                                  tr("OK"), tr("Cancel"), 0);
    if (!self)
        return;
    if (answer == 0) {
        TC_Books_Delete_Hard request;
        request.custom.localBookId = localBookId;
        request.custom.jobType = 1028;
        request.update_time = int(CCommonHelper::currentServerTime());
        if (!m_model->deleteBook(index, request))
            m_uiManager->showInfoTip(tr("Failed to delete book"), 1000);
    }
    showPage();
}
