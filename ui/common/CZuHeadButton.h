#ifndef CZUHEADBUTTON_H
#define CZUHEADBUTTON_H

#include <QPixmap>
#include <QPushButton>

// The circular head-image button of the bookshelf's left bar; while hovered
// it shows a dark shade with the caption "Edit".
class CZuHeadButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CZuHeadButton(QWidget *parent = nullptr);
    ~CZuHeadButton() override;

    void setHeadImage(const QString &path);
    void setHeadSize(int diameter);
    int headSize() const { return m_headSize; }
    QPixmap headPixmap() const { return m_headPixmap; }
    bool isHovered() const { return m_hover; }

    // Display scale factor; the owner sets it before setting the size.
    double scale = 1.0;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QPixmap m_headPixmap;
    int m_headSize = 100;
    bool m_hover = false;
};

#endif // CZUHEADBUTTON_H
