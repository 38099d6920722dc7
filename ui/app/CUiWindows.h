#ifndef CUIWINDOWS_H
#define CUIWINDOWS_H

#include <QPointer>
#include <QRect>
#include <QString>

#include "ui/common/CUiNavigation.h"

struct T_Book;
class QWidget;
class CInkfarnDb;
class CPublicManager;
class CQssManager;
class CSystemManager;
class CUiManager;
class Dialog_LoginMain;
class Widget_Bookshelf;
class Widget_Creation;
class Widget_SpellingBee_RoomMemberList;

// The coordinator's windows and pages: owns the bookshelf, the writing
// window and the sign-in dialog, switches between them and between the
// bookshelf's pages, and takes the launch parameter of a second start.
class CUiWindows : public CUiNavigation
{
public:
    explicit CUiWindows(CUiManager &ui);

    bool initMain();
    void showCreation(T_Book *book) override;
    void showBookshelf() override;
    // The writing window's scroll bar forgets its state (another sheet, or
    // the window goes out of sight).
    void cleanCreationScroll();
    void showBookShelfPage() override;
    void switchPage(int page) override;
    void logOut() override;
    // The service ended the session: the sign-in dialog says why.
    void showSignInReason(const QString &reason);
    QPointer<QWidget> currentWindow() const;
    QRect currentWindowRect() const;
    int currentWindowHeight() const;
    void applySkin(int style) override;
    bool showBindPhone();
    void openLevelUpgradeDlg(bool up, int ownLevelId, int levelId);
    void writingGame();
    QPointer<Widget_SpellingBee_RoomMemberList> roomMemberList() override;
    void setSettingWidget(QWidget *widget) override;

    Widget_Bookshelf *bookshelf() const;
    Widget_Creation *creation() const;
    // The writing window lets go of its book and goes. When the author was
    // using it, a dialog running over it is ended first and the window is
    // deleted once that dialog's caller has returned.
    void retireCreation(bool wasInUse);
    Dialog_LoginMain *loginDialog() const;
    QWidget *settingWidget() const;

    int page() const override { return m_page; }
    int windowMode() const override { return m_windowMode; }
    bool hasLaunchParam() const override { return m_paramFlag; }
    QString launchParam() const override { return m_paramValue; }

    bool parseParams(const QString &params);

private:
    static bool isValidRoomId(const QString &value);
    static int styleForTheme(int checkedTheme);
    void refreshGameWindows();
    void clearLaunchParam();

    CUiManager &m_ui;
    int m_page = 0;
    int m_windowMode;
    bool m_paramFlag = false;
    QString m_paramValue;
    CPublicManager *m_publicManager = nullptr;
    CInkfarnDb *m_db = nullptr;
    CQssManager *m_qssManager = nullptr;
    CSystemManager *m_systemManager = nullptr;
    QPointer<Dialog_LoginMain> m_loginDialog;
    QPointer<Widget_Bookshelf> m_bookshelf;
    QPointer<Widget_Creation> m_creation;
    QPointer<QWidget> m_settingWidget;
    QPointer<Widget_SpellingBee_RoomMemberList> m_roomMemberList;
};

#endif // CUIWINDOWS_H
