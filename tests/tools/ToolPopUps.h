#ifndef TOOLPOPUPS_H
#define TOOLPOPUPS_H

// The writing window's pop-ups by name, for the tests of their frames and
// titles. A name may be written with blanks or dashes ("time machine").

#include <QString>

#include "records/DbBookRecords.h"
#include "support/WindowKit.h"
#include "ui/bookshelf/Dialog_CreateBook.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/creation/Dialog_Reboot.h"
#include "ui/creation/Widget_Creation_Plane1.h"
#include "ui/creation/Widget_RecycleBin.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/memo/MemoItemWidget.h"
#include "ui/creation/memo/MemoListWidget.h"
#include "ui/creation/search/Dialog_Search.h"
#include "ui/timemachine/Dialog_TimeMachine.h"

namespace toolstest {

inline QWidget *makePopUp(QString kind, T_Chapter *chapter)
{
    kind.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    if (kind == QLatin1String("power"))
        return new Dialog_Reboot;
    if (kind == QLatin1String("confirmation"))
        return new ZuMessageBox(1, QStringLiteral("提示"), QStringLiteral("确定删除这一章吗？"));
    if (kind == QLatin1String("createbook"))
        return new Dialog_CreateBook;
    if (kind == QLatin1String("timemachine"))
        return new Dialog_TimeMachine(windowKit().toasts, windowKit().editor, chapter);
    if (kind == QLatin1String("recyclebin"))
        return new Widget_RecycleBin(windowKit().toasts, windowKit().placement);
    if (kind == QLatin1String("search"))
        return new Dialog_Search;
    if (kind == QLatin1String("note")) {
        // A note always has its colour; without one its panel is see-through.
        auto *note = new MemoItemWidget(windowKit().toasts, windowKit().editor);
        note->setColor(MemoItemManager::getInstance()->colourAt(0));
        return note;
    }
    if (kind == QLatin1String("notelist"))
        return new MemoListWidget;
    if (kind == QLatin1String("toolpopup"))
        return new Widget_Creation_Plane1;
    return nullptr;
}

} // namespace toolstest

#endif // TOOLPOPUPS_H
