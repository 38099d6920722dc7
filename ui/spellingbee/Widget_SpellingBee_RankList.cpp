/*
 * Shows the ranking through a model and a delegate on a list view, with a fixed set of badge
 * labels laid beside the rows. The constructor reads the display scale before initUi, because the
 * badges are placed with it. Each setRankInfo call then refreshes the two texts, the model and the
 * visible badges together. A new style runs applySkin again, and the shrink button only asks
 * CSpellingBeePanels for the compact mode.
 */
#include "ui/spellingbee/Widget_SpellingBee_RankList.h"
#include "ui_Widget_SpellingBee_RankList.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CWindowPlacement.h"
#include "ui/spellingbee/CSpellingBeePanels.h"
#include "ui/spellingbee/CSpellingBeeRankListDelegate.h"
#include "ui/spellingbee/CSpellingBeeRankListModel.h"
#include "ui/spellingbee/CSpellingBeeRankSkin.h"
#include "ui/common/CWindowShadow.h"

#include <QLabel>

namespace {
const int kBadgeWidth = 37;
const int kBadgeHeight = 19;
} // namespace

Widget_SpellingBee_RankList::Widget_SpellingBee_RankList(CWindowPlacement &placement, QWidget *parent)
    : QWidget(parent)
    , m_placement(placement)
    , ui(new Ui::Widget_SpellingBee_RankList)
{
    ui->setupUi(this);
    m_scale = DPIAdapter::getInstance()->getScale();
    initUi();
}

Widget_SpellingBee_RankList::~Widget_SpellingBee_RankList()
{
    if (m_model)
        m_model->clear();
    // The view lets go of the model before the model is deleted, and ui goes last because the view
    // is reached through it. Deleting the model and delegate by hand does not clash with their
    // parents, since a QObject leaves its parent when it dies.
    ui->listView_spellingbee_list->setModel(nullptr);
    delete m_model;
    delete m_delegate;
    delete ui;
}

QRect Widget_SpellingBee_RankList::badgeGeometry(int k, double s)
{
    // Each step is the row height, so every badge stays level with its row.
    double y = int(118 * s);
    // The sum is cut to a whole pixel after every row, not once at the end. At scale 1.25 badge 1
    // is at 147, badge 2 at int(147 + 72.5) = 219 and badge 3 at 291, where a single
    // multiplication would give 292.
    for (int i = 1; i < k; ++i)
        y = int(y + 58 * s);
    return QRect(int(10 * s), int(y), int(kBadgeWidth * s), int(kBadgeHeight * s));
}

void Widget_SpellingBee_RankList::initUi()
{
    CWindowShadow::frame(this, ui->widget_spellingbee_ranklist_bg);
    if (!m_model)
        m_model = new CSpellingBeeRankListModel(this);
    if (!m_delegate)
        m_delegate = new CSpellingBeeRankListDelegate(ui->listView_spellingbee_list);
    ui->listView_spellingbee_list->setItemDelegate(m_delegate);
    ui->listView_spellingbee_list->setModel(m_model);
    ui->listView_spellingbee_list->setFocusPolicy(Qt::NoFocus);
    ui->btn_spellingbee_tosmall->setFocusPolicy(Qt::NoFocus);
    for (int k = 1; k <= kBadges; ++k) {
        auto *badge = new QLabel(this);
        badge->setObjectName(QStringLiteral("spellingbee_ranklist_icon%1").arg(k));
        badge->setGeometry(badgeGeometry(k, m_scale));
        // Shown at its picture's size at every scale; its place follows the scale.
        badge->setFixedSize(kBadgeWidth, kBadgeHeight);
        badge->hide();
        m_badges.append(badge);
    }
    // Runs after the loop, so the badges already exist and carry their object names at the first
    // skin pass.
    applySkin();
    connect(CQssManager::getInstance(), &CQssManager::sig_StyleApplied, this,
            &Widget_SpellingBee_RankList::applySkin);
}

void Widget_SpellingBee_RankList::applySkin()
{
    CSpellingBeeRankSkin::apply(this);
    // The rows are painted on the viewport, so that is the widget to repaint.
    ui->listView_spellingbee_list->viewport()->update();
}

void Widget_SpellingBee_RankList::setRankInfo(const QString &passTime, int overWord, const QJsonArray &rankList)
{
    ui->lb_spellingbee_4->setText(passTime);
    ui->lb_spellingbee_2->setText(QStringLiteral("%1 %2").arg(overWord).arg(tr("word")));
    if (m_model)
        m_model->setRankList(rankList);
    // Badge k needs at least k entries: three entries show badges 1 to 3 and hide 4 to 8, and an
    // empty list hides them all.
    for (int k = 1; k <= m_badges.size(); ++k)
        m_badges.at(k - 1)->setVisible(rankList.size() >= k);
}

void Widget_SpellingBee_RankList::clearList()
{
    if (m_model)
        m_model->clear();
}

QPoint Widget_SpellingBee_RankList::listPos() const
{
    const QPoint inParent = ui->listView_spellingbee_list->pos();
    QPointer<QWidget> window = m_placement.currentWindow();
    // mapTo needs an ancestor of this widget, or the widget itself. With no current window, or
    // with an unrelated one, the position inside the parent is returned instead.
    if (!window || (window != this && !window->isAncestorOf(this)))
        return inParent;
    return mapTo(window, inParent);
}

void Widget_SpellingBee_RankList::on_btn_spellingbee_tosmall_clicked()
{
    CSpellingBeePanels::requestPanelMode(CSpellingBeePanels::ModeCompact);
}

QLabel *Widget_SpellingBee_RankList::badge(int k) const
{
    return (k >= 1 && k <= m_badges.size()) ? m_badges.at(k - 1) : nullptr;
}

QListView *Widget_SpellingBee_RankList::listView() const
{
    return ui->listView_spellingbee_list;
}

QPushButton *Widget_SpellingBee_RankList::shrinkButton() const
{
    return ui->btn_spellingbee_tosmall;
}

QString Widget_SpellingBee_RankList::targetText() const
{
    return ui->lb_spellingbee_2->text();
}

QString Widget_SpellingBee_RankList::timeText() const
{
    return ui->lb_spellingbee_4->text();
}
