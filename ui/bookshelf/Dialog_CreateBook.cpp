/*
 * Collects a name and a cover for a new book and creates nothing itself. The two cover buttons
 * switch between a page with the ready-made list and a page with an uploaded picture, and
 * getCover() answers for whichever page is open. The confirm button follows the name field, so an
 * accepted dialog has a name that is not blank. The caller supplies the list through
 * loadCoverModel() before running the dialog.
 */
#include "ui/bookshelf/Dialog_CreateBook.h"
#include "ui_Dialog_CreateBook.h"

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
    , ui(new Ui::Dialog_CreateBook)
{
    ui->setupUi(this);
    BookDialogFrame::attach(this, ui->Dialog_CreateBook_Bg, ui->widgetTitle, ui->widgetContent);
    const double s = DPIAdapter::getInstance()->getScale();
    m_title = ui->widgetTitle;
    m_title->setTitle(tr("Create Book"));
    m_lineEdit = ui->lineEdit;
    m_btnSysCover = ui->btnSysCover;
    m_btnCustomCover = ui->btnCustomCover;
    m_group = ui->buttonGroup;
    m_group->setId(m_btnSysCover, 0);
    m_group->setId(m_btnCustomCover, 1);
    m_stacked = ui->stackedWidget;
    m_listView = ui->listView;
    m_labelPixmap = ui->labelPixmap;
    m_btnSelect = ui->btnSelect;
    m_btnConfirm = ui->btnConfirm;
    m_btnCancel = ui->btnCancel;

    m_delegate = new CSystemCoverDelegate(m_listView);
    // Sizes are scaled and cut to whole pixels: at a scale of 1.5 the cover is 108 by 144.
    m_delegate->setCoverSize(int(72 * s), int(96 * s));
    m_delegate->setIconSize(int(20 * s), int(20 * s));
    m_listView->setItemDelegate(m_delegate);
    m_listView->setSpacing(int(8 * s));
    m_listView->setMouseTracking(true);

    m_btnSysCover->setChecked(true);
    m_stacked->setCurrentIndex(0);
    // The name starts empty, and textChanged enables the button only once there is more than
    // spaces.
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

Dialog_CreateBook::~Dialog_CreateBook()
{
    delete ui;
}

void Dialog_CreateBook::chooseFile()
{
    const QString path = CoverChoice::choose(this);
    // A cancelled choice keeps the picture chosen before.
    if (path.isEmpty())
        return;
    m_coverPath = path;
    QString url = path;
    // A quote in the path would end the quoted url in the style sheet early; m_coverPath keeps the
    // path unchanged.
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
    // Returned as typed; spaces around the name are left for the caller to trim.
    return m_lineEdit->text();
}

QString Dialog_CreateBook::getCover() const
{
    // The open page decides: after an upload and a switch back to the list, the uploaded path is
    // ignored.
    if (m_stacked->currentIndex() == 0) {
        const QModelIndex current = m_listView->currentIndex();
        return current.isValid() ? current.data(Qt::DisplayRole).toString() : QString();
    }
    return m_coverPath;
}
