#ifndef CREATETION_TEXTEDIT_VSCROLL_H
#define CREATETION_TEXTEDIT_VSCROLL_H

#include <QScrollBar>

class CQssManager;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The editor's vertical scroll bar: invisible while the author writes, fades
// in when the mouse enters it or the wheel turns, fades out two seconds of
// the program's clock after it was left alone. The writing tick drives the
// fade-out; a theme change hides and recolours it.
class Createtion_TextEdit_VScroll : public QScrollBar
{
    Q_OBJECT
public:
    explicit Createtion_TextEdit_VScroll(QWidget *parent = nullptr);
    ~Createtion_TextEdit_VScroll() override;

    static QString handleColor(int style);
    bool isShown() const { return m_shown; }
    bool isHovered() const { return m_hover; }
    qint64 lastActivity() const { return m_lastActivity; }
    QGraphicsOpacityEffect *opacityEffect() const { return m_effect; }
    QPropertyAnimation *animation() const { return m_animation; }

public slots:
    void onTimer();
    void clean();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void initEffect();
    void fadeIn();
    void fade(double from, double to);

    CQssManager *m_qss = nullptr;
    bool m_hover = false;
    qint64 m_lastActivity = 0;
    bool m_shown = false;
    QPropertyAnimation *m_animation = nullptr;
    QGraphicsOpacityEffect *m_effect = nullptr;
};

#endif // CREATETION_TEXTEDIT_VSCROLL_H
