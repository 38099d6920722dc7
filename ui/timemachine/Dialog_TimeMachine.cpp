/*
 * Compares the stored versions of a chapter with its current text and writes a chosen one back.
 * The constructor copies the chapter's ids, has open typing saved and reads the versions; showing
 * the dialog then fills the list and compares row 0. A click in the list leads to compareVersion,
 * which sets m_selectedIndex, the row that restoreVersion works on. m_versions and m_titles run in
 * parallel by row and are read anew after a restore. The dialog closes itself when a compare or
 * restore no longer finds the chapter, or when chapterReleasing names it.
 */
#include "ui/timemachine/Dialog_TimeMachine.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "common/TextRules.h"
#include "common/JobType.h"
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "platform/CTextDiff.h"
#include "ui/common/CQssManager.h"
#include "records/ChapterRecords.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/common/CToolWindowSkin.h"
#include "ui_Dialog_TimeMachine.h"
#include "ui_Widget_CompareHint.h"
#include "ui/common/CFramelessWindow.h"

#include <QEvent>
#include <QPointer>
#include <QStringListModel>
#include <QStyle>

Widget_CompareHint::Widget_CompareHint(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_CompareHint)
{
    ui->setupUi(this);
    CFramelessWindow::framePictured(this, Qt::Tool | Qt::NoDropShadowWindowHint);
    ui->label->setText(tr("Red is the deleted section"));
    ui->label_2->setText(tr("Blue is a new section"));
}

Widget_CompareHint::~Widget_CompareHint()
{
    delete ui;
}

// The chapter pointer is read only in here and not kept; later uses go through chapter(), which
// looks the record up by the ids copied below.
Dialog_TimeMachine::Dialog_TimeMachine(CWindowToasts &toasts, CEditorAccess &editor, T_Chapter *chapter,
                                       QWidget *parent)
    : QDialog(parent)
    , m_toasts(toasts)
    , m_editor(editor)
    , m_jobs(CJobManager::getInstance())
    , m_qssManager(CQssManager::getInstance())
    , m_scale(DPIAdapter::getInstance()->getScale())
    , ui(new Ui::Dialog_TimeMachine)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Dialog_TimeMachine"));
    // The size follows the screen scale: at 1.5 the dialog is 1320 by 792.
    const QSize size(int(880 * m_scale), int(528 * m_scale));
    setFixedSize(size);
    // Without a chapter the ids stay 0 and neither the model nor the legend is made. That holds
    // because m_versions and m_titles stay empty too: showVersions stops at the empty page before
    // it touches m_model, and compare and restore stop at their range checks.
    if (!chapter) {
        ui->stackedWidget->setCurrentWidget(ui->page_2);
        return;
    }
    // The ids must be set before the calls below: prepareChapter finds the record through them,
    // and loadVersions reads by the chapter id.
    m_localBookId = chapter->localBookId;
    m_localChapterId = chapter->localId;
    m_chapterName = chapter->name;
    followChapterRemoval();
    prepareChapter();
    loadVersions();
    initUi();
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &QDialog::accept);
    connect(ui->listView, &QListView::clicked, this, &Dialog_TimeMachine::onVersionSelected);
    connect(ui->btnRestore, &QPushButton::clicked, this, &Dialog_TimeMachine::restoreVersion);
    m_legend = new Widget_CompareHint(this);
    m_legend->hide();
    // Stays empty until showVersions fills it from m_titles on the first show, so it can be made
    // after the versions were read.
    m_model = new QStringListModel(this);
    ui->listView->setModel(m_model);
    ui->listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->listView->setMouseTracking(true);
}

Dialog_TimeMachine::~Dialog_TimeMachine()
{
    // The dialog owns the version objects that getChapterBlades put into m_versions.
    clearVersions();
    delete ui;
}

int Dialog_TimeMachine::localChapterId() const
{
    return m_localChapterId;
}

QString Dialog_TimeMachine::chapterName() const
{
    // A rename is seen while the record exists; after that the name copied at construction
    // answers.
    const T_Chapter *shown = chapter();
    return shown ? shown->name : m_chapterName;
}

// Searches the live books first and the recycled ones second, so a chapter of a recycled book can
// still be shown. Returns null for a dialog opened without a chapter, whose book id is 0.
T_Book *Dialog_TimeMachine::book() const
{
    if (m_localBookId < 1)
        return nullptr;
    CPublicManager *model = CPublicManager::getInstance();
    T_Book *live = model->getBookByLocalId(m_localBookId);
    return live ? live : model->getRecycledBookByLocalId(m_localBookId);
}

// The pointer holds only until the event loop runs again, so callers ask anew after anything that
// may run one, and must expect null.
T_Chapter *Dialog_TimeMachine::chapter() const
{
    // While chapterReleasing is being handled the record still exists, and a lookup could find it;
    // the flag keeps it from being handed out again.
    if (m_closedAsDeleted)
        return nullptr;
    const T_Book *owner = book();
    return owner ? owner->getChapter(m_localChapterId) : nullptr;
}

void Dialog_TimeMachine::followChapterRemoval()
{
    // With this as the context object, Qt drops the connection when the dialog is destroyed, so
    // the lambda cannot run on a dead dialog.
    connect(CBookJobManager::getInstance(), &CBookJobManager::chapterReleasing, this,
            [this](T_Book *, T_Chapter *released) {
                if (released && released->localId == m_localChapterId)
                    closeAsDeleted();
            });
}

// Whatever the author was asked meanwhile is about a chapter that is gone.
void Dialog_TimeMachine::closeAsDeleted()
{
    // Both the release signal and a failed lookup lead here; the flag lets the toast and the
    // reject happen once.
    if (m_closedAsDeleted)
        return;
    // Set before any question is rejected: restoreVersion may be waiting in that question, and it
    // reads the flag as soon as the question returns.
    m_closedAsDeleted = true;
    qInfo() << "time machine: chapter" << m_localChapterId << "was deleted meanwhile; closing";
    // The restore question has this dialog as its parent, so it is found among the children.
    // Rejecting it ends its nested event loop and lets restoreVersion return.
    for (ZuMessageBox *question : findChildren<ZuMessageBox *>()) {
        if (question->isVisible())
            question->reject();
    }
    m_toasts.showInfoTip(tr("This chapter was deleted on another device"), 2000);
    reject();
}

// The compare reads the chapter's text in memory: a text never loaded is
// read from the store, and the open chapter's typing is saved first.
void Dialog_TimeMachine::prepareChapter()
{
    T_Chapter *shown = chapter();
    if (!shown)
        return;
    // A refused save leaves the typing in the editor (told by the save);
    // the compare then shows the stored text, which is what a restore keeps.
    if (m_editor.currentChapter() == shown && !m_editor.saveChapter())
        qWarning() << "time machine: the open chapter's typing is not stored yet";
    if (!shown->isContentLoaded && !m_jobs->getChapterContent(shown))
        qWarning() << "time machine: the chapter's text could not be read; the compare shows it empty";
}

void Dialog_TimeMachine::clearVersions()
{
    // qDeleteAll leaves the dead pointers in the list, so the clear has to follow. The titles go
    // too, as row i of one list describes row i of the other.
    qDeleteAll(m_versions);
    m_versions.clear();
    m_titles.clear();
}

void Dialog_TimeMachine::loadVersions()
{
    // The old index would point into the deleted versions. It stays -1, which restoreVersion
    // refuses, until compareVersion has accepted a row.
    m_selectedIndex = -1;
    clearVersions();
    if (!m_jobs->getChapterBlades(m_localChapterId, m_versions))
        return;
    for (const T_ContentBlade *version : qAsConst(m_versions))
        m_titles << CCommonHelper::secsToDateTime(quint32(version->createTime));
}

void Dialog_TimeMachine::initUi()
{
    CFramelessWindow::frame(this, ui->Dialog_TimeMachine_Bg);
    // Style sheet rules select by object name, so the new name puts the background under the rules
    // for CommonWidgetBg.
    ui->Dialog_TimeMachine_Bg->setObjectName(QStringLiteral("CommonWidgetBg"));
    ui->widgetTitle->setTitle(tr("Time Machine"));
    for (QWidget *line : {static_cast<QWidget *>(ui->line_1), static_cast<QWidget *>(ui->line_2)}) {
        line->setObjectName(QStringLiteral("CommonLine"));
        line->setAttribute(Qt::WA_StyledBackground);
        // Qt does not apply style sheet rules again when an object name changes; unpolish and
        // polish make the line pick up those for CommonLine.
        line->style()->unpolish(line);
        line->style()->polish(line);
    }
    CToolWindowSkin::apply(this);
    const QString icon = CToolWindowSkin::picture(QStringLiteral("creation/btn_refresh.png"));
    if (!icon.isEmpty())
        ui->btnRestore->setIcon(QIcon(icon));
    ui->labelPixmap->setPixmap(QPixmap(CToolWindowSkin::picture(QStringLiteral("creation/empty_page.png"))));
    // Without this attribute the button gets no HoverEnter and HoverLeave events, which
    // eventFilter needs to show and hide the legend.
    ui->btnTips->setAttribute(Qt::WA_Hover);
    ui->btnTips->installEventFilter(this);
}

// Each show event starts again at row 0, whatever row was chosen before.
void Dialog_TimeMachine::showEvent(QShowEvent *event)
{
    showVersions(0);
    QDialog::showEvent(event);
}

// Fills the list from the versions read and compares the one at selected.
void Dialog_TimeMachine::showVersions(int selected)
{
    if (m_titles.isEmpty()) {
        ui->stackedWidget->setCurrentWidget(ui->page_2);
        return;
    }
    ui->stackedWidget->setCurrentWidget(ui->page);
    m_model->setStringList(m_titles);
    // Setting the current index emits no clicked signal, so onVersionSelected does not run; the
    // count label and the compare are done here for that reason.
    ui->listView->setCurrentIndex(m_model->index(selected, 0));
    // Rows count from 0 and the label from 1: row 0 of five versions reads 1/5.
    ui->labelCount->setText(tr("Version List(%1/%2)").arg(selected + 1).arg(m_model->rowCount()));
    compareVersion(selected);
}

void Dialog_TimeMachine::onVersionSelected(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    ui->labelCount->setText(tr("Version List(%1/%2)").arg(index.row() + 1).arg(m_model->rowCount()));
    compareVersion(index.row());
}

// Shows the version on the left and the marked difference on the right. An index out of range
// leaves both panes and the selection as they were.
void Dialog_TimeMachine::compareVersion(int index)
{
    if (index < 0 || index >= m_versions.size() || !m_versions.at(index) || m_localChapterId < 1)
        return;
    const T_Chapter *shown = chapter();
    if (!shown) {
        closeAsDeleted();
        return;
    }
    // Set only after the index and the chapter were checked, so a restore takes the version whose
    // compare was shown last.
    m_selectedIndex = index;
    const T_ContentBlade *version = m_versions.at(index);
    // The version is the old text and the chapter the new one. DELETE is thus text found only in
    // the version, INSERT text found only in the chapter: from "a cat" to "a dog", "cat" is red
    // and "dog" blue.
    const QList<CTextDiff::Diff> diffs = CTextDiff().diff_main(version->content, shown->content, true);
    // Pure red and blue read on a light page only: the dark pages take
    // lighter ones.
    const int style = CQssManager::getInstance()->currentStyle();
    // Style_Dark is tested as a bit that may be combined with others, Style_Geek as the whole
    // value.
    const bool darkPage = (style & Style_Dark) || style == Style_Geek;
    const QString deleted = darkPage ? QStringLiteral("#ff8080") : QStringLiteral("#ff0000");
    const QString inserted = darkPage ? QStringLiteral("#8fb0ff") : QStringLiteral("#0000ff");
    QString compared;
    for (const CTextDiff::Diff &diff : diffs) {
        switch (diff.operation) {
        case CTextDiff::DELETE:
            compared += QStringLiteral("<span style='color:%1;'>").arg(deleted);
            break;
        case CTextDiff::INSERT:
            compared += QStringLiteral("<span style='color:%1;'>").arg(inserted);
            break;
        case CTextDiff::EQUAL:
            compared += QStringLiteral("<span>");
            break;
        }
        // The texts are the author's: shown as typed, never as markup.
        compared += diff.text.toHtmlEscaped() + QStringLiteral("</span>");
    }
    // The products are cut to whole numbers: a scale of 1.25 gives a font of 15 and a line height
    // and indent of 30.
    const int font = int(m_scale * 12);
    const int line = int(m_scale * 24);
    const int indent = int(m_scale * 24);
    QString left;
    TextRules::textToHtml(version->content, left, font, line, indent);
    // Must follow the escaping above, or these tags would themselves be escaped and appear as
    // text. Each line break also gets four hard spaces to indent the next paragraph.
    compared.replace(QLatin1Char('\n'), QStringLiteral("<br>&nbsp;&nbsp;&nbsp;&nbsp;"));
    QString right;
    TextRules::textToHtml(compared, right, font, line, indent, true);
    ui->text_blade_content->setHtml(left);
    ui->text_blade_current_content->setHtml(right);
}

// Keeps the text that a restore replaces as a version of its own, so that
// going back in time can itself be undone.
bool Dialog_TimeMachine::keepCurrentAsVersion(const T_Chapter &chapter)
{
    return m_jobs->keepChapterVersion(chapter.localBookId, chapter.localId, chapter.content,
                                      int(CCommonHelper::currentServerTime()));
}

// The row a version read before now has in the list read again; the newest
// when it fell off the list.
int Dialog_TimeMachine::rowOfVersion(const T_ContentBlade &version) const
{
    // Time and content identify a version, because rereading the list replaces the objects and may
    // shift the rows: when the kept text takes row 0, a version from row 2 is found at row 3.
    for (int row = 0; row < m_versions.size(); ++row) {
        const T_ContentBlade *listed = m_versions.at(row);
        if (listed->createTime == version.createTime && listed->content == version.content)
            return row;
    }
    return 0;
}

// Works in a strict order: ask, look the chapter up again, save the open typing, keep the current
// text, and only then write the version. A failure at any of the saving steps returns with the
// chapter's text not yet replaced.
void Dialog_TimeMachine::restoreVersion()
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_versions.size() || !m_versions.at(m_selectedIndex))
        return;
    if (!chapter()) {
        closeAsDeleted();
        return;
    }
    // The dialog may be destroyed while the question is open; the pointer then turns null, and no
    // member may be read any more.
    QPointer<Dialog_TimeMachine> self(this);
    const int answer = ZuMessageBox::showQuestion(this, tr("Restore Version"),
                                                  tr("Replace the chapter's text with this version?"), tr("OK"),
                                                  tr("Cancel"), 0);
    // self has to be tested first, as m_closedAsDeleted is itself a member.
    if (!self || m_closedAsDeleted)
        return;
    // The question ran an event loop, in which a synchronisation may have
    // freed the chapter's record.
    T_Chapter *shown = chapter();
    // Tested before the answer, so a vanished chapter closes the dialog even after Cancel.
    if (!shown) {
        closeAsDeleted();
        return;
    }
    // 0 stands for the first button, OK; any other answer leaves the text alone.
    if (answer != 0)
        return;
    // A copy, not a pointer: loadVersions below deletes the listed objects, while rowOfVersion
    // still needs this version's time and content.
    const T_ContentBlade version = *m_versions.at(m_selectedIndex);
    // The text a restore replaces must be safe first: the open chapter's
    // typing in the store, and the current text kept as a version.
    if (m_editor.currentChapter() == shown && !m_editor.saveChapter()) {
        m_toasts.showInfoTip(tr("The version could not be restored"), 2000);
        return;
    }
    // When both texts are equal nothing would be lost, so no further version is stored.
    if (shown->content != version.content && !keepCurrentAsVersion(*shown)) {
        qWarning() << "time machine: the replaced text could not be kept as a version; nothing restored";
        m_toasts.showInfoTip(tr("The version could not be restored"), 2000);
        return;
    }

    TC_Chapter_Edit_Content request;
    request.custom.localBookId = m_localBookId;
    request.custom.localChapterId = m_localChapterId;
    request.custom.jobType = JobType::ChapterEditContent;
    request.content = version.content;
    request.update_time = int(CCommonHelper::currentServerTime());
    request.isSendToSrv = true;
    if (!m_jobs->chapter_edit_content(request)) {
        m_toasts.showInfoTip(tr("The version could not be restored"), 2000);
        // The same row is compared again, against the chapter's text as it stands after the failed
        // edit.
        showVersions(m_selectedIndex);
        return;
    }
    T_Book *owner = book();
    if (owner)
        owner->updateWordNum();
    m_jobs->setBookToTop(owner, true);
    // The kept text is a version now: the list shows it at once, and the
    // restored version stays the one compared.
    loadVersions();
    // The selection was reset by loadVersions, so the row is searched anew and handed on, which
    // also sets m_selectedIndex again.
    showVersions(rowOfVersion(version));
    if (m_editor.currentChapter() == shown)
        m_editor.reloadChapter(owner, shown);
}

bool Dialog_TimeMachine::eventFilter(QObject *watched, QEvent *event)
{
    // initUi installs this filter before the constructor makes the legend, so events can arrive
    // while m_legend is still null.
    if (watched == ui->btnTips && m_legend) {
        if (event->type() == QEvent::HoverEnter) {
            // move takes screen coordinates for a window of its own: with the button's top right
            // corner at (500, 300) the legend goes to (506, 284).
            m_legend->move(ui->btnTips->mapToGlobal(ui->btnTips->rect().topRight()) + QPoint(6, -16));
            m_legend->raise();
            m_legend->show();
        } else if (event->type() == QEvent::HoverLeave) {
            m_legend->hide();
        }
    }
    // The event is passed on, so the button still gets its own hover handling.
    return QDialog::eventFilter(watched, event);
}
