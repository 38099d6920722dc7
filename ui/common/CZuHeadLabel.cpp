/*
 * Shows a picture, either as a style-sheet image set from a path or as the label's own pixmap, and
 * lets a click choose a new file. Hovering reveals a button over the label; its click runs
 * onDealModific(), which asks for a file and emits sigPath(). The shown picture is not changed by
 * that, so a receiver of the signal has to apply it.
 */
#include "ui/common/CZuHeadLabel.h"

#include "ui/common/CModalRunner.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardPaths>

CZuHeadLabel::CZuHeadLabel(QWidget *parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_Hover);
    m_editButton = new QPushButton(this);
    m_editButton->setCursor(Qt::PointingHandCursor);
    m_editButton->hide();
    connect(m_editButton, &QPushButton::clicked, this, &CZuHeadLabel::onDealModific);
}

CZuHeadLabel::~CZuHeadLabel() = default;

void CZuHeadLabel::setHeadImage(const QString &path)
{
    setStyleSheet(QStringLiteral("border-image: url(%1);").arg(path));
}

bool CZuHeadLabel::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        m_editButton->show();
        break;
    case QEvent::HoverLeave:
        m_editButton->hide();
        break;
    default:
        break;
    }
    return QLabel::event(e);
}

void CZuHeadLabel::resizeEvent(QResizeEvent *e)
{
    // The button covers the whole label, so a click anywhere on it opens the file choice.
    m_editButton->setFixedSize(size());
    m_editButton->move(0, 0);
    QLabel::resizeEvent(e);
}

void CZuHeadLabel::paintEvent(QPaintEvent *e)
{
    const QPixmap *own = pixmap();
    // Without a pixmap of its own QLabel does the painting, style-sheet image included.
    if (!own || own->isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is split between both sides: width 100 and border 10 give a picture 90 wide at
    // offset 5.
    const QPixmap scaled = own->scaled(width() - border, height() - border, Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
    if (paintMode == 0) {
        if (border != 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(131, 131, 131, 25));
            painter.drawEllipse(rect());
        }
        QPainterPath circle;
        circle.addEllipse(border / 2, border / 2, scaled.width(), scaled.height());
        painter.setClipPath(circle);
        painter.drawPixmap(border / 2, border / 2, scaled);
        painter.setClipping(false);
    } else if (paintMode == 1) {
        painter.drawPixmap(0, 0, scaled);
    }
}

void CZuHeadLabel::onDealModific()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString path = CModalRunner::getOpenFileName(this, tr("Select one picture"), desktop,
                                                       tr("Files (%1)").arg(fileFilter));
    // The pointer may be elsewhere after the dialog, so the button does not wait for a HoverLeave.
    m_editButton->hide();
    if (!path.isEmpty())
        emit sigPath(path);
}
