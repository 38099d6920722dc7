#ifndef WIDGET_BOOKSHELF_TOP_H
#define WIDGET_BOOKSHELF_TOP_H

#include <QWidget>

#include <functional>

class CPublicManager;
class CQssManager;
class QButtonGroup;
class QLabel;
class QMovie;
class QTimer;

namespace Ui {
class Widget_Bookshelf_Top;
}

struct CWindowKit;

// The bar across the top of the bookshelf window: manual synchronisation with
// its running indicator, the top-bar pages and the window buttons.
class Widget_Bookshelf_Top : public QWidget
{
    Q_OBJECT
public:
    // The indicator stays up at least this long so that a quick
    // synchronisation is still seen.
    static constexpr qint64 kMinimumIndicatorMs = 2000;
    static constexpr int kSyncTickMs = 500;

    explicit Widget_Bookshelf_Top(QWidget *parent = nullptr);
    // The coordinator's parts, handed over by the window that holds this one.
    void setWindowKit(const CWindowKit &kit) { m_kit = &kit; }
    ~Widget_Bookshelf_Top() override;

    void beginSynData();
    void endSynData(bool success);
    // While a notice that names its own cause shows (a conflict copy the run
    // kept), the run's end is told after it, not over it.
    using NoticeShowing = std::function<bool()>;
    void holdEndToastWhile(NoticeShowing showing);
    void clearChecked();
    void changeSkin();
    void setSyncMovie();
    void updateMaxButton();

    // The sync picture of a theme value ("" for an unknown value).
    static QString syncMovieFile(int theme);
    static int syncTextCounter();

    QWidget *synIndicator() const;
    bool isSynIndicatorShown() const;
    QTimer *synAnimationTimer() const { return m_syncTimer; }
    QList<QWidget *> idleWidgets() const;
    bool lastSynSucceeded() const { return m_lastSuccess; }
    QMovie *syncMovie() const { return m_movie; }
    QButtonGroup *buttonGroup() const { return m_group; }

private:
    const CWindowKit *m_kit = nullptr;
    void scaleIconButtons();
    void initConnects();
    void onSyncTick();
    void finishSynData(bool success);
    void tellSynEndAfterNotice(bool success);
    void tellSynEnd(bool success);

    CPublicManager *m_publicManager = nullptr;
    CQssManager *m_qssManager = nullptr;
    QMovie *m_movie = nullptr;
    QTimer *m_syncTimer = nullptr;
    QButtonGroup *m_group = nullptr;
    double m_scale = 1.0;
    bool m_lastSuccess = false;
    NoticeShowing m_noticeShowing;
    Ui::Widget_Bookshelf_Top *ui = nullptr;
};

#endif // WIDGET_BOOKSHELF_TOP_H
