/*
 * Offers random names in a grid and copies the one that is pressed. A kind button's id goes
 * through setKind, which lays out the options from kKinds, stores m_kind and calls generate;
 * generate collects distinct results from drawNames, which picks the CJobManager call by m_kind,
 * and hands them to the list model. The delegate paints those strings and answers a press with the
 * clipboard and a tip bubble. The draw buttons just fill the line edit, whose text goes into later
 * draws of persons and toponyms. The widgets have to be set up before the first generate.
 */
#include "ui/creation/Widget_RandomName.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CJobManager.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CToolWindowSkin.h"
#include "ui/common/CDesignScale.h"
#include "ui_Float_Tips.h"
#include "ui_Widget_RandomName.h"
#include "ui/common/CFramelessWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStringListModel>

// ---- tip ------------------------------------------------------------------------

Float_Tips::Float_Tips(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Float_Tips)
{
    ui->setupUi(this);
    CFramelessWindow::framePictured(this, Qt::Popup | Qt::NoDropShadowWindowHint);
    const double scale = DPIAdapter::getInstance()->getScale();
    setFixedSize(int(64 * scale), int(36 * scale));
    CToolWindowSkin::apply(this);
}

Float_Tips::~Float_Tips()
{
    delete ui;
}

void Float_Tips::setText(const QString &text)
{
    ui->label->setText(text);
}

QString Float_Tips::text() const
{
    return ui->label->text();
}

// ---- delegate ---------------------------------------------------------------------

CRandomNameDelegate::CRandomNameDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_qssManager(CQssManager::getInstance())
    , m_tips(new Float_Tips(nullptr))
    , m_scale(DPIAdapter::getInstance()->getScale())
{
    m_tips->hide();
}

CRandomNameDelegate::~CRandomNameDelegate()
{
    // The bubble was created with a null parent, so Qt's ownership does not free it; the delegate
    // has to.
    delete m_tips;
}

QColor CRandomNameDelegate::textColor()
{
    const int style = CQssManager::getInstance()->currentStyle();
    // Odd style numbers are settled here, so the named comparison below can match only an even
    // style.
    if (style & 1)
        return QColor(QStringLiteral("#FFFFFF"));
    if (style == Style_Geek)
        return QColor(QStringLiteral("#D4D4D4"));
    return QColor(QStringLiteral("#333333"));
}

QColor CRandomNameDelegate::selectedColor()
{
    const int style = CQssManager::getInstance()->currentStyle();
    if (style & 1)
        return QColor(QStringLiteral("#272B2F"));
    if (style == Style_Green)
        return QColor(QStringLiteral("#AAD6AD"));
    if (style == Style_Geek)
        return QColor(QStringLiteral("#244A24"));
    return QColor(QStringLiteral("#E1ECF9"));
}

void CRandomNameDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(int(m_scale * 14));
    // The view paints its cells with one shared painter; save and restore keep this font, pen and
    // render hint from reaching the next cell.
    painter->save();
    painter->setFont(font);
    painter->setPen(textColor());
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, selectedColor());
    painter->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize CRandomNameDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The size does not depend on the text, so the cells form an even grid: a scale of 1.5 gives
    // 195 by 42 pixels.
    return QSize(int(m_scale * 130), int(m_scale * 28));
}

// Called by the view for mouse events on a cell, even with the edit triggers off, which makes it
// the place to catch a press.
bool CRandomNameDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    Q_UNUSED(model)
    auto *view = qobject_cast<QListView *>(parent());
    // The delegate's parent has to be the QListView itself, as initUi passes it; with another
    // parent a press copies nothing.
    if (!index.isValid() || !view)
        return false;
    const QString name = index.data(Qt::DisplayRole).toString();
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    QApplication::clipboard()->setText(name, QClipboard::Clipboard);
    const QRect cell = option.rect;
    m_tips->setText(tr("Copyed"));
    // Centres the bubble over the cell with its lower edge on the cell's top: a cell 130 wide at x
    // 10 and a bubble 64 wide give x 10 + 33 = 43. The cell is in viewport coordinates, while the
    // bubble has no parent and is moved in screen coordinates, hence the mapping below.
    const QPoint local(cell.left() + (cell.width() - m_tips->width()) / 2, cell.top() - m_tips->height());
    m_tips->move(view->viewport()->mapToGlobal(local));
    m_tips->show();
    // False leaves the press unhandled, so the view goes on to select the cell.
    return false;
}

// ---- window -------------------------------------------------------------------------

namespace {

constexpr int kNamesShown = 20;
// Bounds the redraws: at most 10 rounds of 20 requested names, so a table with fewer than 20 names
// cannot keep generate looping.
constexpr int kDrawRounds = 10;

struct KindRow
{
    // Has to match the id given to the kind's button in initUi and the ranges tested in drawNames;
    // 3 and 7 are unused.
    int id;
    const char *caption;     // labelName
    const char *drawButton;  // btnSurname; null keeps its text
    bool family, sex, number, condition, field;
};

const KindRow kKinds[] = {
    {0, QT_TRANSLATE_NOOP("Widget_RandomName", "Family"), nullptr, true, true, true, false, true},
    {1, QT_TRANSLATE_NOOP("Widget_RandomName", "Family"), QT_TRANSLATE_NOOP("Widget_RandomName", "RandomSurname"), false, true, false, true, true},
    {2, QT_TRANSLATE_NOOP("Widget_RandomName", "Family"), QT_TRANSLATE_NOOP("Widget_RandomName", "RandomSurname"), false, true, false, true, true},
    {4, QT_TRANSLATE_NOOP("Widget_RandomName", "Toponym Suffix"), QT_TRANSLATE_NOOP("Widget_RandomName", "RandomSuffix"), false, false, false, true, true},
    {5, QT_TRANSLATE_NOOP("Widget_RandomName", "Toponym Suffix"), QT_TRANSLATE_NOOP("Widget_RandomName", "RandomSuffix"), false, false, false, true, true},
    {6, QT_TRANSLATE_NOOP("Widget_RandomName", "Toponym Bizarre"), nullptr, false, false, false, false, false},
    {8, QT_TRANSLATE_NOOP("Widget_RandomName", "Gong Bizarre"), nullptr, false, false, false, false, false},
    {9, QT_TRANSLATE_NOOP("Widget_RandomName", "Gong Dragon"), nullptr, false, false, false, false, false},
    {10, QT_TRANSLATE_NOOP("Widget_RandomName", "Gong Fantasy"), nullptr, false, false, false, false, false},
};

} // namespace

Widget_RandomName::Widget_RandomName(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_RandomName)
    , m_qssManager(CQssManager::getInstance())
{
    ui->setupUi(this);
    initUi();
    initConnect();
    updateArrow(ui->btnName);
    updateArrow(ui->btnToponym);
    updateArrow(ui->btnGong);
    generate();
}

Widget_RandomName::~Widget_RandomName()
{
    delete ui;
}

void Widget_RandomName::initUi()
{
    setObjectName(QStringLiteral("Widget_RandomName"));
    setWindowFlags(windowFlags() | Qt::Dialog);
    CDesignScale::apply(this, ui->Widget_RandomName_Bg);
    CToolWindowSkin::setUpFrame(this, ui->Widget_RandomName_Bg, ui->widgetTitle, tr("RandomName"), QSize(618, 478));
    for (QWidget *line : {ui->lineLeft, ui->lineRight}) {
        line->setObjectName(QStringLiteral("CommonLine"));
        line->setAttribute(Qt::WA_StyledBackground);
    }
    ui->radioButton_man->setChecked(true);
    ui->lineEdit->setMaxLength(6);
    const QList<QPair<QPushButton *, int>> kinds = {
        {ui->btnChineseName, 0}, {ui->btnEnglishName, 1}, {ui->btnJapanesName, 2},
        {ui->btnChineseToponym, 4}, {ui->btnWestToponym, 5}, {ui->btnFntsyToponym, 6},
        {ui->btnGongQh, 8}, {ui->btnGongWx, 9}, {ui->btnGongXh, 10}};
    for (const auto &kind : kinds) {
        ui->buttonGroup->removeButton(kind.first);
        ui->buttonGroup->addButton(kind.first, kind.second);
    }
    ui->buttonGroup->setExclusive(true);
    ui->btnChineseName->setChecked(true);
    ui->widgetCondition->hide();
    // These ids are passed on as the length argument of getPersonName, so they carry meaning
    // beyond telling the buttons apart.
    ui->buttonGroup_2->setId(ui->radioButton_unlimited, 3);
    ui->buttonGroup_2->setId(ui->radioButton_one, 1);
    ui->buttonGroup_2->setId(ui->radioButton_two, 2);
    ui->radioButton_unlimited->setChecked(true);
    auto *model = new QStringListModel(this);
    auto *delegate = new CRandomNameDelegate(ui->listView);
    ui->listView->setModel(model);
    ui->listView->setItemDelegate(delegate);
    ui->listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->listView->setSpacing(10);
    ui->listView->viewport()->setCursor(Qt::PointingHandCursor);
    // Header and section must start in agreement, since toggleSection flips both without comparing
    // them: names open, the other two closed.
    ui->btnName->setChecked(true);
    ui->btnToponym->setChecked(false);
    ui->btnGong->setChecked(false);
    ui->widgetToponym->hide();
    ui->widgetGong->hide();
}

void Widget_RandomName::initConnect()
{
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &QWidget::close);
    connect(ui->btnCancel, SIGNAL(clicked()), this, SLOT(close()));
    // A tool window, not a dialog: Escape closes it as the dialogs close.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(ui->buttonGroup, &QButtonGroup::idClicked, this, &Widget_RandomName::setKind);
    connect(ui->btnName, &QPushButton::clicked, this, [this]() { toggleSection(ui->btnName, ui->widgetName); });
    connect(ui->btnToponym, &QPushButton::clicked, this,
            [this]() { toggleSection(ui->btnToponym, ui->widgetToponym); });
    connect(ui->btnGong, &QPushButton::clicked, this, [this]() { toggleSection(ui->btnGong, ui->widgetGong); });
    connect(ui->btnConfirm, &QPushButton::clicked, this, &Widget_RandomName::generate);
    connect(ui->btnSurname, &QPushButton::clicked, this, &Widget_RandomName::drawForKind);
    connect(ui->btnSingle, &QPushButton::clicked, this, [this]() { drawIntoField(1, "Single--------"); });
    connect(ui->btnDouble, &QPushButton::clicked, this, [this]() { drawIntoField(2, "Double--------"); });
    // The arrow pictures are looked up through the skin, so a theme change needs a fresh lookup.
    connect(CQssManager::getInstance(), &CQssManager::sig_changeSkin, this, [this]() {
        updateArrow(ui->btnName);
        updateArrow(ui->btnToponym);
        updateArrow(ui->btnGong);
    });
}

void Widget_RandomName::toggleSection(QPushButton *header, QWidget *section)
{
    updateArrow(header);
    // isHidden reads the section's own flag, so the flip is right even while the window itself is
    // not shown; isVisible would be false then.
    section->setVisible(section->isHidden());
}

void Widget_RandomName::updateArrow(QPushButton *header)
{
    const QString picture = CToolWindowSkin::picture(
        header->isChecked() ? QStringLiteral("creation/arrow_down.png") : QStringLiteral("creation/arrow_left.png"));
    header->setIcon(picture.isEmpty() ? QIcon() : QIcon(picture));
}

void Widget_RandomName::setKind(int id)
{
    // The old text is cleared because drawNames passes the field to the engine, where a Chinese
    // surname would carry over into another kind.
    ui->lineEdit->clear();
    ui->lineEdit->show();
    ui->widgetFamily->hide();
    ui->widgetNumber->hide();
    ui->widgetSex->hide();
    ui->widgetCondition->hide();
    ui->labelName->setText(tr("Family"));
    // An id without a row keeps the defaults above: the field shown and the option groups hidden.
    for (const KindRow &row : kKinds) {
        if (row.id != id)
            continue;
        ui->widgetFamily->setVisible(row.family);
        ui->widgetSex->setVisible(row.sex);
        ui->widgetNumber->setVisible(row.number);
        ui->widgetCondition->setVisible(row.condition);
        ui->labelName->setText(tr(row.caption));
        if (row.drawButton)
            ui->btnSurname->setText(tr(row.drawButton));
        ui->lineEdit->setVisible(row.field);
    }
    // Must be stored before generate, because drawNames branches on it.
    m_kind = id;
    generate();
}

// The engine draws every name independently, so one draw may hold a name
// twice; the grid shows each name once, drawing again a few times to fill
// it (a small table may leave it shorter).
void Widget_RandomName::generate()
{
    QStringList names;
    for (int round = 0; round < kDrawRounds && names.size() < kNamesShown; ++round) {
        for (const QString &name : drawNames()) {
            // The size is tested again because a round can bring more than is missing: with 17
            // names held, just 3 new ones of the next 20 are taken.
            if (names.size() < kNamesShown && !names.contains(name))
                names.append(name);
        }
    }
    if (auto *model = qobject_cast<QStringListModel *>(ui->listView->model()))
        model->setStringList(names);
}

QStringList Widget_RandomName::drawNames() const
{
    CJobManager *jobs = CJobManager::getInstance();
    QStringList names;
    const QString field = ui->lineEdit->text();
    if (m_kind < 3) {
        const int gender = ui->radioButton_man->isChecked() ? 1 : 2;
        // Only the Chinese kind offers the length choice; the others send 3, the id of the
        // unlimited button.
        const int length = ui->btnChineseName->isChecked() ? ui->buttonGroup_2->checkedId() : 3;
        // Indexed by kind and not in rising order: kind 1 sends 4 and kind 2 sends 2, the same
        // values drawForKind uses for their surnames.
        static const int personBits[] = {1, 4, 2};
        jobs->getPersonName(personBits[m_kind], gender, 3, length, names, kNamesShown, field);
    } else if (m_kind >= 4 && m_kind <= 6) {
        static const int placeBits[] = {1, 2, 4};
        jobs->getToponym(placeBits[m_kind - 4], names, kNamesShown, field);
    } else if (m_kind >= 8 && m_kind <= 10) {
        static const int gongBits[] = {1, 2, 4};
        jobs->getGongName(gongBits[m_kind - 8], names, kNamesShown);
    }
    return names;
}

void Widget_RandomName::drawIntoField(int surnameKinds, const char *logLabel)
{
    // Cleared first, so a draw that returns nothing leaves the field empty; drawForKind keeps the
    // old text in that case.
    ui->lineEdit->clear();
    QStringList names;
    CJobManager::getInstance()->getRandomSurname(1, surnameKinds, names, 1);
    if (!names.isEmpty())
        ui->lineEdit->setText(names.first());
    qDebug() << logLabel << names;
}

// Fills the field for the kinds whose row in kKinds names a draw button: 1, 2, 4 and 5. The grid
// stays as it is until generate runs again.
void Widget_RandomName::drawForKind()
{
    CJobManager *jobs = CJobManager::getInstance();
    QStringList names;
    switch (m_kind) {
    case 1:
        jobs->getRandomSurname(4, 3, names, 1);
        break;
    case 2:
        jobs->getRandomSurname(2, 3, names, 1);
        break;
    case 4:
        jobs->getToponymSuffix(1, names, 1);
        break;
    case 5:
        jobs->getToponymSuffix(2, names, 1);
        break;
    default:
        break;
    }
    if (!names.isEmpty())
        ui->lineEdit->setText(names.first());
    qDebug() << "All--------" << names;
}
