#include "ui/bookshelf/Dialog_BookInfo.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "db/DbBookRecords.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "remote/BookRecords.h"
#include "ui/app/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/BookDialogFrame.h"
#include "ui/bookshelf/CSystemCoverDelegate.h"
#include "ui/bookshelf/CoverChoice.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CTextEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

TS_Books_CateList *categoryTree(CPublicManager *model, int channel)
{
    TS_Books_Cate &cate = model->cateData();
    if (channel == 1)
        return cate.male.data();
    if (channel == 2)
        return cate.female.data();
    return nullptr;
}

QPushButton *makeButton(const QString &text, const char *name, QWidget *parent, const QSize &size = QSize())
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    if (size.isValid())
        button->setFixedSize(size);
    return button;
}

int comboId(const QComboBox *combo)
{
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

} // namespace

Dialog_BookInfo::Dialog_BookInfo(QWidget *parent)
    : QDialog(parent)
    , m_publicManager(CPublicManager::getInstance())
    , m_qssManager(CQssManager::getInstance())
{
    initUI();
    initConnects();
    initCategory(1);
    initCategory(2);
    m_delegate = new CSystemCoverDelegate(m_listView);
    m_delegate->setCoverSize(int(120 * m_scale), int(160 * m_scale));
    m_delegate->setIconSize(int(30 * m_scale), int(30 * m_scale));
    m_listView->setItemDelegate(m_delegate);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setSpacing(int(10 * m_scale));
    m_listView->setMouseTracking(true);
    m_ready = true;
    m_book = nullptr;
}

Dialog_BookInfo::~Dialog_BookInfo() = default;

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
    const BookDialogFrame frame = BookDialogFrame::build(this, QStringLiteral("Dialog_BookInfo"), 45);
    resize(BookDialogFrame::px(547), BookDialogFrame::px(524));
    setMinimumWidth(BookDialogFrame::px(498));
    m_scale = DPIAdapter::getInstance()->getScale();
    const double s = m_scale;
    m_title = frame.title;
    m_title->setTitle(tr("BookInfo"));

    auto *contentLayout = new QVBoxLayout(frame.content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_stacked = new QStackedWidget(frame.content);
    m_stacked->setObjectName(QStringLiteral("stackedWidget"));
    contentLayout->addWidget(m_stacked);

    // Information page.
    auto *pageInfo = new QWidget;
    pageInfo->setObjectName(QStringLiteral("pageInfo"));
    auto *info = new QVBoxLayout(pageInfo);
    info->setContentsMargins(30, int(13 * s), 0, int(24 * s));
    info->setSpacing(int(10 * s));
    auto *top = new QHBoxLayout;
    auto *fields = new QGridLayout;
    fields->setVerticalSpacing(int(12 * s));
    auto *nameLabel = new QLabel(QStringLiteral("创作名称"), pageInfo);
    nameLabel->setObjectName(QStringLiteral("label"));
    m_lineEdit = new QLineEdit(pageInfo);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setFixedSize(BookDialogFrame::px(276), BookDialogFrame::px(26));
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(m_lineEdit, 0, 1, 1, 2);
    auto *cateLabel = new QLabel(QStringLiteral("作品分类"), pageInfo);
    cateLabel->setObjectName(QStringLiteral("label_2"));
    m_radioMan = new QRadioButton(QStringLiteral("男频"), pageInfo);
    m_radioMan->setObjectName(QStringLiteral("radioMan"));
    m_radioWomen = new QRadioButton(QStringLiteral("女频"), pageInfo);
    m_radioWomen->setObjectName(QStringLiteral("radioWomen"));
    auto *radios = new QHBoxLayout;
    radios->addWidget(m_radioMan);
    radios->addWidget(m_radioWomen);
    radios->addStretch(1);
    fields->addWidget(cateLabel, 1, 0);
    fields->addLayout(radios, 1, 1, 1, 2);
    m_channelPages = new QStackedWidget(pageInfo);
    m_channelPages->setObjectName(QStringLiteral("stackedWidget_2"));
    auto makeChannelPage = [this, s](const char *name, QComboBox **primary, QComboBox **sub,
                                     const char *primaryName, const char *subName) {
        auto *page = new QWidget;
        page->setObjectName(QLatin1String(name));
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(12 * s));
        *primary = new QComboBox(page);
        (*primary)->setObjectName(QLatin1String(primaryName));
        *sub = new QComboBox(page);
        (*sub)->setObjectName(QLatin1String(subName));
        for (QComboBox *combo : {*primary, *sub}) {
            combo->setFixedWidth(BookDialogFrame::px(132));
            combo->setItemDelegate(new QStyledItemDelegate(combo));
            row->addWidget(combo);
        }
        row->addStretch(1);
        m_channelPages->addWidget(page);
    };
    makeChannelPage("pageMan", &m_comPrimaryMan, &m_comSubMan, "comPrimaryMan", "comSubMan");
    makeChannelPage("pageWomen", &m_comPrimaryWomen, &m_comSubWomen, "comPrimaryWomen", "comSubWomen");
    fields->addWidget(m_channelPages, 2, 1, 1, 2);
    fields->setRowStretch(3, 1);
    top->addLayout(fields);
    auto *coverColumn = new QVBoxLayout;
    m_labelPixmap = new QLabel(pageInfo);
    m_labelPixmap->setObjectName(QStringLiteral("labelPixmap"));
    m_labelPixmap->setFixedSize(BookDialogFrame::px(105), BookDialogFrame::px(140));
    coverColumn->addWidget(m_labelPixmap, 0, Qt::AlignHCenter);
    auto *coverButtons = new QHBoxLayout;
    m_btnSystemCover = makeButton(QStringLiteral("系统封面"), "btnSystemCover", pageInfo);
    auto *line = new QLabel(pageInfo);
    line->setObjectName(QStringLiteral("labelLine"));
    line->setFixedSize(BookDialogFrame::px(1), BookDialogFrame::px(10));
    m_btnCustomCover = makeButton(QStringLiteral("自定义封面"), "btnCustomCover", pageInfo);
    coverButtons->addWidget(m_btnSystemCover);
    coverButtons->addWidget(line);
    coverButtons->addWidget(m_btnCustomCover);
    coverColumn->addLayout(coverButtons);
    top->addLayout(coverColumn);
    top->addSpacing(24);
    info->addLayout(top);
    auto *introBlock = new QVBoxLayout;
    introBlock->setContentsMargins(0, int(16 * s), 0, 0);
    auto *introLabel = new QLabel(QStringLiteral("作品简介"), pageInfo);
    introLabel->setObjectName(QStringLiteral("label_3"));
    m_textEdit = new CTextEdit(pageInfo);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setFixedSize(BookDialogFrame::px(410), BookDialogFrame::px(120));
    introBlock->addWidget(introLabel);
    introBlock->addWidget(m_textEdit);
    info->addLayout(introBlock);
    info->addStretch(1);
    auto *infoButtons = new QHBoxLayout;
    infoButtons->addStretch(1);
    m_btnConfirm = makeButton(QStringLiteral("确定"), "btnConfirm", pageInfo, QSize(BookDialogFrame::px(92), BookDialogFrame::px(30)));
    m_btnCancel = makeButton(QStringLiteral("取消"), "btnCancel", pageInfo, QSize(BookDialogFrame::px(92), BookDialogFrame::px(30)));
    infoButtons->addWidget(m_btnConfirm);
    infoButtons->addWidget(m_btnCancel);
    infoButtons->addSpacing(24);
    info->addLayout(infoButtons);

    // Cover page.
    auto *pageCover = new QWidget;
    pageCover->setObjectName(QStringLiteral("pageCover"));
    auto *coverPage = new QVBoxLayout(pageCover);
    coverPage->setContentsMargins(int(28 * s), int(6 * s), int(28 * s), int(20 * s));
    m_listView = new QListView(pageCover);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setViewMode(QListView::IconMode);
    m_listView->setMovement(QListView::Static);
    m_listView->setFlow(QListView::LeftToRight);
    m_listView->setWrapping(true);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setFrameShape(QFrame::NoFrame);
    coverPage->addWidget(m_listView, 1);
    auto *coverPageButtons = new QHBoxLayout;
    coverPageButtons->addStretch(1);
    m_btnSave = makeButton(QStringLiteral("保存"), "btnConfirm", pageCover, QSize(BookDialogFrame::px(92), BookDialogFrame::px(30)));
    m_btnCancel2 = makeButton(QStringLiteral("取消"), "btnCancel", pageCover, QSize(BookDialogFrame::px(92), BookDialogFrame::px(30)));
    coverPageButtons->addWidget(m_btnSave);
    coverPageButtons->addWidget(m_btnCancel2);
    coverPage->addLayout(coverPageButtons);
    m_stacked->addWidget(pageInfo);
    m_stacked->addWidget(pageCover);

    m_lineEdit->setPlaceholderText(tr("Please enter book name"));
    m_lineEdit->setMaxLength(15);
    m_lineEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_textEdit->m_showCounter = true;
    m_textEdit->setMaxLength(500);
    m_textEdit->setPlaceholderText(tr("Please enter the introduction, 20-500 words"));
    m_textEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_textEdit->setAcceptRichText(false);
    m_group = new QButtonGroup(this);
    m_group->setObjectName(QStringLiteral("buttonGroup"));
    m_group->addButton(m_radioMan, 0);
    m_group->addButton(m_radioWomen, 1);
    m_radioMan->setChecked(true);
    m_channelPages->setCurrentIndex(0);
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
    connect(m_comPrimaryMan, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int row) {
        if (m_ready)
            refreshCategory(1, m_comPrimaryMan->itemData(row).toInt(), -1);
    });
    connect(m_comPrimaryWomen, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int row) {
        if (m_ready)
            refreshCategory(2, m_comPrimaryWomen->itemData(row).toInt(), -1);
    });
    connect(m_lineEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_btnConfirm->setEnabled(!text.trimmed().isEmpty()); });
}

void Dialog_BookInfo::showInfoPage()
{
    m_stacked->setCurrentIndex(0);
    m_title->setTitle(tr("BookInfo"));
}

void Dialog_BookInfo::initCategory(int channel)
{
    QComboBox *primary = primaryCombo(channel);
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

void Dialog_BookInfo::refreshCategory(int channel, int firstLevelId, int secondLevelId)
{
    if (channel != 1 && channel != 2)
        return;
    QComboBox *primary = primaryCombo(channel);
    QComboBox *sub = subCombo(channel);
    sub->clear();
    TS_Books_CateList *tree = categoryTree(m_publicManager, channel);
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
    const bool wasReady = m_ready;
    m_ready = false;
    primary->setCurrentIndex(row);
    m_ready = wasReady;
    const T_Books_CateItem &first = tree->items.data()[row];
    int subRow = 0;
    for (int j = 0; j < first.childCount && first.children; ++j) {
        const T_Books_CateItem &child = first.children.data()[j];
        sub->addItem(child.cate_name, child.cate_id);
        if (firstLevelId > 0 && secondLevelId > 0 && first.cate_id == firstLevelId
            && child.cate_id == secondLevelId && subRow == 0)
            subRow = j;
    }
    if (sub->count() > 0)
        sub->setCurrentIndex(subRow);
}

void Dialog_BookInfo::loadCoverModel(QAbstractItemModel *model)
{
    if (model)
        m_listView->setModel(model);
}

void Dialog_BookInfo::loadBookInfo(T_Book *book)
{
    m_ready = false;
    showInfoPage();
    if (!book) {
        m_ready = true;
        return;
    }
    m_book = book;
    qDebug() << "book info" << book->localId << book->channelType << book->cateId << book->bookName
             << book->intro << book->localCover;
    m_localBookId = book->localId;
    m_lineEdit->setText(book->bookName);
    m_textEdit->setPlainText(book->intro);

    QPixmap cover(book->localCover);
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

    const bool women = book->channelType == 2;
    m_radioWomen->setChecked(women);
    m_radioMan->setChecked(!women);
    m_channelPages->setCurrentIndex(women ? 1 : 0);
    refreshCategory(women ? 2 : 1, book->cateFid, book->cateId);
    m_btnConfirm->setEnabled(!m_lineEdit->text().trimmed().isEmpty());
    m_ready = true;
}

void Dialog_BookInfo::showPicture(const QPixmap &picture)
{
    if (picture.isNull()) {
        m_labelPixmap->clear();
        return;
    }
    const QSize size = m_labelPixmap->size();
    m_labelPixmap->setPixmap(picture.size() == size
                                 ? picture
                                 : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void Dialog_BookInfo::showCover(const QString &path)
{
    showPicture(QPixmap(path));
}

void Dialog_BookInfo::save()
{
    if (!m_book)
        return;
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
    const int shownChannel = m_book->channelType == 2 ? 2 : 1;
    const bool changed = channel != shownChannel || cateId != m_book->cateId
                         || name != m_book->bookName || intro != m_book->intro;
    const bool coverChanged = !m_coverPath.isEmpty() && m_coverPath != m_book->localCover;
    if (!changed && !coverChanged) {
        reject();
        return;
    }
    TC_Books_Edit request;
    request.custom.localBookId = m_localBookId;
    request.custom.jobType = 1006;
    request.book_name = name;
    request.intro = intro;
    request.channel_type = channel;
    request.cate_id = cateId;
    request.cate_fid = cateFid;
    request.cover = coverChanged ? m_coverPath : QString();
    request.update_time = int(CCommonHelper::currentServerTime());
    const bool ok = CJobManager::getInstance()->books_edit(request);
    qDebug() << "book edit" << m_localBookId << channel << cateId << name << intro << m_coverPath << ok;
    if (ok)
        accept();
    else
        CUiManager::getInstance()->showInfoTip(tr("Failed to save book information"), 1000);
}
