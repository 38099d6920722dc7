#ifndef WIDGET_BANNER_H
#define WIDGET_BANNER_H

#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QPropertyAnimation;
class QPushButton;
class QTimer;

namespace Ui {
class Widget_Banner;
}

// The rotating pictures on the left of the sign-in dialog: every few seconds
// the shown picture fades out over the next one; a row of dots marks the shown
// picture and jumps to another; a click opens the picture's link.
class Widget_Banner : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 1000;
    static constexpr int kIntervalMs = 3000;

    explicit Widget_Banner(QWidget *parent = nullptr);
    ~Widget_Banner() override;

    void addImage(const QString &path);
    // Called once the image and link lists are filled.
    void startBanner();

    QStringList &imageList() { return m_images; }
    QStringList &linkList() { return m_links; }
    int currentIndex() const { return m_currentIndex; }
    QList<QPushButton *> dots() const { return m_dots; }
    QTimer *imageTimer() const { return m_imageTimer; }
    QPropertyAnimation *fadeAnimation() const { return m_fade; }

public slots:
    void onImageChangeTimeout();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initButtons();
    void onDotClicked(int index);
    void openLink(const QString &link);

    Ui::Widget_Banner *ui;
    QStringList m_images;
    QStringList m_links;
    QTimer *m_imageTimer = nullptr;
    int m_currentIndex = 0;
    QPixmap m_outgoing;
    QPixmap m_incoming;
    QPropertyAnimation *m_fade = nullptr;
    QButtonGroup *m_dotGroup = nullptr;
    QList<QPushButton *> m_dots;
};

#endif // WIDGET_BANNER_H
