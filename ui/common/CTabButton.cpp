/*
 * A checkable button that shows a chapter's name shortened to its current width, with a close
 * button seen while the mouse is over it and a thin separator at its right edge. The whole name
 * stays in m_title, and showTitle cuts it anew from there on a resize. The separator depends on
 * both m_line and the checked state, so setLine, resizeEvent and onToggled each combine the two.
 */
#include "ui/common/CTabButton.h"

#include "records/DbBookRecords.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
constexpr int kTitleMargin = 30;
}

CTabButton::CTabButton(QWidget *parent)
    : QPushButton(parent)
{
    m_closeButton = new QPushButton(this);
    m_closeButton->setFixedSize(20, 20);
    m_closeButton->setObjectName(QStringLiteral("TabCloseBtn"));
    m_closeButton->hide();
    connect(m_closeButton, &QPushButton::clicked, this, &CTabButton::sig_close);

    m_lineLabel = new QLabel(this);
    m_lineLabel->setFixedSize(1, 16);
    m_lineLabel->setObjectName(QStringLiteral("TabLine"));
    m_lineLabel->hide();

    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // The button filters its own events, so hover changes reach eventFilter, which shows and hides
    // the close button.
    installEventFilter(this);
    setCheckable(true);
    setObjectName(QStringLiteral("TabButton"));
    setLayoutDirection(Qt::LeftToRight);
    connect(this, &QPushButton::toggled, this, &CTabButton::onToggled);
}

CTabButton::~CTabButton() = default;

void CTabButton::openChapter(T_Chapter *chapter)
{
    // Null clears the stored pointer only; the title and the checked state stay as they were.
    m_chapter = chapter;
    if (!chapter)
        return;
    setChecked(true);
    m_title = chapter->name;
    showTitle();
    show();
}

void CTabButton::setChapter(T_Chapter *chapter)
{
    m_chapter = chapter;
    if (chapter) {
        m_title = chapter->name;
        showTitle();
    }
}

QSize CTabButton::sizeHint() const
{
    // A maximum width still at QWIDGETSIZE_MAX means no limit was set, so the button's own hint
    // stands.
    QSize size = QPushButton::sizeHint();
    if (maximumWidth() < QWIDGETSIZE_MAX)
        size.setWidth(maximumWidth());
    return size;
}

void CTabButton::showTitle()
{
    if (m_title.isEmpty())
        return;
    const QString shown = elidedTitle(m_title);
    setText(shown);
    // A name the tab cannot show whole is read in its tooltip.
    setToolTip(shown == m_title ? QString() : m_title);
}

QString CTabButton::elidedTitle(const QString &text) const
{
    // Measured in the font the tab draws with (the theme's size at the
    // display scale), so a long name ends in an ellipsis, not a cut.
    ensurePolished();
    QStyleOptionButton option;
    option.initFrom(this);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The text ends where the close button's room begins.
    const int closeRoom = qMax(kTitleMargin, m_closeButton->width() + 10);
    // With a width of 200 and a 20 wide close button, closeRoom is 30 and the text ends at 170;
    // contents from 4 to 195 then leave 166.
    const int room = qMin(contents.right() + 1, width() - closeRoom) - contents.left();
    return fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, room));
}

void CTabButton::setLine(bool l)
{
    // A checked tab never shows its separator.
    m_lineLabel->setVisible(l && !isChecked());
    // Remembered even while the tab is checked, so onToggled can bring the separator back.
    m_line = l;
    emit lineChanged();
}

bool CTabButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            m_closeButton->show();
            break;
        case QEvent::HoverLeave:
            m_closeButton->hide();
            break;
        default:
            break;
        }
    }
    return QPushButton::eventFilter(watched, event);
}

void CTabButton::resizeEvent(QResizeEvent *event)
{
    m_closeButton->move(width() - m_closeButton->width() - 10, (height() - m_closeButton->height()) / 2);
    // The room for text follows the width, so the title is cut again from the whole name.
    showTitle();
    m_lineLabel->move(width() - 1, (height() - m_lineLabel->height()) / 2);
    if (!isChecked() && m_line)
        m_lineLabel->show();
    QPushButton::resizeEvent(event);
}

void CTabButton::onToggled(bool checked)
{
    if (checked)
        m_lineLabel->hide();
    else
        m_lineLabel->setVisible(m_line);
}
