#ifndef WIDGET_CREATION_PLANE1_H
#define WIDGET_CREATION_PLANE1_H

#include "ui/creation/Widget_AutoClose.h"

class QListView;

// The tool panel opened from the top bar's setup button.
class Widget_Creation_Plane1 : public Widget_AutoClose
{
    Q_OBJECT
public:
    explicit Widget_Creation_Plane1(QWidget *parent = nullptr);

    QListView *listView() const { return m_list; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QListView *m_list = nullptr;
};

#endif // WIDGET_CREATION_PLANE1_H
