#ifndef CUINAVIGATION_H
#define CUINAVIGATION_H

#include <QPointer>
#include <QString>

#include "ui/common/CUiKinds.h"

struct T_Book;
class QWidget;
class Widget_SpellingBee_RoomMemberList;

// Which main window and bookshelf page is shown, and the switches between
// them; a window gets the coordinator's from the one that makes it.
class CUiNavigation
{
public:
    virtual ~CUiNavigation() = default;

    // A CUiKinds::Page and a CUiKinds::WindowMode.
    virtual int page() const = 0;
    virtual int windowMode() const = 0;
    bool isBookshelfMode() const { return windowMode() == CUiKinds::BookshelfMode; }
    virtual void switchPage(int page) = 0;
    virtual void showCreation(T_Book *book) = 0;
    virtual void showBookshelf() = 0;
    virtual void showBookShelfPage() = 0;
    virtual void logOut() = 0;
    // The room id a second start handed over, if any.
    virtual bool hasLaunchParam() const = 0;
    virtual QString launchParam() const = 0;
    virtual QPointer<Widget_SpellingBee_RoomMemberList> roomMemberList() = 0;
    // The settings page while it is open (it owns the WeChat binding window).
    virtual void setSettingWidget(QWidget *widget) = 0;
    // Stores the author's theme and dresses every window in it.
    virtual void applySkin(int style) = 0;
};

#endif // CUINAVIGATION_H
