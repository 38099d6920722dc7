/*
 * Edits the name, introduction, channel, category and cover of one book. loadBookInfo() fills the
 * fields and remembers the book's local id; save() looks the book up again by that id, compares it
 * with the fields and hands changes to CJobManager. A second page offers the ready-made covers,
 * and a pick there is held in m_coverPath until saving. Each channel has its own pair of combos,
 * where the primary choice decides the content of the sub combo. m_ready mutes the handlers of the
 * primary combos while code, not the author, changes them.
 */
#include "ui/bookshelf/Dialog_BookInfo.h"
#include "ui_Dialog_BookInfo.h"

#include "common/DPIAdapter.h"
#include "ui/common/CDesignScale.h"
#include "records/DbBookRecords.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "records/BookRecords.h"
#include "ui/common/CQssManager.h"
#include "ui/bookshelf/BookDialogFrame.h"
#include "ui/bookshelf/CSystemCoverDelegate.h"
#include "ui/bookshelf/CoverChoice.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CTextEdit.h"
#include "ui/common/CWindowToasts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// Channel 1 is male and 2 is female; others have no tree. The pointer is borrowed from the
// manager's data, and null must be read as no categories.
TS_Books_CateList *categoryTree(CPublicManager *model, int channel)
{
    TS_Books_Cate &cate = model->cateData();
    if (channel == 1)
        return cate.male.data();
    if (channel == 2)
        return cate.female.data();
    return nullptr;
}

// Gives 0 when nothing is selected, as in a combo left empty for want of categories.
int comboId(const QComboBox *combo)
{
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

} // namespace

Dialog_BookInfo::Dialog_BookInfo(CWindowToasts &toasts, QWidget *parent)
    : QDialog(parent)
    , m_toasts(toasts)
    , m_publicManager(CPublicManager::getInstance())
    , m_qssManager(CQssManager::getInstance())
    , ui(new Ui::Dialog_BookInfo)
{
    // The order matters: initUI() sets the widget pointers that the connections and the category
    // filling use.
    initUI();
    initConnects();
    initCategory(1);
    initCategory(2);
    // Parented to the view because setItemDelegate() does not take ownership. At scale 1.5 the
    // 120x160 covers become 180x240 and the 30x30 mark 45x45.
    m_delegate = new CSystemCoverDelegate(m_listView);
    m_delegate->setCoverSize(int(120 * m_scale), int(160 * m_scale));
    m_delegate->setIconSize(int(30 * m_scale), int(30 * m_scale));
    m_listView->setItemDelegate(m_delegate);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setSpacing(int(10 * m_scale));
    m_listView->setMouseTracking(true);
    // From here on a change of a primary combo refills its sub combo.
    m_ready = true;
}

Dialog_BookInfo::~Dialog_BookInfo()
{
    delete ui;
}

// Channels other than 2 fall to the male combo, here and in subCombo().
QComboBox *Dialog_BookInfo::primaryCombo(int channel) const
{
    return channel == 2 ? m_comPrimaryWomen : m_comPrimaryMan;
}

QComboBox *Dialog_BookInfo::subCombo(int channel) const
{
    return channel == 2 ? m_comSubWomen : m_comSubMan;
}

void Dialog_BookInfo::initUI()
{
    ui->setupUi(this);
    BookDialogFrame::attach(this, ui->Dialog_BookInfo_Bg, ui->widgetTitle, ui->widgetContent);
    m_scale = DPIAdapter::getInstance()->getScale();
    const double s = m_scale;
    m_title = ui->widgetTitle;
    m_title->setTitle(tr("BookInfo"));
    // The pages' own margins and spacings; the left margin stays unscaled.
    ui->layoutInfo->setContentsMargins(30, int(13 * s), 0, int(24 * s));
    ui->layoutInfo->setSpacing(int(10 * s));
    ui->layoutFields->setVerticalSpacing(int(12 * s));
    ui->layoutIntro->setContentsMargins(0, int(16 * s), 0, 0);
    ui->layoutCoverPage->setContentsMargins(int(28 * s), int(6 * s), int(28 * s), int(20 * s));
    ui->layoutMan->setSpacing(int(12 * s));
    ui->layoutWomen->setSpacing(int(12 * s));

    m_stacked = ui->stackedWidget;
    m_lineEdit = ui->lineEdit;
    m_radioMan = ui->radioMan;
    m_radioWomen = ui->radioWomen;
    m_channelPages = ui->stackedWidget_2;
    m_comPrimaryMan = ui->comPrimaryMan;
    m_comSubMan = ui->comSubMan;
    m_comPrimaryWomen = ui->comPrimaryWomen;
    m_comSubWomen = ui->comSubWomen;
    for (QComboBox *combo : {m_comPrimaryMan, m_comSubMan, m_comPrimaryWomen, m_comSubWomen}) {
        // The combo's built-in delegate ignores much of a style sheet's item styling; a
        // QStyledItemDelegate follows it in the popup list.
        combo->setItemDelegate(new QStyledItemDelegate(combo));
        // Designed 132 wide at scale 1, their font grows with the scale. Next
        // to the cover there is not always room for two of that width: they
        // share what there is rather than overlap and lose their arrows.
        combo->setMinimumWidth(0);
        combo->setMaximumWidth(CDesignScale::px(132));
        combo->setSizePolicy(QSizePolicy::Expanding, combo->sizePolicy().verticalPolicy());
    }
    // What the boxes leave goes after them.
    for (QSpacerItem *spacer : {ui->layoutManSpacer, ui->layoutWomenSpacer})
        spacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_labelPixmap = ui->labelPixmap;
    m_btnSystemCover = ui->btnSystemCover;
    m_btnCustomCover = ui->btnCustomCover;
    m_textEdit = ui->textEdit;
    m_btnConfirm = ui->btnConfirm;
    m_btnCancel = ui->btnCancel;
    m_listView = ui->listView;
    m_btnSave = ui->btnSave;
    m_btnCancel2 = ui->btnCancel_2;
    // The cover page's buttons look like the information page's.
    m_btnSave->setObjectName(QStringLiteral("btnConfirm"));
    m_btnCancel2->setObjectName(QStringLiteral("btnCancel"));
    // Style sheet rules that select by object name are not matched anew after a rename;
    // unpolishing and polishing makes the new names take effect.
    for (QPushButton *button : {m_btnSave, m_btnCancel2}) {
        button->style()->unpolish(button);
        button->style()->polish(button);
    }

    m_lineEdit->setPlaceholderText(tr("Please enter book name"));
    m_lineEdit->setMaxLength(15);
    m_lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_textEdit->m_showCounter = true;
    m_textEdit->setMaxLength(500);
    m_textEdit->setPlaceholderText(tr("Please enter the introduction, 20-500 words"));
    m_textEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_textEdit->setAcceptRichText(false);
    m_group = ui->buttonGroup;
    m_group->setId(m_radioMan, 0);
    m_group->setId(m_radioWomen, 1);
    m_radioMan->setChecked(true);
    m_channelPages->setCurrentIndex(0);
    // The shade is a child label lying over the cover label, so it stays in place when
    // showPicture() swaps the picture beneath.
    m_coverShade = new QLabel(m_labelPixmap);
    m_coverShade->setFixedSize(m_labelPixmap->size());
    m_coverShade->setScaledContents(true);
    m_coverShade->setPixmap(QPixmap(QStringLiteral(":/res/skin/dark/bookshelf/cover_shade.png")));
    m_coverShade->setVisible(m_qssManager->currentStyle() & 1);
}

void Dialog_BookInfo::initConnects()
{
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnConfirm, &QPushButton::clicked, this, &Dialog_BookInfo::save);
    // Dropping the old selection first means that Save without a new pick finds no current index
    // and keeps the earlier cover.
    connect(m_btnSystemCover, &QPushButton::clicked, this, [this]() {
        m_listView->setCurrentIndex(QModelIndex());
        m_listView->clearSelection();
        m_stacked->setCurrentIndex(1);
        m_title->setTitle(tr("BookCover"));
    });
    connect(m_btnSave, &QPushButton::clicked, this, [this]() {
        showInfoPage();
        const QModelIndex current = m_listView->currentIndex();
        if (current.isValid()) {
            // The model's display text is the cover's path. It is only remembered and previewed
            // here; the book changes in save().
            m_coverPath = current.data(Qt::DisplayRole).toString();
            showCover(m_coverPath);
        }
    });
    connect(m_btnCancel2, &QPushButton::clicked, this, &Dialog_BookInfo::showInfoPage);
    connect(m_btnCustomCover, &QPushButton::clicked, this, [this]() {
        const QString path = CoverChoice::choose(this);
        if (path.isEmpty())
            return;
        m_coverPath = path;
        showCover(path);
    });
    connect(m_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            [this](QAbstractButton *button) { m_channelPages->setCurrentIndex(button == m_radioMan ? 0 : 1); });
    // The second-level id of -1 selects the first sub category, since the old one belonged to
    // another parent.
    connect(m_comPrimaryMan, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int row) {
        if (m_ready)
            refreshCategory(1, m_comPrimaryMan->itemData(row).toInt(), -1);
    });
    connect(m_comPrimaryWomen, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int row) {
        if (m_ready)
            refreshCategory(2, m_comPrimaryWomen->itemData(row).toInt(), -1);
    });
    // A name of blanks alone counts as empty, matching the trimmed check in save().
    connect(m_lineEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_btnConfirm->setEnabled(!text.trimmed().isEmpty()); });
}

void Dialog_BookInfo::showInfoPage()
{
    m_stacked->setCurrentIndex(0);
    m_title->setTitle(tr("BookInfo"));
}

// Rebuilds the primary combo from the tree, one row per item in tree order, then lets
// refreshCategory() fill the sub combo for the first row.
void Dialog_BookInfo::initCategory(int channel)
{
    QComboBox *primary = primaryCombo(channel);
    // The former value is put back instead of a plain true, so a caller that has already muted the
    // handlers keeps them muted.
    const bool wasReady = m_ready;
    m_ready = false;
    primary->clear();
    if (TS_Books_CateList *tree = categoryTree(m_publicManager, channel)) {
        for (int i = 0; i < tree->count && tree->items; ++i) {
            const T_Books_CateItem &item = tree->items.data()[i];
            primary->addItem(item.cate_name, item.cate_id);
        }
    }
    m_ready = wasReady;
    if (primary->count() > 0)
        primary->setCurrentIndex(0);
    refreshCategory(channel, -1, -1);
}

// Selects the given categories and refills the sub combo. Ids below 1 mean no preference, and an
// id not found falls back to the first row. If firstLevelId is 7 and the third item has that id,
// row becomes 2 and that item's children are listed.
void Dialog_BookInfo::refreshCategory(int channel, int firstLevelId, int secondLevelId)
{
    if (channel != 1 && channel != 2)
        return;
    QComboBox *primary = primaryCombo(channel);
    QComboBox *sub = subCombo(channel);
    sub->clear();
    TS_Books_CateList *tree = categoryTree(m_publicManager, channel);
    // Without a tree the sub combo stays empty, which comboId() later reports as 0.
    if (!tree || !tree->items || tree->count < 1)
        return;
    int row = 0;
    if (firstLevelId > 0) {
        for (int i = 0; i < tree->count; ++i) {
            if (tree->items.data()[i].cate_id == firstLevelId) {
                row = i;
                break;
            }
        }
    }
    // Unmuted, setCurrentIndex() would run the handler, which calls this method again and fills
    // the sub combo; the loop below would then add the same children a second time.
    const bool wasReady = m_ready;
    m_ready = false;
    // The tree position doubles as the combo row, which holds because initCategory() added the
    // items in the same order.
    primary->setCurrentIndex(row);
    m_ready = wasReady;
    const T_Books_CateItem &first = tree->items.data()[row];
    int subRow = 0;
    for (int j = 0; j < first.childCount && first.children; ++j) {
        const T_Books_CateItem &child = first.children.data()[j];
        sub->addItem(child.cate_name, child.cate_id);
        // The parent id is compared too: after a fallback to row 0, a child there must not be
        // picked for a parent that was not found.
        if (firstLevelId > 0 && secondLevelId > 0 && first.cate_id == firstLevelId
            && child.cate_id == secondLevelId && subRow == 0)
            subRow = j;
    }
    if (sub->count() > 0)
        sub->setCurrentIndex(subRow);
}

// A null model is ignored and the list keeps the one it has. The model is expected to give cover
// paths as display text.
void Dialog_BookInfo::loadCoverModel(QAbstractItemModel *model)
{
    if (model)
        m_listView->setModel(model);
}

// Muting lasts until the end, so each way out has to set m_ready again. A null book just brings
// the information page forward and leaves the fields alone.
void Dialog_BookInfo::loadBookInfo(T_Book *book)
{
    m_ready = false;
    showInfoPage();
    if (!book) {
        m_ready = true;
        return;
    }
    qDebug() << "book info" << book->localId << book->channelType << book->cateId << book->bookName
             << book->intro << book->localCover;
    m_localBookId = book->localId;
    m_lineEdit->setText(book->bookName);
    m_textEdit->setPlainText(book->intro);

    QPixmap cover(book->localCover);
    // A missing or unreadable cover is replaced by the skin's placeholder. That is for display
    // alone: m_coverPath is not touched, so the placeholder is never saved as the book's cover.
    if (cover.isNull()) {
        const int style = m_qssManager->currentStyle();
        const char *skin = (style == Style_Light || style == Style_Custom) ? "light"
                           : (style & 1)                                  ? "dark"
                           : style == Style_Green                         ? "green"
                           : style == Style_Geek                          ? "geek"
                                                                          : nullptr;
        if (skin)
            cover = QPixmap(QStringLiteral(":/res/skin/%1/bookshelf/img_book_cover.png").arg(QLatin1String(skin)));
    }
    showPicture(cover);

    // A channel type other than 2 is shown as male, the same reading save() uses for shownChannel.
    const bool women = book->channelType == 2;
    m_radioWomen->setChecked(women);
    m_radioMan->setChecked(!women);
    // setChecked() does not emit the group's buttonClicked, so the page with the matching combos
    // has to be switched by hand.
    m_channelPages->setCurrentIndex(women ? 1 : 0);
    refreshCategory(women ? 2 : 1, book->cateFid, book->cateId);
    // setText() emits no textChanged when the text stays the same, so the button's state is set
    // directly as well.
    m_btnConfirm->setEnabled(!m_lineEdit->text().trimmed().isEmpty());
    m_ready = true;
}

void Dialog_BookInfo::showPicture(const QPixmap &picture)
{
    if (picture.isNull()) {
        m_labelPixmap->clear();
        return;
    }
    // Stretches to the label's exact size without keeping the proportions, so a cover of another
    // shape fills the area without borders.
    const QSize size = m_labelPixmap->size();
    m_labelPixmap->setPixmap(picture.size() == size
                                 ? picture
                                 : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void Dialog_BookInfo::showCover(const QString &path)
{
    showPicture(QPixmap(path));
}

// Ends in one of three ways: accepted after a successful edit, rejected when the book is gone or
// nothing changed, or still open with the input kept when there is no valid book or name or the
// edit fails.
void Dialog_BookInfo::save()
{
    if (m_localBookId < 1)
        return;
    // Looked up afresh, since the book can vanish while the dialog is open; a pointer kept from
    // loadBookInfo() could dangle.
    const T_Book *book = m_publicManager->getBookByLocalId(m_localBookId);
    if (!book) {
        m_toasts.showInfoTip(tr("This book was deleted on another device"), 2000);
        reject();
        return;
    }
    const QString name = m_lineEdit->text().trimmed();
    if (name.isEmpty())
        return;
    const bool man = m_radioMan->isChecked();
    const int channel = man ? 1 : 2;
    const int cateId = comboId(subCombo(channel));
    const int cateFid = comboId(primaryCombo(channel));
    const QString intro = m_textEdit->toPlainText();
    // A book without a channel is shown on the male page; keeping it there
    // is no change.
    const int shownChannel = book->channelType == 2 ? 2 : 1;
    const bool changed = channel != shownChannel || cateId != book->cateId
                         || name != book->bookName || intro != book->intro;
    // An empty m_coverPath means that no cover was picked. Picking the cover the book already has
    // is no change either.
    const bool coverChanged = !m_coverPath.isEmpty() && m_coverPath != book->localCover;
    // Rejecting tells the caller that nothing was edited, and no job is started.
    if (!changed && !coverChanged) {
        reject();
        return;
    }
    // An unchanged cover is passed as an empty string, so a text edit does not hand over a cover
    // path.
    const bool ok = CJobManager::getInstance()->editBook(
        m_localBookId, name, intro, channel, cateId, cateFid,
        coverChanged ? m_coverPath : QString());
    qDebug() << "book edit" << m_localBookId << channel << cateId << name << intro << m_coverPath << ok;
    if (ok)
        accept();
    else
        m_toasts.showInfoTip(tr("Failed to save book information"), 1000);
}
