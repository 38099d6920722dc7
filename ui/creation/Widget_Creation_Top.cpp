#include "ui/creation/Widget_Creation_Top.h"

#include "ui/common/CTabButton.h"

#include <QButtonGroup>
#include <QHBoxLayout>

Widget_Creation_Top::Widget_Creation_Top(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Creation_Top"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < kMaxTabs; ++i) {
        auto *tab = new CTabButton(this);
        tab->hide();
        group->addButton(tab);
        layout->addWidget(tab);
        m_tabs.append(tab);
    }
    layout->addStretch(1);
}

CTabButton *Widget_Creation_Top::tabOf(const T_Chapter *chapter) const
{
    if (!chapter)
        return nullptr;
    for (CTabButton *tab : m_tabs) {
        if (tab->chapter() == chapter)
            return tab;
    }
    return nullptr;
}

void Widget_Creation_Top::setCurrentChapter(T_Chapter *chapter)
{
    if (CTabButton *tab = tabOf(chapter))
        tab->setChecked(true);
    else
        openChapterTab(chapter);
}

bool Widget_Creation_Top::openChapterTab(T_Chapter *chapter)
{
    if (!chapter)
        return false;
    if (CTabButton *tab = tabOf(chapter)) {
        tab->setChecked(true);
        return true;
    }
    for (CTabButton *tab : m_tabs) {
        if (!tab->chapter()) {
            tab->openChapter(chapter);
            return true;
        }
    }
    return false;
}
