#ifndef WIDGET_BOOKSHELF_TOP_H
#define WIDGET_BOOKSHELF_TOP_H

#include <QLabel>
#include <QWidget>
class QTimer;

// The top bar of the bookshelf with its synchronisation indicator.
class Widget_Bookshelf_Top : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Bookshelf_Top(QWidget *parent = nullptr);

    void beginSynData();
    void endSynData(bool success);
    void clearChecked();

    QWidget *synIndicator() const { return m_indicator; }
    bool isSynIndicatorShown() const;
    QTimer *synAnimationTimer() const { return m_animation; }
    QList<QWidget *> idleWidgets() const { return {m_idleLeft, m_idleRight}; }
    bool lastSynSucceeded() const { return m_lastSuccess; }

private:
    QWidget *m_idleLeft = nullptr;
    QWidget *m_idleRight = nullptr;
    QLabel *m_indicator = nullptr;
    QTimer *m_animation = nullptr;
    bool m_lastSuccess = false;
};

#endif // WIDGET_BOOKSHELF_TOP_H
