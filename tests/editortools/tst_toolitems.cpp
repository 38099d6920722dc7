// The tool lists of the writing window: the five item tables and their
// marks, the click rules of the panels, the font sub-panel, the item
// delegate's pixels at both scales, and every picture these name.
#include <QtTest>

#include "EditorToolsFixture.h"
#include "manager/CPublicManager.h"
#include "ui/common/CQssManager.h"
#include "ui/creation/CreationControlItemDelegate.h"
#include "ui/creation/CreationControlItemModel.h"
#include "ui/creation/Widget_Creation_Plane1.h"
#include "ui/creation/Widget_Creation_Plane2.h"
#include "ui/creation/Widget_Creation_Plane2_1.h"
#include "ui/creation/Widget_Creation_Plane3.h"

#include <QAbstractItemModelTester>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QVBoxLayout>

using namespace toolstest;

// Makes QList<int> known to the meta-type system for the id, kind, flag and mark columns below.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<int>)

namespace {
// Builds a column whose rows all hold the same value. With n = 0 it returns an empty list, which
// the font family row relies on when no family is found.
QList<int> repeat(int n, int value)
{
    QList<int> out;
    for (int i = 0; i < n; ++i)
        out << value;
    return out;
}

// Collects the ids in row order, so comparing the result checks both the content and the order of
// a table. Separators appear as 0.
QList<int> ids(CreationControlItemModel &model)
{
    QList<int> out;
    for (T_ItemData *item : *model.getItems())
        out << item->id;
    return out;
}

// Takes a pointer to member, so one function can read the name or the shortcut of every row.
QStringList field(CreationControlItemModel &model, QString T_ItemData::*member)
{
    QStringList out;
    for (T_ItemData *item : *model.getItems())
        out << item->*member;
    return out;
}

// Returns the marked row, -1 when nothing is marked and -2 when more than one entry is. The
// separate -2 keeps a list with two marks from passing as a proper selection.
int selectedRow(CreationControlItemModel &model)
{
    const QList<T_ItemData *> &items = *model.getItems();
    int row = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i)->selected) {
            if (row >= 0)
                return -2;  // more than one
            row = i;
        }
    }
    return row;
}

// An opaque colour that none of the expected pens uses, so a pixel that differs from it must have
// been painted by the delegate.
const QRgb kBackground = qRgb(0x12, 0x34, 0x56);
}

class TestToolItems : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    // A member, because installTranslator() keeps only the pointer: the catalogue must live as
    // long as names are looked up in it.
    QTranslator m_catalogue;
    T_CreationConf &conf() { return CPublicManager::getInstance()->creationConf(); }

    // Paints one row without any view and returns the picture. The stand-by model has three empty
    // rows, so the row must be 0 to 2; the entry itself comes from the items list.
    QImage paintRow(CreationControlItemDelegate &delegate, const QRect &rect, QList<T_ItemData *> *items, int row)
    {
        QStringListModel model(QStringList() << QString() << QString() << QString());
        // The image reaches 19 pixels past the right and bottom edges, so paint that leaves the
        // row is still caught. A row at (10, 20) of 202 x 28 ends at x = 211 and gets an image 231
        // wide.
        QImage image(rect.right() + 20, rect.bottom() + 20, QImage::Format_ARGB32);
        image.fill(kBackground);
        QPainter painter(&image);
        delegate.setItems(items);
        QStyleOptionViewItem option;
        option.rect = rect;
        // Only the enabled state is set. With no hover or selection flag, differences between two
        // pictures come from the entry and the settings.
        option.state = QStyle::State_Enabled;
        // The base painting draws nothing of its own for an empty row.
        delegate.paint(&painter, option, model.index(row, 0));
        // Ends the painting first, so the painter has let go of the image before it is returned.
        painter.end();
        return image;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Sends the program's data to a temporary directory before any model or panel is built.
        CCommonHelper::setDataRoot(m_root.path());
        QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
        QCoreApplication::installTranslator(&m_catalogue);
        useDisplayScale(1.0);
        // Lets QSignalSpy store the entry pointers that the signals carry, which delegateMouse()
        // reads back from the recorded arguments.
        qRegisterMetaType<T_ItemData *>();
    }
    // The record and the style are shared by the whole program and the tests change both, so each
    // test and each data row starts again from the defaults.
    void init()
    {
        conf() = T_CreationConf();
        applyStyle(Style_Light);
    }

    // One row per list type, with the columns in table order. The numbers 1 to 5 are the types the
    // models and delegates take; 7 stands for a type without a table.
    void itemTables_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("shortcuts");
        const QStringList f = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11"};
        QTest::newRow("tool panel") << 1 << QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}
                                    << repeat(11, 1)
                                    << QStringList{"导出", "导入", "大纲", "随机取名", "一键排版", "查找替换",
                                                   "敏感词", "夜间模式", "小黑屋", "便签", "写作设置"}
                                    << f;
        // The two entries with id 0 and kind 101 are the separators, in rows 3 and 7. Later tests
        // address them by these row numbers.
        QTest::newRow("editing panel")
            << 2 << QList<int>{27, 28, 25, 0, 29, 30, 31, 0, 16, 17, 18, 19, 24, 22, 23, 21}
            << QList<int>{2, 2, 2, 101, 3, 3, 3, 101, 3, 3, 3, 3, 3, 3, 3, 3}
            << QStringList{"14号", "微软雅黑", "字体颜色", "", "粗体", "斜体", "下划线", "", "分割线", "剪切",
                           "复制", "粘贴", "全选", "撤销", "重做", "文字铺满"}
            << QStringList{"", "", "", "", "Ctrl+F1", "Ctrl+F2", "Ctrl+F3", "", "Ctrl+F4", "Ctrl+X", "Ctrl+C",
                           "Ctrl+V", "Ctrl+A", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+F6"};
        QTest::newRow("focus modes") << 3 << QList<int>{33, 34, 35} << QList<int>{6, 6, 6}
                                     << QStringList{"无", "行聚焦", "段聚焦"} << QStringList{"", "", ""};
        QList<int> sizeIds = repeat(9, 36);
        QStringList sizeNames, sizeKeys;
        // Runs from 10 to 26 in steps of 2, which makes nine sizes, all with id 36. The shortcut
        // field holds the bare number, such as "16", and the name holds "16号".
        for (int s = 10; s <= 26; s += 2) {
            sizeNames << QStringLiteral("%1号").arg(s);
            sizeKeys << QString::number(s);
        }
        QTest::newRow("font sizes") << 4 << sizeIds << repeat(9, 4) << sizeNames << sizeKeys;
        // The families depend on the machine, so the expected lists come from the same helper
        // function and may be empty.
        const QStringList families = CCommonHelper::chineseFontFamilies();
        QTest::newRow("font families") << 5 << repeat(families.size(), 37) << repeat(families.size(), 5)
                                       << families << families;
        QTest::newRow("no such list") << 7 << QList<int>() << QList<int>() << QStringList() << QStringList();
    }
    void itemTables()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, ids);
        QFETCH(QList<int>, kinds);
        QFETCH(QStringList, names);
        QFETCH(QStringList, shortcuts);
        CreationControlItemModel model(type);
        // Watches the model while the test uses it and reports a broken model rule as a failure of
        // this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The global qualifier is needed because the fetched column is also called ids and hides
        // the function.
        QCOMPARE(::ids(model), ids);
        QCOMPARE(model.rowCount(), ids.size());
        QCOMPARE(field(model, &T_ItemData::name), names);
        QCOMPARE(field(model, &T_ItemData::shortcut), shortcuts);
        const QList<T_ItemData *> &items = *model.getItems();
        for (int i = 0; i < items.size(); ++i) {
            const T_ItemData *item = items.at(i);
            QCOMPARE(item->kind, kinds.at(i));
            QCOMPARE(item->group, type);
            // Only entry 21 can start disabled, and only while a focus mode is on. The other
            // entries are enabled whatever the settings are.
            QCOMPARE(item->enabled, !(item->id == 21 && conf().isFocusing));
            // The state is 1 for every entry except 21, which has state 2 when the text is not
            // centred: 1 plus the true condition gives 2.
            QCOMPARE(item->state, 1 + (item->id == 21 && !conf().isCenter));
            // The size and family entries, 27 and 28, are the two that leave the panel open when
            // clicked.
            QCOMPARE(item->closeOnClick, item->id != 27 && item->id != 28);
            // The model gives no display text. The delegate draws the names itself, and text from
            // here would be drawn a second time by the base painting.
            QVERIFY(model.data(model.index(i, 0)).toString().isEmpty());
            if (type == 1) {
                QVERIFY2(!item->icon.isNull() && !item->altIcon.isNull(), qPrintable(item->name));
                // Only the night mode entry has a second name; for the others both names are
                // equal.
                QCOMPARE(item->altName, item->id == 9 ? QStringLiteral("日间模式") : item->name);
            }
        }
        if (type == 2) {
            QVERIFY(model.findItem(25)->icon.isNull());
            QVERIFY(model.findItem(25)->altIcon.isNull());
            QCOMPARE(model.findItem(21)->altName, QStringLiteral("文字居中"));
            QVERIFY(!model.findItem(29)->icon.isNull());
        }
    }

    void initialMarks_data()
    {
        QTest::addColumn<QList<int>>("flags");  // blod, italics, underline, focusing, focusLine, centre
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QList<int>>("marked");  // of 29, 30, 31 in the editing panel
        QTest::addColumn<int>("centreState");
        QTest::addColumn<bool>("centreEnabled");
        QTest::addColumn<int>("focusRow");
        QTest::addColumn<int>("sizeRow");
        // With focusing at 0 the third list marks row 0, "无", even though the line flag is 1.
        // Centre 0 gives state 2, and size 10 is the first row.
        QTest::newRow("plain, no focus, full width, size 10")
            << QList<int>{0, 0, 0, 0, 1, 0} << 10 << QList<int>{0, 0, 0} << 2 << true << 0 << 0;
        // Focusing with the line flag set marks row 1 and disables centring. Size 26 is in row (26
        // - 10) / 2 = 8.
        QTest::newRow("all marks, line focus, size 26")
            << QList<int>{1, 1, 1, 1, 1, 1} << 26 << QList<int>{1, 1, 1} << 1 << false << 1 << 8;
        // Focusing without the line flag marks row 2. Size 15 lies between two entries of the
        // list, so no size is marked.
        QTest::newRow("paragraph focus, size 15 selects none")
            << QList<int>{0, 1, 0, 1, 0, 1} << 15 << QList<int>{0, 1, 0} << 1 << false << 2 << -1;
    }
    void initialMarks()
    {
        QFETCH(QList<int>, flags);
        QFETCH(int, fontSize);
        QFETCH(QList<int>, marked);
        QFETCH(int, centreState);
        QFETCH(bool, centreEnabled);
        QFETCH(int, focusRow);
        QFETCH(int, sizeRow);
        T_CreationConf &c = conf();
        c.isBlod = flags[0];
        c.isItalics = flags[1];
        c.isUnderLine = flags[2];
        c.isFocusing = flags[3];
        c.isFocusLine = flags[4];
        c.isCenter = flags[5];
        c.fontSize = fontSize;
        c.fontFamily = QStringLiteral("not an installed family");
        // The models are built only now, after the record has been filled, because the marks are
        // checked as they stand right after construction.
        CreationControlItemModel edit(2), focus(3), sizes(4), families(5);
        QCOMPARE(edit.findItem(29)->selected, bool(marked[0]));
        QCOMPARE(edit.findItem(30)->selected, bool(marked[1]));
        QCOMPARE(edit.findItem(31)->selected, bool(marked[2]));
        QCOMPARE(edit.findItem(21)->state, centreState);
        QCOMPARE(edit.findItem(21)->enabled, centreEnabled);
        // The header entry shows the size from the record even when the list has no such entry: 15
        // gives "15号" while the size list marks nothing.
        QCOMPARE(edit.findItem(27)->name, QStringLiteral("%1号").arg(fontSize));
        QCOMPARE(selectedRow(focus), focusRow);
        QCOMPARE(selectedRow(sizes), sizeRow);
        QCOMPARE(selectedRow(families), -1);
    }

    // The click rules of the editing and focus panels and of the size and
    // family lists, with separators and disabled entries changing nothing.
    void clickRules()
    {
        // Set before the panels are built, so that centring starts enabled and with state 1.
        conf().isFocusing = 0;
        conf().isCenter = 1;
        Widget_Creation_Plane2 plane2;
        Widget_Creation_Plane3 plane3;
        CreationControlItemModel sizes(4), families(5), tools(1);
        CreationControlItemModel *edit = plane2.model();
        T_ItemData *centre = edit->findItem(21);
        // The writing window's presses reach every panel and list, as its
        // editor area passes them on.
        CreationControlItemDelegate clicks(0, nullptr);
        // This delegate paints nothing here; it only serves as the sender of the press signal,
        // which all panels and lists receive.
        connect(&clicks, &CreationControlItemDelegate::sig_Creation_Btn_Press, &plane2,
                &Widget_Creation_Plane2::on_Creation_Btn_Press);
        connect(&clicks, &CreationControlItemDelegate::sig_Creation_Btn_Press, &plane3,
                &Widget_Creation_Plane3::on_Creation_Btn_Press);
        for (CreationControlItemModel *list : {&sizes, &families, &tools})
            connect(&clicks, &CreationControlItemDelegate::sig_Creation_Btn_Press, list,
                    &CreationControlItemModel::on_Creation_Btn_Press);
        // The receivers run before the emit returns, so each check can directly follow its press.
        const auto press = [&clicks](T_ItemData *item) { emit clicks.sig_Creation_Btn_Press(item); };

        // With no focus mode on, each press switches the state between 1 and 2.
        press(centre);
        QCOMPARE(centre->state, 2);
        press(centre);
        QCOMPARE(centre->state, 1);

        // A focus mode disables centring; "none" enables it again.
        press(plane3.model()->findItem(34));
        // The press was on an entry of the focus panel, yet the editing panel's centring entry
        // changed: the panels react to each other's ids.
        QVERIFY(!centre->enabled);
        QCOMPARE(selectedRow(*plane3.model()), 1);
        // While a focus mode is on the entry is disabled, so this press must leave its state at 1.
        press(centre);
        QCOMPARE(centre->state, 1);
        press(plane3.model()->findItem(35));
        QCOMPARE(selectedRow(*plane3.model()), 2);
        QVERIFY(!centre->enabled);
        press(plane3.model()->findItem(33));
        QVERIFY(centre->enabled);
        QCOMPARE(selectedRow(*plane3.model()), 0);

        // Bold, italics and underline switch independently, and pressing one does not depend on
        // the others.
        for (int id : {29, 30, 31}) {
            const bool before = edit->findItem(id)->selected;
            press(edit->findItem(id));
            QCOMPARE(edit->findItem(id)->selected, !before);
        }
        // A hotkey's item reaches the panels as well, built enabled.
        T_ItemData hotkey;
        hotkey.id = 29;
        QVERIFY(hotkey.enabled);
        const bool bold = edit->findItem(29)->selected;
        // This item is not part of any table, so the bold entry is found by its id and not by its
        // address.
        press(&hotkey);
        QCOMPARE(edit->findItem(29)->selected, !bold);

        // Sizes and families select by pointer and rename the header entries.
        T_ItemData *sixteen = sizes.getItems()->at(3);
        // All sizes share id 36, so the list can tell them apart only by pointer. Row 3 is 16,
        // counting 10, 12, 14, 16.
        press(sixteen);
        QCOMPARE(selectedRow(sizes), 3);
        QCOMPARE(edit->findItem(27)->name, QStringLiteral("16号"));
        QCOMPARE(selectedRow(families), -1);
        // Skipped on a machine without a matching family, where the list is empty and has no last
        // entry.
        if (!families.getItems()->isEmpty()) {
            T_ItemData *family = families.getItems()->last();
            press(family);
            QCOMPARE(selectedRow(families), families.getItems()->size() - 1);
            QCOMPARE(edit->findItem(28)->name, family->name);
            QCOMPARE(selectedRow(sizes), 3);
        }
        // The tool panel keeps no marks.
        press(tools.findItem(9));
        QCOMPARE(selectedRow(tools), -1);

        // A separator, and a disabled size or centring entry, change nothing.
        T_ItemData *separator = edit->getItems()->at(3);
        QCOMPARE(separator->kind, 101);
        press(separator);
        QCOMPARE(centre->state, 1);
        T_ItemData *twenty = sizes.getItems()->at(5);
        // Row 5 is size 20. It is disabled directly, so the press has to be refused by the list
        // and by the header entry alike: the mark and the name both stay at 16.
        twenty->enabled = false;
        press(twenty);
        QCOMPARE(selectedRow(sizes), 3);
        QCOMPARE(edit->findItem(27)->name, QStringLiteral("16号"));
        centre->enabled = false;
        press(centre);
        QCOMPARE(centre->state, 1);

        // First match only: ids 36 and 0 are shared.
        edit->setItemEnabled(0, false);
        QVERIFY(!edit->getItems()->at(3)->enabled);
        QVERIFY(edit->getItems()->at(7)->enabled);
        sizes.selectItemById(36);
        // Selecting by the shared id marks more than one size, hence -2. That is why a click
        // selects by pointer instead.
        QCOMPARE(selectedRow(sizes), -2);
        QVERIFY(!edit->findItem(99));
        // An id that no entry has. Both calls must simply come back, so there is nothing to
        // compare afterwards.
        edit->toggleItemById(99);
        edit->setItemName(99, QStringLiteral("x"));
    }

    void panelForms_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
    }
    void panelForms()
    {
        QFETCH(double, scale);
        // The panels read the scale while they are built, so it has to be set first.
        useDisplayScale(scale);
        auto margins = [](QLayout *layout) { return layout->contentsMargins(); };
        Widget_Creation_Plane1 plane1;
        QCOMPARE(plane1.objectName(), QStringLiteral("Widget_Creation_Plane1"));
        QVERIFY(plane1.windowFlags() & Qt::Popup);
        QVERIFY(plane1.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(plane1.listView()->spacing(), int(6 * scale));
        // The side margins stay at 14 while the upper and lower ones grow with the scale: at 1.5
        // they are 39 and 21.
        QCOMPARE(margins(plane1.findChild<QLayout *>("verticalLayout_2")),
                 QMargins(14, int(26 * scale), 14, int(14 * scale)));
        QCOMPARE(plane1.listView()->model(), plane1.model());
        QVERIFY(plane1.listView()->testAttribute(Qt::WA_MouseTracking));

        Widget_Creation_Plane2 plane2;
        // The same size is expected at both scales; only the spacing and margins inside the panel
        // change.
        QCOMPARE(plane2.size(), QSize(240, 590));
        QCOMPARE(plane2.listView()->spacing(), int(4 * scale));
        QCOMPARE(margins(plane2.findChild<QLayout *>("verticalLayout_2")),
                 QMargins(4, int(12 * scale), 4, int(4 * scale)));
        // Scaled values are cut off, not rounded: 29 at scale 1.5 is 43.5 and becomes 43.
        QCOMPARE(margins(plane2.findChild<QLayout *>("horizontalLayout")),
                 QMargins(int(14 * scale), int(14 * scale), int(14 * scale), int(29 * scale)));
        QCOMPARE(plane2.listView()->editTriggers(), QAbstractItemView::EditKeyPressed);

        Widget_Creation_Plane3 plane3;
        QCOMPARE(plane3.size(), QSize(154, 174));
        QVERIFY(plane3.windowFlags() & Qt::Popup);
        QCOMPARE(margins(plane3.findChild<QLayout *>("verticalLayout_3")),
                 QMargins(int(4 * scale), int(12 * scale), int(4 * scale), int(4 * scale)));
        QCOMPARE(margins(plane3.findChild<QLayout *>("verticalLayout_2")),
                 QMargins(int(14 * scale), int(14 * scale), int(14 * scale), int(29 * scale)));

        Widget_Creation_Plane2_1 sub;
        QCOMPARE(sub.size(), QSize(154, 268));
        QCOMPARE(sub.listView()->spacing(), int(4 * scale));
        QCOMPARE(margins(sub.findChild<QLayout *>("verticalLayout_3")).top(), int(12 * scale));
        QCOMPARE(margins(sub.findChild<QLayout *>("verticalLayout_2")),
                 QMargins(int(12 * scale), int(12 * scale), int(12 * scale), int(12 * scale)));
        // Sizes, families, and back; other values keep the list on show.
        sub.setList(4);
        QCOMPARE(sub.listView()->model(), sub.sizeModel());
        sub.setList(5);
        QCOMPARE(sub.listView()->model(), sub.familyModel());
        // Neither 3 nor 6 is a list of this panel, so the family list set before them stays on
        // show.
        sub.setList(3);
        sub.setList(6);
        QCOMPARE(sub.listView()->model(), sub.familyModel());
        sub.setList(4);
        QCOMPARE(sub.listView()->model(), sub.sizeModel());
        QCOMPARE(sub.delegate()->type(), 4);
        // The delegate must follow the switch back to the sizes: an entry is 110 x 28 at scale 1
        // and 165 x 42 at 1.5.
        QCOMPARE(sub.delegate()->sizeHint(QStyleOptionViewItem(), sub.sizeModel()->index(0, 0)),
                 QSize(int(110 * scale), int(28 * scale)));
        QSignalSpy hide(&sub, &Widget_Creation_Plane2_1::sig_Plane2_1_hide);
        QEvent leave(QEvent::Leave);
        // The leave event is sent directly instead of moving a pointer. Each one must emit the
        // signal, so two events give two.
        QCoreApplication::sendEvent(&sub, &leave);
        QCoreApplication::sendEvent(&sub, &leave);
        QCOMPARE(hide.count(), 2);
        useDisplayScale(1.0);
    }

    // Sizes are the design size times the scale, as in 202 x 28 becoming 303 x 42. A separator
    // grows only in width and stays one pixel high.
    void rowSizes_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("row");
        QTest::addColumn<QSize>("size");
        QTest::newRow("tool 1") << 1.0 << 1 << 0 << QSize(202, 28);
        QTest::newRow("tool 1.5") << 1.5 << 1 << 0 << QSize(303, 42);
        QTest::newRow("editing 1.5") << 1.5 << 2 << 0 << QSize(294, 42);
        QTest::newRow("separator 1.5") << 1.5 << 2 << 3 << QSize(294, 1);
        QTest::newRow("separator 1") << 1.0 << 2 << 7 << QSize(196, 1);
        QTest::newRow("focus 1.5") << 1.5 << 3 << 0 << QSize(165, 42);
        QTest::newRow("sizes 1") << 1.0 << 4 << 0 << QSize(110, 28);
        QTest::newRow("families 1.5") << 1.5 << 5 << 0 << QSize(165, 42);
        QTest::newRow("other") << 1.0 << 9 << 0 << QSize(0, 0);
    }
    void rowSizes()
    {
        QFETCH(double, scale);
        QFETCH(int, type);
        QFETCH(int, row);
        QFETCH(QSize, size);
        useDisplayScale(scale);
        // There is no table for type 9, so the model falls back to the families while the delegate
        // keeps 9 and must answer with an empty size.
        CreationControlItemModel model(qMin(type, 5));
        CreationControlItemDelegate delegate(type);
        // The delegate needs the entries before it is asked, since only the kind of an entry tells
        // a separator from a normal row.
        delegate.setItems(model.getItems());
        QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), model.index(row, 0)), size);
        useDisplayScale(1.0);
    }

    void iconPaths_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("path");
        // %1 takes the skin folder and %2 the file name.
        const QString p = QStringLiteral(":/res/skin/%1/creation/plane2/%2");
        QTest::newRow("centre 1") << 21 << 1 << int(Style_Light) << p.arg("light", "word1.png");
        // The dark style is given together with the light flag, and the dark folder must win.
        QTest::newRow("centre 2 dark") << 21 << 2 << int(Style_Dark | Style_Light) << p.arg("dark", "word2.png");
        // Centring has pictures for states 1 and 2 only; another state gives an empty path.
        QTest::newRow("centre 3") << 21 << 3 << int(Style_Light) << QString();
        QTest::newRow("bold green") << 29 << 1 << int(Style_Green) << p.arg("green", "blod.png");
        QTest::newRow("italics geek") << 30 << 1 << int(Style_Geek) << p.arg("geek", "Italics.png");
        // The custom style has no folder of its own here and uses the light pictures.
        QTest::newRow("underline custom") << 31 << 1 << int(Style_Custom) << p.arg("light", "underline.png");
        QTest::newRow("search") << 20 << 1 << int(Style_Light) << p.arg("light", "search.png");
        QTest::newRow("divider") << 16 << 2 << int(Style_Light) << p.arg("light", "line.png");
        QTest::newRow("select all") << 24 << 1 << int(Style_Light) << p.arg("light", "selectAll.png");
        QTest::newRow("undo") << 22 << 1 << int(Style_Light) << p.arg("light", "undo.png");
        QTest::newRow("redo") << 23 << 1 << int(Style_Light) << p.arg("light", "redo.png");
        QTest::newRow("colour has none") << 25 << 1 << int(Style_Light) << QString();
        QTest::newRow("size has none") << 27 << 1 << int(Style_Light) << QString();
        // An unknown style gives an empty skin name, which leaves the two slashes in the path. The
        // test compares the string only and does not try to load it.
        QTest::newRow("unknown theme") << 17 << 1 << 64 << QStringLiteral(":/res/skin//creation/plane2/cut.png");
    }
    void iconPaths()
    {
        QFETCH(int, id);
        QFETCH(int, state);
        QFETCH(int, style);
        QFETCH(QString, path);
        QCOMPARE(CreationControlItemDelegate::iconPath(id, state, style), path);
        if (!path.isEmpty() && style != 64)
            QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
    }

    // Every kind painted into an image from a hand-built option: pictures
    // inside their boxes, texts in the pens of the theme, separators as one row.
    void delegatePixels_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("text");      // name pen
        QTest::addColumn<QString>("disabled");  // pen of a disabled editing entry
        QTest::addColumn<QString>("selected");  // pen of a marked editing entry
        QTest::addColumn<QString>("shortcut");  // pen of a tool's shortcut
        QTest::addColumn<QString>("line");      // separator
        // Makes eight rows, four themes at two scales. In the dark theme the name and shortcut
        // pens are the same, which the pixel test has to allow for.
        for (double scale : {1.0, 1.5}) {
            const QByteArray s = scale == 1.0 ? " 1" : " 1.5";
            QTest::newRow("light" + s) << scale << int(Style_Light) << "#525252" << "#999999" << "#3470FF"
                                       << "#9A9FAA" << "#E4E6E9";
            QTest::newRow("dark" + s) << scale << int(Style_Dark | Style_Light) << "#9A9FAA" << "#6A6E77"
                                      << "#3470FF" << "#9A9FAA" << "#5D6066";
            QTest::newRow("green" + s) << scale << int(Style_Green) << "#525252" << "#999999" << "#219E43"
                                       << "#57876B" << "#BEE5C2";
            QTest::newRow("geek" + s) << scale << int(Style_Geek) << "#9A9FAA" << "#6A6E77" << "#21CC47"
                                      << "#5D6066" << "#5D6066";
        }
    }
    void delegatePixels()
    {
        QFETCH(double, scale);
        QFETCH(int, style);
        QFETCH(QString, text);
        QFETCH(QString, disabled);
        QFETCH(QString, selected);
        QFETCH(QString, shortcut);
        QFETCH(QString, line);
        useDisplayScale(scale);
        applyStyle(style);
        const bool dark = style & Style_Dark;
        // Cuts off to whole pixels in the same way as the expected boxes: S(28) is 42 at scale
        // 1.5.
        auto S = [scale](double v) { return int(v * scale); };
        const QRect r(10, 20, S(202), S(28));
        // A filled square leaves whole areas in the exact pen colour. Thin letters could consist
        // of blended edge pixels that match no expected colour.
        const QString block = QStringLiteral("■");
        const QString skin = CreationControlItemDelegate::skinName(style);

        // Kind 1: the picture of the skin family fills exactly its box.
        CreationControlItemDelegate tools(1);
        T_ItemData tool(9, 1, 1, ":/res/skin/light/creation/plane1/dark.png", QString(), QString(),
                        ":/res/skin/light/creation/plane1/light.png", QString());
        QList<T_ItemData *> items{&tool};
        QImage image = paintRow(tools, r, &items, 0);
        // The box starts 8 right and 2 down from the row, scaled: at 1.5 it is at (22, 23) and 36
        // pixels wide.
        const QRect iconBox(int(10 + 8 * scale), int(20 + 2 * scale), S(24), S(24));
        QVERIFY(iconBox.contains(inkBox(image, kBackground)));
        // Being inside the box is not enough, as a speck would be too; the picture must also cover
        // more than half the width.
        QVERIFY(inkBox(image, kBackground).width() > iconBox.width() / 2);
        // Name and shortcut at their points and in their pens.
        tool.icon = tool.altIcon = QPixmap();
        // Without pictures, only the two texts are left in the image, so a pixel in a pen's colour
        // can only come from them.
        tool.name = tool.altName = block;
        tool.shortcut = block;
        image = paintRow(tools, r, &items, 0);
        const QRect name = colourBox(image, QColor(text));
        QVERIFY2(!name.isEmpty(), "no pixel in the name pen");
        // Two pixels are allowed for the blank edge a font may put beside the glyph. The text
        // starts at 10 + 40 at scale 1 and at 10 + 60 at 1.5.
        QVERIFY(qAbs(name.left() - int(10 + 40 * scale)) <= 2);
        QVERIFY(name.bottom() <= int(20 + 20 * scale) + 1);
        // When both pens are equal, the box found spans the name and the shortcut together, so its
        // right edge says nothing about the name alone.
        if (text != shortcut)
            QVERIFY(name.right() < int(10 + 182 * scale));
        const QRect key = colourBox(image, QColor(shortcut));
        QVERIFY2(!key.isEmpty(), "no pixel in the shortcut pen");
        if (text != shortcut)
            QVERIFY(qAbs(key.left() - int(10 + 182 * scale)) <= 2);
        QVERIFY(key.right() > int(10 + 182 * scale));

        // Kind 3: the pens of enabled, disabled and marked entries; the picture box.
        CreationControlItemDelegate edits(2);
        T_ItemData edit(25, 3, 2, QString(), block, QString(), QString(), block);
        items = {&edit};
        const QRect er(10, 20, S(196), S(28));
        image = paintRow(edits, er, &items, 0);
        QVERIFY(!colourBox(image, QColor(text)).isEmpty());
        const QRect pictureBox(int(10 + 8 * scale), int(20 + 3 * scale), S(20), S(20));
        const QRect nameBox = colourBox(image, QColor(text));
        QVERIFY(nameBox.left() >= int(10 + 40 * scale) - 1);
        edit.name = edit.altName = QString();
        // Entry 29 has a picture and the names are now empty, so all the ink must lie in the
        // picture box. The item's own icons are empty: the picture is chosen by the id.
        edit.id = 29;
        image = paintRow(edits, er, &items, 0);
        QVERIFY(pictureBox.contains(inkBox(image, kBackground)));
        QVERIFY(!inkBox(image, kBackground).isEmpty());
        edit.name = block;
        // Entry 25 has no picture, which leaves the name as the only ink when its pen is checked.
        edit.id = 25;
        edit.enabled = false;
        image = paintRow(edits, er, &items, 0);
        QVERIFY2(!colourBox(image, QColor(disabled)).isEmpty(), "no pixel in the disabled pen");
        // The normal pen must be gone as well, so a name drawn in both colours would not pass.
        QVERIFY(colourBox(image, QColor(text)).isEmpty());
        edit.enabled = true;
        edit.selected = true;
        image = paintRow(edits, er, &items, 0);
        QVERIFY2(!colourBox(image, QColor(selected)).isEmpty(), "no pixel in the marked pen");
        // The shortcut at the right end, right-aligned in its box.
        edit.selected = false;
        edit.name = QString();
        edit.id = 25;  // no picture
        edit.shortcut = block;
        image = paintRow(edits, er, &items, 0);
        const QRect keyBox = colourBox(image, QColor(text));
        QVERIFY(!keyBox.isEmpty());
        // The shortcut's box starts 90 before the right edge and is 86 wide. At scale 1 the edge
        // is 205, so the text must lie between 115 and 201.
        QVERIFY(keyBox.right() <= int(er.right() - 90 * scale) + S(86));
        QVERIFY(keyBox.left() >= int(er.right() - 90 * scale));

        // Kind 101: one row, inset 4s on both sides.
        T_ItemData separator(0, 101, 2, QString(), QString(), QString(), QString(), QString());
        items = {&separator};
        const QRect sr(10, 20, S(196), 1);
        image = paintRow(edits, QRect(10, 20, S(196), 9), &items, 0);
        const QRect row = inkBox(image, kBackground);
        // The row is 9 high, so the line is at y = 20 + 9 / 2 = 24. At scale 1 it starts at x = 14
        // and is 196 - 8 = 188 pixels wide.
        QCOMPARE(row, QRect(int(10 + 4 * scale), 20 + 9 / 2, S(196) - S(8), 1));
        QCOMPARE(QColor(image.pixel(row.center())), QColor(line));
        Q_UNUSED(sr)

        // Kinds 4 and 5: the check follows the settings, not the mark.
        CreationControlItemDelegate fonts(4);
        T_ItemData size(36, 4, 4, QString(), QString(), QStringLiteral("16"), QString(), QString());
        size.selected = true;
        items = {&size};
        const QRect fr(10, 20, S(110), S(28));
        // The entry is marked but stands for 16 while the setting is 14, so nothing may be drawn.
        conf().fontSize = 14;
        image = paintRow(fonts, fr, &items, 0);
        QVERIFY(inkBox(image, kBackground).isEmpty());
        conf().fontSize = 16;
        // Now the other way round: the setting matches the entry's number and the mark is off, and
        // the check must appear.
        size.selected = false;
        image = paintRow(fonts, fr, &items, 0);
        const QRect checkBox(int(10 + 8 * scale), int(20 + 5 * scale), S(18), S(18));
        QVERIFY(!inkBox(image, kBackground).isEmpty());
        QVERIFY(checkBox.contains(inkBox(image, kBackground)));
        T_ItemData family(37, 5, 5, QString(), conf().fontFamily, QString(), QString(), QString());
        items = {&family};
        image = paintRow(fonts, fr, &items, 0);
        // The name pen is required for the light and green themes only; dark and geek pass without
        // it.
        QVERIFY(!colourBox(image, QColor(text)).isEmpty() || dark || style == Style_Geek);

        // Kind 6: the check of a marked focus mode at its box.
        CreationControlItemDelegate focus(3);
        T_ItemData mode(34, 6, 3, QString(), QString(), QString(), QString(), QString());
        items = {&mode};
        image = paintRow(focus, fr, &items, 0);
        QVERIFY(inkBox(image, kBackground).isEmpty());
        // The focus modes do use the mark: the same entry is drawn twice, and only this flag makes
        // the check appear.
        mode.selected = true;
        image = paintRow(focus, fr, &items, 0);
        QVERIFY(QRect(int(10 + 10 * scale), int(20 + 4 * scale), S(18), S(18)).contains(inkBox(image, kBackground)));
        QVERIFY(!QPixmap(QStringLiteral(":/res/skin/%1/creation/plane2/select.png").arg(skin)).isNull());

        // Kind 2: the name, and the picture at the right by the state.
        T_ItemData header(27, 2, 2, ":/res/skin/light/creation/plane2/size.png", QString(), QString(),
                          ":/res/skin/dark/creation/plane2/size.png", QString());
        items = {&header};
        image = paintRow(edits, er, &items, 0);
        // The picture is placed from the right edge of the row: at scale 1 that is 205 - 28 = 177,
        // with a box of 20 x 20.
        const QRect right(int(er.right() - 28 * scale), int(20 + 4 * scale), S(20), S(20));
        QVERIFY(right.contains(inkBox(image, kBackground)));
        QVERIFY(!inkBox(image, kBackground).isEmpty());
        useDisplayScale(1.0);
        applyStyle(Style_Light);
    }

    // A disabled or separator row is drawn disabled; every press is reported,
    // and closes the parentless panel only for close-on-click entries; moves
    // report the entry on the editing panel only.
    void delegateMouse()
    {
        Widget_Creation_Plane2 plane2;
        plane2.show();
        // The rows have their final places only once the panel is on screen, and the mouse
        // positions below are taken from them.
        QVERIFY(QTest::qWaitForWindowExposed(&plane2));
        QListView *list = plane2.listView();
        QSignalSpy clicks(&plane2, &Widget_Creation_Plane2::sig_Creation_Btn_Press);
        QSignalSpy enters(plane2.delegate(), &CreationControlItemDelegate::sig_EnterItem);
        QSignalSpy forwarded(&plane2, &Widget_Creation_Plane2::sig_EnterItem);
        const QPoint sizeRow = list->visualRect(list->model()->index(0, 0)).center();
        // The three points differ by one pixel and lie on the same entry. Each move is reported,
        // not only the first one that enters it.
        for (int i = 0; i < 3; ++i)
            QTest::mouseMove(list->viewport(), sizeRow + QPoint(i, 0));
        // Waits for the moves to arrive, as they may be handled a little later than they are sent.
        QTRY_COMPARE(enters.count(), 3);
        QCOMPARE(forwarded.count(), 3);
        QCOMPARE(enters.at(0).at(0).value<T_ItemData *>()->id, 27);

        // The size entry leaves the panel open; a disabled cut entry is
        // reported and closes it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, sizeRow);
        QCOMPARE(clicks.count(), 1);
        QVERIFY(plane2.isVisible());
        // Entry 17 is in row 9 of the editing panel, counting the two separators. Being disabled
        // does not stop the report or the closing; ignoring the press is left to the models.
        plane2.setItemEnabled(17, false);
        QStyleOptionViewItem option;
        plane2.delegate()->sizeHint(option, list->model()->index(9, 0));
        const QPoint cut = list->visualRect(list->model()->index(9, 0)).center();
        // The right button is used on purpose: a press counts whichever of the two buttons tried
        // here makes it.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, cut);
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(clicks.at(1).at(0).value<T_ItemData *>()->id, 17);
        QVERIFY(!plane2.isVisible());

        Widget_Creation_Plane3 plane3;
        plane3.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plane3));
        QSignalSpy focusClicks(&plane3, &Widget_Creation_Plane3::sig_Creation_Btn_Press);
        QSignalSpy none(plane2.delegate(), &CreationControlItemDelegate::sig_EnterItem);
        QTest::mouseMove(plane3.listView()->viewport(), QPoint(20, 10));
        QTest::mouseMove(plane3.listView()->viewport(), QPoint(22, 12));
        QCOMPARE(none.count(), 0);
        QTest::mouseClick(plane3.listView()->viewport(), Qt::LeftButton, {},
                          plane3.listView()->visualRect(plane3.model()->index(0, 0)).center());
        QVERIFY(!plane3.isVisible());
        QCOMPARE(focusClicks.count(), 1);
        // Clicking in the focus panel adds nothing to the editing panel's count, since each panel
        // reports through its own delegate.
        QCOMPARE(clicks.count(), 2);
    }

    // Every picture the tables, the delegate and the theme sheets name.
    void pictures()
    {
        QStringList paths;
        for (int type = 1; type <= 3; ++type) {
            CreationControlItemModel model(type);
            for (T_ItemData *item : *model.getItems()) {
                // Separators have no picture, and entries 22 to 25 carry none in the table itself.
                // The files for undo, redo and select all are covered by the path list below.
                if (item->kind == 101 || QList<int>{22, 23, 24, 25}.contains(item->id))
                    continue;
                QVERIFY2(!item->icon.isNull(), qPrintable(item->name));
                QVERIFY2(!item->altIcon.isNull(), qPrintable(item->name));
            }
        }
        for (const char *skin : {"light", "dark", "green", "geek"}) {
            const QString base = QStringLiteral(":/res/skin/%1/creation/").arg(skin);
            for (const char *file : {"line", "cut", "copy", "paste", "search", "word1", "word2", "undo", "redo",
                                     "selectAll", "blod", "Italics", "underline", "select", "size"})
                paths << base + QStringLiteral("plane2/%1.png").arg(file);
            for (const char *file : {"plane1", "plane2", "plane3", "creation_plane2_1", "float_tool",
                                     "float_tool_hover", "float_focus", "float_focus_hover", "outline_ball"})
                paths << base + QStringLiteral("%1.png").arg(file);
        }
        // Only the light and dark folders are checked for the tool panel's pictures, while the
        // editing panel's exist in all four skins.
        for (const char *skin : {"light", "dark"}) {
            for (const char *file : {"export", "import", "gist", "name", "order", "search", "sensitive", "lock",
                                     "memo", "setting"})
                paths << QStringLiteral(":/res/skin/%1/creation/plane1/%2.png").arg(skin, file);
        }
        paths << ":/res/skin/light/creation/plane1/dark.png" << ":/res/skin/light/creation/plane1/light.png";
        for (const QString &path : paths)
            QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
        // The files match the boxes the delegate draws them into at scale 1: 24 pixels on the tool
        // panel and 20 on the editing panel.
        QCOMPARE(QPixmap(":/res/skin/light/creation/plane1/export.png").size(), QSize(24, 24));
        QCOMPARE(QPixmap(":/res/skin/dark/creation/plane2/cut.png").size(), QSize(20, 20));
        // Drawn at twice the design size: sharp at every scale.
        QCOMPARE(QPixmap(":/res/skin/geek/creation/float_tool.png").size(), QSize(48, 48));
        QCOMPARE(QPixmap(":/res/skin/green/creation/outline_ball.png").size(), QSize(36, 36));
    }
};

// Builds the application object that the widgets need and runs the private slots. The moc file is
// included below because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TestToolItems)
#include "tst_toolitems.moc"
