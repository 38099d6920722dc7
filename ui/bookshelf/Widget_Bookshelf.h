#ifndef WIDGET_BOOKSHELF_H
#define WIDGET_BOOKSHELF_H

#include <QWidget>

struct TS_Author_Info;
class CJobManager;
class CPublicManager;
class CQssManager;
class CSystemManager;
class NcFramelessHelper;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QTimer;
class Widget_Bookshelf_Content;
class Widget_Bookshelf_Top;
class Widget_ClientTips;
class Widget_NoviceGuide;

namespace Ui {
class Widget_Bookshelf;
}

struct CWindowKit;

// The main window after sign-in: the author panel and the tabs on the left,
// the top bar and the content pages on the right. Tab clicks ask the
// coordinator to switch pages; the window owns no page itself.
class Widget_Bookshelf : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAuthorRefreshMs = 60000;
    static constexpr int kGuideDelayMs = 500;
    static constexpr int kToastMs = 1000;
    static constexpr int kFrameMargin = 14;
    static constexpr int kLeftColumnWidth = 180;

    explicit Widget_Bookshelf(const CWindowKit &kit, QWidget *parent = nullptr);
    ~Widget_Bookshelf() override;

    void initBookList();
    void changeSkin();
    void initUserInfo(TS_Author_Info &author);
    void loadUserHeadImg(const QString &path);
    void showGradingFrame(int levelId);
    void showTip(const QString &text, int kind, int msec);
    void setTabChecked(int page);
    void clearTabChecked();
    void closeBookPopups();
    void updateFrameState();
    Widget_Bookshelf_Content *getContent() const;
    Widget_Bookshelf_Top *getTop() const;

    // The default head picture of a theme value ("" for an unknown value).
    static QString defaultHeadImage(int theme);

    // Read-only views for the coordinator and the tests.
    Widget_ClientTips *clientTips() const { return m_tips; }
    QString authorName() const;
    QString headImage() const { return m_headImage; }
    // Page of the checked tab (0, 1, 3, 4 or 6), -1 when none is checked.
    int checkedTab() const;
    QAbstractButton *lastTab() const { return m_lastTab; }
    QButtonGroup *tabGroup() const { return m_group; }
    QLabel *levelFrame() const { return m_levelFrame; }
    QTimer *authorTimer() const { return m_authorTimer; }
    Widget_NoviceGuide *guide() const { return m_guide; }
    NcFramelessHelper *frameless() const { return m_frameless; }
    int frameMargin() const;

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    const CWindowKit *m_kit = nullptr;
    void initUI();
    void scaleLeftColumn(double s);
    void initConnects();
    void onTabClicked(QAbstractButton *button);
    void onCompetitionTab();
    void refreshAuthor();
    void startGuide();
    void showProfileDialog();
    void keepNormalGeometry();

    CQssManager *m_qssManager = nullptr;
    CPublicManager *m_publicManager = nullptr;
    CJobManager *m_jobManager = nullptr;
    CSystemManager *m_systemManager = nullptr;
    NcFramelessHelper *m_frameless = nullptr;
    QAbstractButton *m_lastTab = nullptr;
    Widget_ClientTips *m_tips = nullptr;
    QLabel *m_levelFrame = nullptr;
    Widget_NoviceGuide *m_guide = nullptr;
    QTimer *m_authorTimer = nullptr;
    QButtonGroup *m_group = nullptr;
    QString m_headImage;
    bool m_checkingNetwork = false;
    Ui::Widget_Bookshelf *ui = nullptr;
};

#endif // WIDGET_BOOKSHELF_H
