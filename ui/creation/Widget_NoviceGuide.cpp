/*
 * Walks the user through numbered hints: a mouse press reports the next step to CSystemManager,
 * then either hides the guide at a phase end or puts the next hint in its single label.
 */
#include "ui/creation/Widget_NoviceGuide.h"

#include "manager/CSystemManager.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// Steps that close a phase of the guide.
bool endsPhase(int step)
{
    return step == 5 || step == 13 || step >= 18;
}
}

Widget_NoviceGuide::Widget_NoviceGuide(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_NoviceGuide"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("labelGuide"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
}

void Widget_NoviceGuide::showGuide(int step)
{
    m_step = step;
    m_text->setText(step >= 14 ? tr("Move the mouse to the left or top edge to show the bars. Click to go on.")
                               : tr("Your book's volumes and chapters are on the left. Click to go on."));
}

void Widget_NoviceGuide::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    const int next = m_step + 1;
    CSystemManager::getInstance()->setUserGuide(next);
    // A press at step 12 reports 13 and hides; m_step stays 12 until showGuide is called with
    // another step.
    if (endsPhase(next)) {
        hide();
        return;
    }
    showGuide(next);
}
