#ifndef CICONBUTTON_H
#define CICONBUTTON_H

#include <QPushButton>

class QLabel;

// A button of the bookshelf's left bar: a separate icon child (drawn by the
// style sheets through its object name) and a red count badge.
class CIconButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int kBadgeBaseX = 128;
    static constexpr int kIconX = 32;
    static constexpr int kMaxCount = 99;

    explicit CIconButton(QWidget *parent = nullptr);

    void setIconObjectName(const QString &name);
    void setCount(bool visible, int count);
    // Where the icon stands from the left edge (unscaled pixels).
    void setIconX(int x) { m_iconX = x; }

    QPushButton *iconButton() const { return m_icon; }
    QLabel *badge() const { return m_badge; }
    double scale() const { return m_scale; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_icon = nullptr;
    QLabel *m_badge = nullptr;
    int m_badgeBaseX = kBadgeBaseX;
    int m_iconX = kIconX;
    double m_scale = 1.0;
};

#endif // CICONBUTTON_H
