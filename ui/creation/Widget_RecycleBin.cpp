/*
 * Lists the deleted chapters of one book, shows the text of the selected one, and deletes or
 * restores chapters. setBook fills the list through refill and opens the first chapter; a press in
 * the delegate leads to showDetail, which records the chapter in m_currentId, and the menu entries
 * and buttons for one chapter act on that id. The window does not own the chapters, and they can
 * go away during a question or a store call, so methods keep ids across such calls and look them
 * up again with recycled. Success is judged by that lookup too.
 */
#include "ui/creation/Widget_RecycleBin.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "common/TextRules.h"
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CWindowPlacement.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/common/CToolWindowSkin.h"
#include "ui_Widget_RecycleBin.h"
#include "volume/CBookVolumeController.h"
#include "volume/ChapterListDelegate.h"
#include "volume/ChapterListModel.h"
#include "ui/common/CFramelessWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QStyle>
#include <QTextDocument>
#include <QTextFrame>

Widget_RecycleBin::Widget_RecycleBin(CWindowToasts &toasts, CWindowPlacement &placement, QWidget *parent)
    : QWidget(parent)
    , m_toasts(toasts)
    , m_placement(placement)
    , m_jobs(CJobManager::getInstance())
    , m_scale(DPIAdapter::getInstance()->getScale())
    , ui(new Ui::Widget_RecycleBin)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Widget_RecycleBin"));
    setFixedSize(int(828 * m_scale), int(528 * m_scale));
    CFramelessWindow::frame(this, ui->widget_recycleBin, Qt::Dialog);

    m_model = new ChapterListModel(this);
    m_delegate = new ChapterListDelegate(ui->recycle_listview);
    m_delegate->setMode(ChapterListDelegate::kRecycleMode);
    ui->recycle_listview->setItemDelegate(m_delegate);
    ui->recycle_listview->setMouseTracking(true);
    // The delegate gets the viewport's events first, as its filter; mouse tracking makes moves
    // arrive there without a button held.
    ui->recycle_listview->viewport()->installEventFilter(m_delegate);
    ui->recycle_listview->setSpacing(0);
    ui->recycle_listview->setModel(m_model);

    ui->widgetTitle->setTitle(tr("Chapter Recyclebin"));
    ui->widget_recycleBin->setObjectName(QStringLiteral("CommonWidgetBg"));
    ui->widget_line->setObjectName(QStringLiteral("CommonLine"));
    ui->widget_line->setAttribute(Qt::WA_StyledBackground);
    ui->widget_recycle_info->setAttribute(Qt::WA_StyledBackground);
    // Style sheet rules that select by object name are matched when a widget is polished, so the
    // renamed line is polished again.
    style()->unpolish(ui->widget_line);
    style()->polish(ui->widget_line);
    for (QLabel *label : {ui->label_creatTime, ui->label_wordCount, ui->label_DateTime, ui->label_volumeName})
        label->setTextFormat(Qt::PlainText);  // volume names come from the service
    ui->textEdit_recycle->document()->rootFrame()->setFrameFormat([this]() {
        QTextFrameFormat format = ui->textEdit_recycle->document()->rootFrame()->frameFormat();
        format.setMargin(12);
        return format;
    }());
    ui->textEdit_recycle->setContextMenuPolicy(Qt::NoContextMenu);
    CToolWindowSkin::apply(this);
    ui->labelPixmap->setPixmap(QPixmap(CToolWindowSkin::picture(QStringLiteral("creation/empty_page.png"))));

    // A book deleted for good elsewhere is freed while a question of the bin
    // may still be running: the bin lets go of it at once.
    connect(CBookJobManager::getInstance(), &CBookJobManager::bookReleasing, this, [this](int localBookId) {
        if (m_book && m_book->localId == localBookId) {
            // Cleared before refill, so that the model is handed null and the empty page comes up;
            // a method waiting in confirm finds no book afterwards.
            m_book = nullptr;
            refill();
        }
    });
    connect(m_delegate, &ChapterListDelegate::sig_onMousePressedByLeftBtn, this,
            &Widget_RecycleBin::onMousePressedByLeftBtn);
    connect(m_delegate, &ChapterListDelegate::sig_onMousePressedByRightBtn, this,
            &Widget_RecycleBin::onMousePressedByRightBtn);
    ui->recycle_listview->update();
    buildMenu();
    buildButtons();
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &Widget_RecycleBin::closeBin);
}

Widget_RecycleBin::~Widget_RecycleBin()
{
    delete ui;
}

void Widget_RecycleBin::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("recycleMenu"));
    m_menu->setMinimumWidth(136);
    CFramelessWindow::menu(m_menu);
    struct Entry { const char *key; void (Widget_RecycleBin::*run)(); };
    const Entry entries[] = {{QT_TR_NOOP("Delete"), &Widget_RecycleBin::deleteCurrent},
                             {QT_TR_NOOP("Recover"), &Widget_RecycleBin::recoverCurrent},
                             {nullptr, nullptr},
                             {QT_TR_NOOP("Delete All"), &Widget_RecycleBin::deleteAll},
                             {QT_TR_NOOP("Recover All"), &Widget_RecycleBin::recoverAll}};
    for (const Entry &entry : entries) {
        if (!entry.key) {
            m_menu->addSeparator();
            continue;
        }
        QAction *action = m_menu->addAction(tr(entry.key), this, entry.run, QKeySequence());
        // Named by the untranslated key, so the action can be found by name in whatever language
        // its caption is.
        action->setObjectName(QLatin1String(entry.key));
    }
}

// The menu's four entries as buttons under the text, so that restoring does
// not hide behind a right click.
void Widget_RecycleBin::buildButtons()
{
    auto *bar = new QWidget(ui->page);
    bar->setObjectName(QStringLiteral("widget_recycle_actions"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(int(20 * m_scale), int(8 * m_scale), int(20 * m_scale), int(10 * m_scale));
    row->setSpacing(int(12 * m_scale));
    row->addStretch();
    struct Entry { const char *key; const char *name; void (Widget_RecycleBin::*run)(); };
    const Entry entries[] = {{QT_TR_NOOP("Delete All"), "btnDeleteAll", &Widget_RecycleBin::deleteAll},
                             {QT_TR_NOOP("Recover All"), "btnRecoverAll", &Widget_RecycleBin::recoverAll},
                             {QT_TR_NOOP("Delete"), "btnDelete", &Widget_RecycleBin::deleteCurrent},
                             {QT_TR_NOOP("Recover"), "btnRecover", &Widget_RecycleBin::recoverCurrent}};
    for (const Entry &entry : entries) {
        auto *button = new QPushButton(tr(entry.key), bar);
        button->setObjectName(QLatin1String(entry.name));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(int(76 * m_scale), int(28 * m_scale));
        connect(button, &QPushButton::clicked, this, entry.run);
        row->addWidget(button);
    }
    ui->detailLayout->addWidget(bar);
}

void Widget_RecycleBin::setBook(T_Book *book)
{
    clearDetail();
    update();
    if (!book)
        return;
    m_book = book;
    refill();
    if (!m_book->recycleChapterList.isEmpty())
        selectChapter(m_book->recycleChapterList.first());
}

bool Widget_RecycleBin::isEmptyPage() const
{
    return ui->stackedWidget->currentWidget() == ui->page_2;
}

// Brings the list and the visible page in line with m_book, a null book counting as an empty bin.
// It selects nothing, which is left to the callers.
void Widget_RecycleBin::refill()
{
    m_model->setBook(m_book, true);
    if (!m_book || m_book->recycleChapterList.isEmpty()) {
        clearDetail();
        ui->stackedWidget->setCurrentWidget(ui->page_2);
    } else {
        ui->stackedWidget->setCurrentWidget(ui->page);
    }
}

// Null means nothing is left to select and brings up the empty page; the delete and recover
// methods rely on this when a chapter had no neighbour.
void Widget_RecycleBin::selectChapter(T_Chapter *chapter)
{
    if (!chapter) {
        clearDetail();
        ui->stackedWidget->setCurrentWidget(ui->page_2);
        return;
    }
    ui->stackedWidget->setCurrentWidget(ui->page);
    ui->recycle_listview->setCurrentIndex(m_model->index(rowOfChapter(chapter->localId), 0));
    showDetail(chapter);
}

// Finds a chapter by id among those now in the bin. Null covers no book, an id below 1 and a
// chapter that has left, so 0 can stand for no chapter in m_currentId and in neighbour ids.
T_Chapter *Widget_RecycleBin::recycled(int localChapterId) const
{
    if (!m_book || localChapterId < 1)
        return nullptr;
    for (T_Chapter *chapter : m_book->recycleChapterList) {
        if (chapter && chapter->localId == localChapterId)
            return chapter;
    }
    return nullptr;
}

T_Chapter *Widget_RecycleBin::currentChapter() const
{
    return recycled(m_currentId);
}

// The position doubles as the model row in selectChapter, so the model has to keep the order of
// recycleChapterList. A result of -1 gives an invalid index there.
int Widget_RecycleBin::rowOfChapter(int localChapterId) const
{
    if (!m_book)
        return -1;
    for (int i = 0; i < m_book->recycleChapterList.size(); ++i) {
        if (m_book->recycleChapterList.at(i)->localId == localChapterId)
            return i;
    }
    return -1;
}

// Picks the chapter to show once this one is gone: the next, or the previous at the end. In a list
// of three, position 0 gives 1 and position 2 gives 1; a single chapter has no neighbour.
T_Chapter *Widget_RecycleBin::neighbourOf(const T_Chapter *chapter) const
{
    const int position = chapter ? rowOfChapter(chapter->localId) : -1;
    const int count = m_book ? m_book->recycleChapterList.size() : 0;
    if (position < 0 || count < 2)
        return nullptr;
    return m_book->recycleChapterList.at(position < count - 1 ? position + 1 : position - 1);
}

int Widget_RecycleBin::remainingDays(qint64 recycleTime, qint64 now)
{
    const qint64 left = recycleTime + kKeepSeconds - now;
    if (left <= 0)
        return 0;
    // Rounds up to whole days: 1 second left gives 86400 / 86400 = 1, and 86401 seconds give
    // 172800 / 86400 = 2. An expired chapter has already returned 0.
    return int((left + 86399) / 86400);
}

void Widget_RecycleBin::showDetail(T_Chapter *chapter)
{
    if (!chapter) {
        clearDetail();
        return;
    }
    // What the menu and buttons will act on; it is set even when the text below cannot be read, so
    // such a chapter can still be deleted or recovered.
    m_currentId = chapter->localId;
    // An unreadable text shows as no words; nothing is written from here.
    if (!chapter->isContentLoaded && !m_jobs->getChapterContent(chapter))
        qWarning() << "recycle bin: chapter" << chapter->localId << "could not be read";
    ui->label_creatTime->setText(tr("creatTime:%1").arg(CCommonHelper::secsToDateTime(quint32(chapter->createTime))));
    ui->label_wordCount->setText(tr("%1wordCount").arg(chapter->content.size()));
    ui->label_DateTime->setText(
        tr("%1days").arg(remainingDays(chapter->recycleTime, CCommonHelper::currentServerTime())));
    QString html;
    TextRules::textToHtml(chapter->content, html, int(14 * m_scale), int(14 * m_scale), int(24 * m_scale));
    ui->textEdit_recycle->setHtml(html);
    const T_Volume *volume = m_book ? m_book->getVolume(chapter->localVolumeId) : nullptr;
    ui->label_volumeName->setText(volume ? volume->volumeName : QString());
}

// Leaves m_currentId alone: the methods that take chapters out of the bin reset it themselves.
void Widget_RecycleBin::clearDetail()
{
    for (QLabel *label : {ui->label_creatTime, ui->label_wordCount, ui->label_DateTime, ui->label_volumeName})
        label->clear();
    ui->textEdit_recycle->clear();
    update();
}

void Widget_RecycleBin::onMousePressedByLeftBtn(int localChapterId)
{
    if (T_Chapter *chapter = recycled(localChapterId))
        showDetail(chapter);
}

void Widget_RecycleBin::onMousePressedByRightBtn(int localChapterId, int row)
{
    Q_UNUSED(row)
    T_Chapter *chapter = recycled(localChapterId);
    if (!chapter)
        return;
    // Must come before the menu opens, as its entries act on m_currentId and not on the pressed
    // row.
    showDetail(chapter);
    m_placement.moveToCursor(m_menu, false);
    m_menu->popup(m_menu->pos());
}

bool Widget_RecycleBin::confirm(const QString &title, const QString &text)
{
    // Counts as yes only for answer 0, the position of the OK caption.
    return ZuMessageBox::showQuestion(this, title, text, tr("OK"), tr("Cancel"), 0) == 0;
}

// True when the chapter left the recycled list, as a delete for good should.
bool Widget_RecycleBin::deleteChapter(T_Chapter *chapter)
{
    // Copied first, because a successful delete frees the record; after the call the id alone is
    // used.
    const int localId = chapter->localId;
    // The bin's own list tells whether it went: a refusal keeps the chapter.
    if (!m_jobs->deleteChapter(chapter->localBookId, localId))
        qWarning() << "recycle bin: chapter" << localId << "was not deleted:" << m_jobs->lastError();
    return !recycled(localId);
}

bool Widget_RecycleBin::recoverChapter(T_Chapter *chapter)
{
    const int localId = chapter->localId;
    // The outcome is read from the recycled list, as in deleteChapter, and not from the
    // controller.
    CBookVolumeController::getInstance()->restoreChapter(m_book, chapter);
    return !recycled(localId);
}

void Widget_RecycleBin::deleteCurrent()
{
    T_Chapter *chapter = currentChapter();
    if (!chapter)
        return;
    const int askedId = chapter->localId;
    QPointer<Widget_RecycleBin> self(this);
    const bool yes = confirm(tr("Delete"), tr("Delete \"%1\" for good?").arg(chapter->name));
    // The window can be destroyed while the question is open; no member may be touched until this
    // has been checked.
    if (!self)
        return;
    // The question ran an event loop, in which a synchronisation may have
    // deleted or restored the chapter.
    chapter = recycled(askedId);
    if (!chapter) {
        // Tested before the answer, so a chapter that has gone is dropped from the list even after
        // Cancel.
        dropLeftChapter(askedId);
        return;
    }
    if (!yes)
        return;
    // Taken before the delete, while the chapter still has a position, and kept as an id: deleting
    // B from A, B, C selects C, and 0 stands for none.
    const int neighbourId = neighbourOf(chapter) ? neighbourOf(chapter)->localId : 0;
    const int localId = chapter->localId;
    if (!deleteChapter(chapter)) {
        m_toasts.showInfoTip(tr("The chapter could not be deleted"), 2000);
        return;
    }
    if (m_currentId == localId)
        m_currentId = 0;  // its record is freed
    m_model->removeChapter(localId);
    selectChapter(recycled(neighbourId));
}

// A chapter that left the bin while the author was asked: deleted for good
// on another computer (told), or restored there.
void Widget_RecycleBin::dropLeftChapter(int localChapterId)
{
    // Found in the book but not in the bin means restored, so no message appears; without a book
    // the chapter counts as deleted.
    if (!m_book || !m_book->getChapter(localChapterId))
        m_toasts.showInfoTip(tr("This chapter was deleted on another device"), 2000);
    if (m_currentId == localChapterId)
        m_currentId = 0;
    m_model->removeChapter(localChapterId);
    // value(0) gives null for an empty list, where first() would fail an assertion; null brings up
    // the empty page.
    selectChapter(m_book ? m_book->recycleChapterList.value(0) : nullptr);
}

// Asks no question, unlike deleteCurrent, so the chapter pointer found here is used without a
// second lookup.
void Widget_RecycleBin::recoverCurrent()
{
    T_Chapter *chapter = currentChapter();
    if (!chapter)
        return;
    const int neighbourId = neighbourOf(chapter) ? neighbourOf(chapter)->localId : 0;
    const int localId = chapter->localId;
    if (!recoverChapter(chapter)) {
        m_toasts.showInfoTip(tr("The chapter could not be recovered"), 2000);
        return;
    }
    m_currentId = 0;
    m_model->removeChapter(localId);
    selectChapter(recycled(neighbourId));
}

// Both "all" entries walk a snapshot of the list: a chapter the store
// refuses stays listed and is not tried again.
void Widget_RecycleBin::deleteAll()
{
    if (!m_book || m_book->recycleChapterList.isEmpty())
        return;
    QPointer<Widget_RecycleBin> self(this);
    const bool yes = confirm(tr("Delete All"), tr("Delete every chapter of the recycle bin for good?"));
    // The book may have been released during the question, and applyToAll needs one to walk.
    if (!self || !yes || !m_book)
        return;
    applyToAll(&Widget_RecycleBin::deleteChapter, tr("The chapter could not be deleted"));
}

void Widget_RecycleBin::recoverAll()
{
    if (!m_book || m_book->recycleChapterList.isEmpty()) {
        clearDetail();
        ui->stackedWidget->setCurrentWidget(ui->page_2);
        return;
    }
    applyToAll(&Widget_RecycleBin::recoverChapter, tr("The chapter could not be recovered"));
}

// Runs a delete or recover over the bin and counts the refusals. The ids are copied first because
// a success shortens the list being walked; an id that has meanwhile left is skipped and not
// counted.
void Widget_RecycleBin::applyToAll(bool (Widget_RecycleBin::*apply)(T_Chapter *),
                                   const QString &refusedText)
{
    QList<int> ids;
    for (const T_Chapter *chapter : qAsConst(m_book->recycleChapterList))
        ids << chapter->localId;
    int refused = 0;
    for (int id : qAsConst(ids)) {
        if (T_Chapter *chapter = recycled(id))
            refused += (this->*apply)(chapter) ? 0 : 1;
    }
    if (!recycled(m_currentId))
        m_currentId = 0;
    refill();
    if (refused > 0) {
        m_toasts.showInfoTip(refusedText, 2000);
        selectChapter(m_book->recycleChapterList.first());
    }
}

// Shared by the title bar and Escape, so both ways out clear the detail and the model before
// closing.
void Widget_RecycleBin::closeBin()
{
    clearDetail();
    m_model->clear();
    ui->recycle_listview->setModel(m_model);
    close();
}

void Widget_RecycleBin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ui->recycle_listview->update();
    // The window takes the keyboard, so that Escape closes it at once.
    activateWindow();
    ui->recycle_listview->setFocus(Qt::OtherFocusReason);
    // Handles the events already queued, so slots and paints can run before this returns.
    QCoreApplication::processEvents();
}

void Widget_RecycleBin::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier is left to QWidget, as are other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeBin();
        return;
    }
    QWidget::keyPressEvent(event);
}
