#include "ui/bookshelf/Dialog_CreateBook.h"

#include "common/DPIAdapter.h"
#include "ui/bookshelf/BookDialogFrame.h"
#include "ui/bookshelf/CSystemCoverDelegate.h"
#include "ui/bookshelf/CoverChoice.h"
#include "ui/common/CBaseTitleBar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

Dialog_CreateBook::Dialog_CreateBook(QWidget *parent)
    : QDialog(parent)
{
    const BookDialogFrame frame = BookDialogFrame::build(this, QStringLiteral("Dialog_CreateBook"), 31);
    setFixedSize(BookDialogFrame::px(390), BookDialogFrame::px(430));
    const double s = DPIAdapter::getInstance()->getScale();
    m_title = frame.title;
    m_title->setTitle(tr("Create Book"));

    QWidget *content = frame.content;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(int(24 * s), int(16 * s), int(20 * s), int(20 * s));
    column->setSpacing(int(10 * s));

    auto *nameRow = new QHBoxLayout;
    auto *nameLabel = new QLabel(tr("Book Name"), content);
    nameLabel->setObjectName(QStringLiteral("labelBookName"));
    m_lineEdit = new QLineEdit(content);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setFixedSize(BookDialogFrame::px(246), BookDialogFrame::px(26));
    m_lineEdit->setPlaceholderText(tr("Please enter book name"));
    m_lineEdit->setMaxLength(15);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_lineEdit);
    nameRow->addStretch(1);
    column->addLayout(nameRow);

    auto *tabs = new QHBoxLayout;
    m_btnSysCover = new QPushButton(QStringLiteral("系统封面"), content);
    m_btnSysCover->setObjectName(QStringLiteral("btnSysCover"));
    m_btnCustomCover = new QPushButton(QStringLiteral("自定义封面"), content);
    m_btnCustomCover->setObjectName(QStringLiteral("btnCustomCover"));
    m_group = new QButtonGroup(this);
    m_group->setObjectName(QStringLiteral("buttonGroup"));
    int id = 0;
    for (QPushButton *tab : {m_btnSysCover, m_btnCustomCover}) {
        tab->setCheckable(true);
        tab->setFixedSize(BookDialogFrame::px(70), BookDialogFrame::px(20));
        tab->setCursor(Qt::PointingHandCursor);
        m_group->addButton(tab, id++);
        tabs->addWidget(tab);
    }
    tabs->addStretch(1);
    column->addLayout(tabs);

    m_stacked = new QStackedWidget(content);
    m_stacked->setObjectName(QStringLiteral("stackedWidget"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_listView = new QListView(page);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setViewMode(QListView::IconMode);
    m_listView->setMovement(QListView::Static);
    m_listView->setFlow(QListView::LeftToRight);
    m_listView->setWrapping(true);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setFrameShape(QFrame::NoFrame);
    pageLayout->addWidget(m_listView);
    auto *upload = new QWidget;
    upload->setObjectName(QStringLiteral("page_2"));
    auto *uploadLayout = new QVBoxLayout(upload);
    uploadLayout->setContentsMargins(0, int(30 * s), 0, 0);
    uploadLayout->setSpacing(int(10 * s));
    m_labelPixmap = new QLabel(upload);
    m_labelPixmap->setObjectName(QStringLiteral("labelPixmap"));
    m_labelPixmap->setFixedSize(BookDialogFrame::px(105), BookDialogFrame::px(140));
    m_btnSelect = new QPushButton(QStringLiteral("上传图片"), upload);
    m_btnSelect->setObjectName(QStringLiteral("btnSelect"));
    m_btnSelect->setCursor(Qt::PointingHandCursor);
    uploadLayout->addWidget(m_labelPixmap, 0, Qt::AlignHCenter);
    uploadLayout->addWidget(m_btnSelect, 0, Qt::AlignHCenter);
    uploadLayout->addStretch(1);
    m_stacked->addWidget(page);
    m_stacked->addWidget(upload);
    column->addWidget(m_stacked, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_btnConfirm = new QPushButton(tr("Save"), content);
    m_btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    m_btnCancel = new QPushButton(tr("Cancel"), content);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *button : {m_btnConfirm, m_btnCancel}) {
        button->setFixedSize(BookDialogFrame::px(92), BookDialogFrame::px(30));
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    m_delegate = new CSystemCoverDelegate(m_listView);
    m_delegate->setCoverSize(int(72 * s), int(96 * s));
    m_delegate->setIconSize(int(20 * s), int(20 * s));
    m_listView->setItemDelegate(m_delegate);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setSpacing(int(8 * s));
    m_listView->setMouseTracking(true);

    m_btnSysCover->setChecked(true);
    m_stacked->setCurrentIndex(0);
    m_btnConfirm->setEnabled(false);

    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnConfirm, &QPushButton::clicked, this, [this]() {
        if (!getBookName().trimmed().isEmpty())
            accept();
    });
    connect(m_lineEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_btnConfirm->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            [this](QAbstractButton *button) { m_stacked->setCurrentIndex(button == m_btnSysCover ? 0 : 1); });
    connect(m_btnSelect, &QPushButton::clicked, this, &Dialog_CreateBook::chooseFile);
    m_lineEdit->setFocus();
}

Dialog_CreateBook::~Dialog_CreateBook() = default;

void Dialog_CreateBook::chooseFile()
{
    const QString path = CoverChoice::choose(this);
    if (path.isEmpty())
        return;
    m_coverPath = path;
    QString url = path;
    url.replace(QLatin1Char('"'), QLatin1String("%22"));
    m_labelPixmap->setStyleSheet(QStringLiteral("border-image:url(\"%1\");").arg(url));
}

void Dialog_CreateBook::loadCoverModel(QAbstractItemModel *model)
{
    if (model)
        m_listView->setModel(model);
}

void Dialog_CreateBook::setTitle(const QString &title)
{
    m_title->setTitle(title);
}

QString Dialog_CreateBook::getBookName() const
{
    return m_lineEdit->text();
}

QString Dialog_CreateBook::getCover() const
{
    if (m_stacked->currentIndex() == 0) {
        const QModelIndex current = m_listView->currentIndex();
        return current.isValid() ? current.data(Qt::DisplayRole).toString() : QString();
    }
    return m_coverPath;
}
