#include "ui/common/CTabButton.h"

#include "records/DbBookRecords.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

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
    installEventFilter(this);
    setCheckable(true);
    setObjectName(QStringLiteral("TabButton"));
    setLayoutDirection(Qt::LeftToRight);
    connect(this, &QPushButton::toggled, this, &CTabButton::onToggled);
}

CTabButton::~CTabButton() = default;

void CTabButton::openChapter(T_Chapter *chapter)
{
    m_chapter = chapter;
    if (!chapter)
        return;
    setChecked(true);
    setText(elidedTitle(chapter->name));
    show();
}

void CTabButton::setChapter(T_Chapter *chapter)
{
    m_chapter = chapter;
    if (chapter)
        setText(elidedTitle(chapter->name));
}

QString CTabButton::elidedTitle(const QString &text) const
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width() - kTitleMargin);
}

void CTabButton::setLine(bool l)
{
    // A checked tab never shows its separator.
    m_lineLabel->setVisible(l && !isChecked());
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
