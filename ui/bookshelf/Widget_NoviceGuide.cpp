/*
 * Lays a dimming overlay over a window and leads the user through numbered steps. showGuide is the
 * centre: it records the step, fills and places the bubble and asks for a repaint, in which
 * paintEvent leaves out the area given by hole(). Next in the bubble or a left click on the
 * overlay leads back to showGuide with a later step, until an end step closes the overlay. m_step
 * drives placement and painting, while a click on the overlay goes by the progress held in
 * CSystemManager.
 */
#include "ui/bookshelf/Widget_NoviceGuide.h"

#include "ui_Widget_NoviceGuide.h"

#include "common/DPIAdapter.h"
#include "manager/CSystemManager.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CBookshelfSkin.h"
#include "ui/bookshelf/Widget_GuideTips.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

Widget_NoviceGuide::Widget_NoviceGuide(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_NoviceGuide)
{
    ui->setupUi(this);
    m_systemManager = CSystemManager::getInstance();
    m_qssManager = CQssManager::getInstance();
    m_scale = DPIAdapter::getInstance()->getScale();
    setAttribute(Qt::WA_TranslucentBackground);
    // A child of the overlay, so its position is in overlay coordinates and it is destroyed along
    // with it.
    m_bubble = new Widget_GuideTips(this);
    connect(m_bubble, &Widget_GuideTips::sig_next, this, &Widget_NoviceGuide::onNext);
    connect(m_bubble, &Widget_GuideTips::sig_skip, this, &Widget_NoviceGuide::onSkip);
    // The writing window has no bookshelf rules of its own for the bubble.
    if (!parent || parent->objectName() != QLatin1String("Widget_Bookshelf"))
        CBookshelfSkin::apply(this);
}

Widget_NoviceGuide::~Widget_NoviceGuide()
{
    delete ui;
}

QColor Widget_NoviceGuide::dimColour(int theme)
{
    // Green is tested first, so it gets the darker black whatever its number is. The other odd
    // themes and Geek get grey, and the rest a faint black; alpha 77 of 255 covers about 30
    // percent, 30 about 12 percent.
    if (theme == Style_Green)
        return QColor(0, 0, 0, 77);
    if (theme % 2 == 1 || theme == Style_Geek)
        return QColor(122, 122, 122, 77);
    return QColor(0, 0, 0, 30);
}

int Widget_NoviceGuide::sectionEnd(int step)
{
    // The limits are tested in rising order, so the first match is the end of the step's own
    // section: 7 gives 13, 14 gives 18, and 19 gives -1.
    if (step <= 5)
        return 5;
    if (step <= 13)
        return 13;
    if (step <= 18)
        return 18;
    return -1;
}

void Widget_NoviceGuide::texts(int step, QString *message, QString *button) const
{
    // Both pointers must be valid. The end steps 5 and 13 fall to the default and clear both
    // texts.
    switch (step) {
    case 1: *message = tr("edit user info"); *button = tr("next(1/4)"); break;
    case 2: *message = tr("synchronous storage"); *button = tr("next(2/4)"); break;
    case 3: *message = tr("Theme Settings"); *button = tr("next(3/4)"); break;
    case 4: *message = tr("Books on the right"); *button = tr("Finish guide"); break;
    case 6: *message = tr("Chapter recycle bin"); *button = tr("next(1/7)"); break;
    case 7:
        *message = tr("Right-click on the call out menu list,Double-click to modify the name");
        *button = tr("next(2/7)");
        break;
    case 8: *message = tr("View more features"); *button = tr("next(3/7)"); break;
    case 9: *message = tr("Select focus mode"); *button = tr("next(4/7)"); break;
    case 10: *message = tr("Text editing style"); *button = tr("next(5/7)"); break;
    case 11: *message = tr("Payment reference Settings"); *button = tr("next(6/7)"); break;
    case 12: *message = tr("Shortcut Ctrl + Z"); *button = tr("Finish guide"); break;
    case 14: *message = tr("Mouse over the area of the exhale directory"); *button = tr("next(1/4)"); break;
    case 15: *message = tr("Click the button to lock the directory"); *button = tr("next(2/4)"); break;
    case 16: *message = tr("The mouse slides over the navigation bar"); *button = tr("next(3/4)"); break;
    case 17: *message = tr("Esc exit full screen"); *button = tr("Finish guide"); break;
    default: message->clear(); button->clear(); break;
    }
}

bool Widget_NoviceGuide::bubblePosition(int step, const QSize &overlay, const QSize &bubble, double s,
                                        QPoint *position)
{
    // Design offsets are multiplied by s, while the overlay and bubble sizes are already real
    // pixels and are not. Step 9 in a 1200 x 800 overlay with a 218 x 106 bubble at scale 1 gives
    // (902, 654): its right edge at 1120 stops 8 pixels short of the highlight that starts at
    // 1128.
    const int W = overlay.width();
    const int H = overlay.height();
    const int w = bubble.width();
    const int h = bubble.height();
    auto t = [](double v) { return int(v); };
    switch (step) {
    // Beside the head, pointing at it: below it the bubble's buttons would
    // stand over the author column's first tab.
    case 1: *position = QPoint(t(149 * s), t(67 * s)); break;
    case 2: *position = QPoint(t(210 * s), t(54 * s)); break;
    case 3: *position = QPoint(W - w, t(54 * s)); break;
    case 4: case 12: case 17: *position = QPoint((W - w) / 2, (H - h) / 3); break;
    case 6: *position = QPoint(t(90 * s), t(90 * s)); break;
    case 7: *position = QPoint(t(66 * s), t(152 * s)); break;
    case 8: *position = QPoint(W - w, t(54 * s)); break;
    case 9: *position = QPoint(t(W - w - 80 * s), t(H - h - 40 * s)); break;
    case 10: *position = QPoint(t(W - w - 80 * s), t(H - h - 2 * s)); break;
    case 11: *position = QPoint(t(W - w - 65 * s), t(H - h - 54 * s)); break;
    case 14: *position = QPoint(t(40 * s), t(120 * s)); break;
    case 15: *position = QPoint(t(54 * s), t(H - 130 * s)); break;
    case 16: *position = QPoint((W - w) / 2, t(30 * s)); break;
    // The output is left untouched here, so callers must check the result before using it.
    default: return false;
    }
    return true;
}

QRectF Widget_NoviceGuide::highlight(int step, const QSize &overlay, double s)
{
    const double W = overlay.width();
    const double H = overlay.height();
    // Areas at the right or bottom are measured from W and H so that they follow the window's
    // edges. Steps 4, 12, 14, 16 and 17 have no area and get a null rectangle.
    switch (step) {
    case 1: return QRectF(35 * s, 65 * s, 110 * s, 110 * s);
    case 2: return QRectF(200 * s, 0, 90 * s, 48 * s);
    case 3: return QRectF(W - 206 * s, 0, 48 * s, 48 * s);
    case 6: return QRectF(100 * s, 44 * s, 48 * s, 48 * s);
    case 7: return QRectF(0, 104 * s, 200 * s, 48 * s);
    case 8: return QRectF(W - 214 * s, 0, 48 * s, 48 * s);
    case 9: return QRectF(W - 72 * s, H - 134 * s, 48 * s, 48 * s);
    case 10: return QRectF(W - 72 * s, H - 90 * s, 48 * s, 48 * s);
    case 11: return QRectF(W - 144 * s, H - 48 * s, 114 * s, 48 * s);
    case 15: return QRectF(0, H - 112 * s, 48 * s, 48 * s);
    default: return QRectF();
    }
}

bool Widget_NoviceGuide::dimsAnything(int step)
{
    return step >= 1 && step <= 17 && step != 5 && step != 13;
}

void Widget_NoviceGuide::showGuide(int step)
{
    // Read anew at each step, so a theme changed in between shows from the next step on.
    m_colour = dimColour(m_qssManager->currentStyle());
    if (!m_bubble)
        return;
    // Stored before the end check, so an end step is recorded as well: Next at step 4 arrives here
    // as 5, is stored and closes the overlay.
    m_systemManager->setUserGuide(step);
    m_step = step;
    if (step == 5 || step == 13 || step == 18) {
        close();
        return;
    }
    QString message;
    QString button;
    if (step >= 1 && step <= 17) {
        texts(step, &message, &button);
        placeBubble();
    }
    m_bubble->setGuide(step, message, button);
    // The step's bubble may have another height: placed again with it.
    placeBubble();
    m_bubble->raise();
    // The hole and the colour may have changed with the step, and moving the bubble alone would
    // not repaint the whole overlay.
    update();
}

void Widget_NoviceGuide::placeBubble()
{
    QPoint position;
    // Called from resizeEvent too, possibly before any step is shown; the range check then leaves
    // the bubble where it is.
    if (m_bubble && m_step >= 1 && m_step <= 17
        && bubblePosition(m_step, size(), m_bubble->size(), m_scale, &position))
        m_bubble->move(position);
}

QRectF Widget_NoviceGuide::hole() const
{
    if (!dimsAnything(m_step))
        return QRectF();
    const QRectF design = highlight(m_step, size(), m_scale);
    // The finder can only refine a step that has a design area. A step without one returns here,
    // so the whole window stays dimmed even when a finder is set.
    if (design.isEmpty() || !m_targets)
        return design;
    const QRect target = m_targets(m_step);
    return target.isEmpty() ? design : QRectF(target);
}

void Widget_NoviceGuide::resizeEvent(QResizeEvent *event)
{
    // The window changed size under the guide (full screen comes after the
    // guide is shown): the bubble follows, the dimming is painted anew.
    QWidget::resizeEvent(event);
    placeBubble();
    update();
}

void Widget_NoviceGuide::onNext(int next)
{
    m_systemManager->setUserGuide(next);
    showGuide(next);
}

void Widget_NoviceGuide::onSkip(int cur)
{
    // Skip records the end of the section rather than the current step: skipping at 7 stores 13. A
    // step beyond the last section stores nothing, but the overlay closes all the same.
    const int end = sectionEnd(cur);
    if (end > 0)
        m_systemManager->setUserGuide(end);
    close();
}

void Widget_NoviceGuide::mousePressEvent(QMouseEvent *event)
{
    // Accepted for every button, so that the press does not travel on to the parent widget.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const int current = m_systemManager->userGuide;
    // At an end value a click does nothing; going on from 13 would otherwise run into step 14 of
    // the next section.
    if (current == 5 || current == 13 || current == 18)
        return;
    m_systemManager->setUserGuide(current);
    showGuide(current + 1);
}

void Widget_NoviceGuide::paintEvent(QPaintEvent *)
{
    // Covers the end steps and the time before the first showGuide, when m_step is still 0.
    if (!dimsAnything(m_step))
        return;
    QPainter painter(this);
    QPainterPath dimmed;
    dimmed.addRect(QRectF(rect()));
    const QRectF spot = hole();
    if (!spot.isEmpty()) {
        QPainterPath cut;
        cut.addRect(spot);
        // The spot is cut out of the path before filling, so no colour falls on it and the window
        // below shows through unchanged.
        dimmed = dimmed.subtracted(cut);
    }
    painter.fillPath(dimmed, QBrush(m_colour));
}
