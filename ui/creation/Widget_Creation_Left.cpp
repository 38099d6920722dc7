/*
 * Runs the side column of the writing window: book name, buttons, the volume tree and a sliding
 * book preview. The tree's view belongs to the shared CBookVolumeController; the constructor
 * borrows it for the stacked widget and the destructor lets it go. setBook brings name, order
 * button and tree to the same book. The preview button only flips the preview's state, and the
 * preview's change signal starts the slide. setWindowKit has to run before the recycle bin first
 * opens, since that reads m_kit.
 */
#include "ui/creation/Widget_Creation_Left.h"

#include "ui_Widget_Creation_Left.h"

#include "common/DPIAdapter.h"
#include "records/DbBookRecords.h"
#include "manager/CPublicManager.h"
#include "manager/CUserJobManager.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/CWindowPlacement.h"
#include "volume/CBookVolumeController.h"
#include "ui/bookshelf/Widget_BookListPreview.h"
#include "ui/creation/Widget_RecycleBin.h"

#include <QPropertyAnimation>
#include <QQuickWidget>

Widget_Creation_Left::Widget_Creation_Left(QWidget *parent)
    : QWidget(parent)
    , m_publicManager(CPublicManager::getInstance())
    , ui(new Ui::Widget_Creation_Left)
{
    ui->setupUi(this);
    scaleForm(DPIAdapter::getInstance()->getScale());
    // Names come from the service: never read as markup.
    ui->lb_bookName->setTextFormat(Qt::PlainText);

    m_preview = new Widget_BookListPreview(ui->widget_2);
    m_preview->show();
    // One animation on the position serves both directions; slidePreview sets its ends anew each
    // time.
    m_previewAnimation = new QPropertyAnimation(m_preview, "pos", this);
    m_previewAnimation->setDuration(kSlideMs);
    connect(m_preview, &Widget_BookListPreview::previewChanged, this, &Widget_Creation_Left::slidePreview);

    // Without a focus policy, a click on these buttons leaves the keyboard where it was, for
    // instance in the text. The casts give the list a single element type.
    for (QWidget *button : {static_cast<QWidget *>(ui->btnChapterCreate), static_cast<QWidget *>(ui->btn_creation_recycle),
                            static_cast<QWidget *>(ui->btnPreview), static_cast<QWidget *>(ui->btn_creation_chapter_asc)})
        button->setFocusPolicy(Qt::NoFocus);

    CBookVolumeController *tree = CBookVolumeController::getInstance();
    connect(tree, &CBookVolumeController::sigRecycle, this, &Widget_Creation_Left::openRecycleBin);
    connect(ui->btnPreview, &QPushButton::clicked, this, &Widget_Creation_Left::togglePreview);
    QWidget *view = tree->getView();
    // Adding the view makes the stack its parent, which is what the destructor tests.
    ui->stackedWidget->addWidget(view);
    ui->stackedWidget->setCurrentWidget(view);

    setFocusPolicy(Qt::StrongFocus);
    ui->widget_creation_btn->hide();
}

// The form's lengths at the display scale (truncated), so the tree, the name
// and the buttons keep their room when the fonts and pictures grow.
void Widget_Creation_Left::scaleForm(double s)
{
    // At scale 1.25 a length of 104 gives 130, and 5 gives 6 (6.25 cut off).
    const auto px = [s](int length) { return int(length * s); };
    ui->widget_creation_btn->setFixedHeight(px(104));
    ui->horizontalLayout_3->setSpacing(px(5));
    for (QPushButton *button : {ui->btnVolumeCreate, ui->btnChapterCreate, ui->btn_creation_recycle,
                                ui->btn_creation_chapter_asc})
        button->setFixedSize(px(40), px(40));
    ui->widget_3->setFixedHeight(px(40));
    ui->horizontalLayout_4->setContentsMargins(px(10), 0, 0, 0);
    ui->lb_bookName->setFixedWidth(px(100));
    ui->btnPreview->setFixedSize(px(20), px(20));
}

Widget_Creation_Left::~Widget_Creation_Left()
{
    // The tree's view outlives the bar; the next writing window takes it again.
    if (QWidget *view = CBookVolumeController::getInstance()->getView()) {
        // Another window may have taken the view already, and then it is left alone. removeWidget
        // doesn't change the parent, so without setParent(nullptr) the stack would delete the
        // shared view along with itself.
        if (view->parent() == ui->stackedWidget) {
            ui->stackedWidget->removeWidget(view);
            view->setParent(nullptr);
        }
    }
    delete ui;
}

void Widget_Creation_Left::setBook(T_Book *book, T_Chapter *chapter)
{
    // A null book leaves the former book and its display in place.
    if (!book)
        return;
    m_book = book;
    ui->btn_creation_chapter_asc->setChecked(book->orderType != 0);
    ui->lb_bookName->setText(book->bookName);
    CBookVolumeController::getInstance()->loadBook(book, chapter);
}

void Widget_Creation_Left::closeRecycleBin()
{
    if (m_recycleBin)
        m_recycleBin->close();
}

void Widget_Creation_Left::closePreview()
{
    if (m_preview)
        m_preview->setPreview(false);
    ui->btnPreview->setChecked(false);
}

void Widget_Creation_Left::setWindowKit(const CWindowKit &kit)
{
    // Only the address is kept, so the kit must outlive this widget. Call this once: each further
    // call would add another connection and open a chosen book again.
    m_kit = &kit;
    connect(m_preview, &Widget_BookListPreview::bookOpened, this,
            [this](T_Book *book) { m_kit->navigation.showCreation(book); });
}

void Widget_Creation_Left::openRecycleBin()
{
    if (!m_recycleBin)
        m_recycleBin = new Widget_RecycleBin(m_kit->toasts, m_kit->placement, this);
    m_kit->placement.moveToCenter(m_recycleBin);
    // The window is reused, so it gets the current book at every opening.
    m_recycleBin->setBook(m_book);
    m_recycleBin->show();
}

void Widget_Creation_Left::togglePreview()
{
    m_preview->setPreview(!m_preview->preview());
}

void Widget_Creation_Left::slidePreview(bool shown)
{
    // Stopping first and starting from the present position lets a slide turn round midway: closed
    // at y = 150 while still rising, it goes down from 150 without a jump.
    m_previewAnimation->stop();
    if (shown) {
        CUserJobManager::getInstance()->client_statistics(kPreviewUsageFlag);
        m_previewAnimation->setEndValue(QPoint(0, 0));
    } else {
        // Hidden means moved down by the full height of the parent, which clips it: with a height
        // of 600 it rests at y = 600.
        m_previewAnimation->setEndValue(QPoint(0, ui->widget_2->height()));
    }
    m_previewAnimation->setStartValue(m_preview->pos());
    m_previewAnimation->start();
}

void Widget_Creation_Left::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_preview)
        return;
    // With a height of 700 and a widget_3 of 40, the preview is 660 high and sits at y = 0 when
    // shown or 700 when hidden.
    const int h = height() - ui->widget_3->height();
    m_preview->setGeometry(0, m_preview->preview() ? 0 : height(), width(), h);
}

Widget_RecycleBin *Widget_Creation_Left::recycleBin() const
{
    return m_recycleBin;
}
