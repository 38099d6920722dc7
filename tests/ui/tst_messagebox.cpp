/*
 * Tests a message box, its title bar and the helper that makes windows frameless and lets them be
 * dragged. Tests of the box's static helpers go through runWith, whose lambda gets the open box,
 * presses something and copies what it sees into locals; the comparisons mostly follow once the
 * helper has returned. The window tests place a widget at a fixed rectangle with showAt, send it
 * mouse events at screen positions and compare the geometry or cursor that results.
 * runMessageBoxSuites runs the three test classes in turn and merges their results.
 */
#include <QtTest>

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "tst_suites.h"
#include "uitestutil.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CFramelessWindow.h"
#include "ui/common/CWindowShadow.h"
#include "ui/common/NcFramelessHelper.h"
#include "ui/common/ZuMessageBox.h"

namespace {
// Runs the box through the modal seam, letting `act` end it, and returns the
// result the caller of the static helper sees.
int runWith(std::function<void(ZuMessageBox *)> act, std::function<int()> call)
{
    // A named local, so it lives until call() has returned; a temporary would be gone before the
    // static helper reaches its dialog.
    uitest::ModalAnswer answer([act](QDialog *dialog) {
        auto *box = qobject_cast<ZuMessageBox *>(dialog);
        // open() shows the dialog and returns at once, so act can work on a visible box. It also
        // resets the result to 0, so any other value read below was set while act ran.
        dialog->open();
        act(box);
        return dialog->result();
    });
    return call();
}

QPushButton *buttonWithText(ZuMessageBox *box, const QString &text)
{
    for (QPushButton *b : box->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}
}

// A slot with a partner ending in _data runs once per row of that partner. QFETCH finds a column
// by name, so the name and type must match the addColumn call.
class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void form()
    {
        ZuMessageBox box(2, "Title", "Message");
        QCOMPARE(box.objectName(), QString("ZuMessageBox"));
        QCOMPARE(box.size(), QSize(380, 180));
        QCOMPARE(box.title(), QString("Title"));
        QCOMPARE(box.text(), QString("Message"));
        QCOMPARE(box.textLabel()->objectName(), QString("label"));
        QVERIFY(box.textLabel()->wordWrap());
        QCOMPARE(box.textLabel()->alignment(), Qt::AlignCenter);
        QVERIFY(box.textLabel()->minimumWidth() >= 320);
        auto *titleBar = box.findChild<CBaseTitleBar *>("widgetTitleBar");
        QVERIFY(titleBar);
        QCOMPARE(titleBar->maximumHeight(), 38);
        QVERIFY(box.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(box.windowFlags() & Qt::NoDropShadowWindowHint);
        // The mask strips the hint bits and leaves the window type, which is compared as a whole.
        // Qt::Tool shares bits with Qt::Window and Qt::Dialog, so a plain & would also be true for
        // those.
        QCOMPARE(box.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        // The shadow sits on the child panel, not on the box, whose own surface is translucent.
        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(
            box.findChild<QWidget *>("MessageBoxBg")->graphicsEffect());
        QVERIFY(shadow);
        QCOMPARE(shadow->blurRadius(), 20.0);
        QCOMPARE(shadow->color(), QColor(0, 0, 0, 42));
        // messageBoxOnlyMoves checks the same pair of settings with real mouse events.
        QVERIFY(box.framelessHelper()->isMovable());
        QVERIFY(!box.framelessHelper()->isResizable());
    }

    // The button's text alone picks its object name: Cancel, No and Discard give btnCancel, while
    // OK and a text such as Delete give btnConfirm.
    void buttonLook_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("objectName");
        QTest::newRow("cancel") << "Cancel" << "btnCancel";
        QTest::newRow("no") << "No" << "btnCancel";
        QTest::newRow("discard") << "Discard" << "btnCancel";
        QTest::newRow("ok") << "OK" << "btnConfirm";
        QTest::newRow("free text") << "Delete" << "btnConfirm";
    }
    void buttonLook()
    {
        QFETCH(QString, text);
        QFETCH(QString, objectName);
        ZuMessageBox box;
        QPushButton *button = box.addButton(text);
        QVERIFY(button);
        QCOMPARE(button->objectName(), objectName);
        QCOMPARE(button->size(), QSize(92, 30));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    }

    // Both overloads return null when there is nothing to add. This differs from a standard button
    // that merely has no text, such as Retry in standardButtonTexts, which is still created.
    void emptyFreeTextGivesNoButton()
    {
        ZuMessageBox box;
        QVERIFY(!box.addButton(QString()));
        QVERIFY(!box.addButton(ZuMessageBox::NoButton));
        QCOMPARE(box.findChildren<QPushButton *>("btnConfirm").size(), 0);
    }

    void standardButtonTexts_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Ok") << int(ZuMessageBox::Ok) << QString::fromUtf8("确定");
        // Save shows the same text as Ok, so a shown text does not identify the standard button
        // behind it.
        QTest::newRow("Save") << int(ZuMessageBox::Save) << QString::fromUtf8("确定");
        QTest::newRow("Cancel") << int(ZuMessageBox::Cancel) << QString::fromUtf8("取消");
        QTest::newRow("Open") << int(ZuMessageBox::Open) << QString::fromUtf8("打开");
        // Yes keeps its English text even with the catalogue loaded.
        QTest::newRow("Yes") << int(ZuMessageBox::Yes) << "Yes";
        QTest::newRow("Retry has no text") << int(ZuMessageBox::Retry) << QString();
        QTest::newRow("RestoreDefaults has no text") << int(ZuMessageBox::RestoreDefaults) << QString();
    }
    void standardButtonTexts()
    {
        QFETCH(int, button);
        QFETCH(QString, shown);
        // Loaded before the button is added, because the expected texts are the translated ones.
        // With no catalogue, buttonsInAscendingOrder sees OK and Cancel for the same buttons.
        uitest::Catalogue catalogue;
        QVERIFY(catalogue.loaded());
        ZuMessageBox box;
        QPushButton *b = box.addButton(ZuMessageBox::ZuStandardButton(button));
        QVERIFY(b);
        QCOMPARE(b->text(), shown);
        // The lookup by enum value must lead back to the very button that addButton returned, also
        // for the rows without text.
        QCOMPARE(box.button(ZuMessageBox::ZuStandardButton(button)), b);
    }

    void enumIsRegistered()
    {
        const QMetaEnum e = QMetaEnum::fromType<ZuMessageBox::ZuStandardButton>();
        QVERIFY(e.isValid());
        // keyToValue gives -1 for an unknown key, so this checks the name and the number together.
        QCOMPARE(e.keyToValue("Cancel"), 0x400000);
        // ~0x300 clears bits 8 and 9 and keeps the rest, so the button bits used in
        // showButtonsResults, which start at bit 10, pass through the mask.
        QCOMPARE(int(ZuMessageBox::ButtonMask), ~0x300);
    }

    // A press of 0 or more is a button index, and the negative values choose another way out: -2
    // Escape, -3 the title bar's close button, any other the window's close(). The ways out do not
    // agree: Escape and close() return 512, the title bar button returns -1.
    void showQuestionResults_data()
    {
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("result");
        QTest::newRow("first button") << 0 << 0;
        QTest::newRow("second button") << 1 << 1;
        QTest::newRow("escape key") << -2 << 512;
        QTest::newRow("title bar close") << -3 << -1;
        QTest::newRow("window close event") << -4 << 512;
    }
    void showQuestionResults()
    {
        QFETCH(int, press);
        QFETCH(int, result);
        QString cancelName;
        const int got = runWith(
            [&](ZuMessageBox *box) {
                // Copied before the press, since the press ends the box and the helper then
                // releases it, as staticHelpersReleaseTheBox shows.
                cancelName = box->customButtons().at(0)->objectName();
                if (press >= 0)
                    box->customButtons().at(press)->click();
                else if (press == -2)
                    QTest::keyClick(box, Qt::Key_Escape);
                else if (press == -3)
                    box->findChild<CBaseTitleBar *>()->closeButton()->click();
                else
                    box->close();
            },
            [] { return ZuMessageBox::showQuestion(nullptr, "t", "Delete?", "Cancel", "OK", 1); });
        QCOMPARE(got, result);
        QCOMPARE(cancelName, QString("btnCancel"));
    }

    // An index counts the buttons that were really made. With an empty first text only OK exists
    // and has index 0, so a default index of 1 matches nothing and no button is the default; index
    // 5 of two buttons ends the same way.
    void defaultIndexTakesFocus_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("defaultIndex");
        QTest::addColumn<int>("expectedDefault");
        QTest::newRow("second is default") << "Cancel" << 1 << 1;
        QTest::newRow("first is default") << "Cancel" << 0 << 0;
        QTest::newRow("empty first shifts indexes, 1 names nothing") << "" << 1 << -1;
        QTest::newRow("out of range") << "Cancel" << 5 << -1;
    }
    void defaultIndexTakesFocus()
    {
        QFETCH(QString, first);
        QFETCH(int, defaultIndex);
        QFETCH(int, expectedDefault);
        // -2 means the lambda never ran, and -1, set inside it, means it ran and found no default
        // button. Starting at -1 would let the two no-default rows pass without a box.
        int defaultFound = -2;
        int buttons = 0;
        const int result = runWith(
            [&](ZuMessageBox *box) {
                buttons = box->customButtons().size();
                defaultFound = -1;
                for (int i = 0; i < buttons; ++i) {
                    if (box->customButtons().at(i)->isDefault())
                        defaultFound = i;
                }
                box->customButtons().last()->click();
            },
            [&] { return ZuMessageBox::showWarning(nullptr, "t", "x", first, "OK", defaultIndex); });
        QCOMPARE(defaultFound, expectedDefault);
        // The last button was clicked, so the result is its index: 1 with two buttons, 0 when the
        // empty first text left only OK.
        QCOMPARE(result, buttons - 1);
    }

    // The warning has the kind 2, and its texts get their names by the same rule as in buttonLook.
    // The joined names also show that customButtons() keeps the order of the arguments.
    void warningLooksLikeQuestion()
    {
        int kind = 0;
        QString names;
        runWith([&](ZuMessageBox *box) {
                    kind = box->kind();
                    names = box->customButtons().at(0)->objectName() + box->customButtons().at(1)->objectName();
                    box->reject();
                },
                [] { return ZuMessageBox::showWarning(nullptr, "t", "x", "No", "Yes", 0); });
        QCOMPARE(kind, 2);
        QCOMPARE(names, QString("btnCancelbtnConfirm"));
    }

    void showButtonsResults_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("expectedCount");
        // The default is Cancel but Ok is pressed, so the result must follow the press and not the
        // default.
        QTest::newRow("ok pressed") << int(ZuMessageBox::Ok | ZuMessageBox::Cancel) << int(ZuMessageBox::Cancel)
                                    << int(ZuMessageBox::Ok) << 2;
        QTest::newRow("cancel pressed") << int(ZuMessageBox::Ok | ZuMessageBox::Cancel)
                                        << int(ZuMessageBox::Cancel) << int(ZuMessageBox::Cancel) << 2;
        // Retry has no text but still counts as a button and can be pressed, which makes two.
        // NoButton as the default skips the default check.
        QTest::newRow("retry adds a button without text")
            << int(ZuMessageBox::Retry | ZuMessageBox::Ok) << int(ZuMessageBox::NoButton)
            << int(ZuMessageBox::Retry) << 2;
        // 0x0FFFFC00 has bits 10 to 27 set, one for each button, which gives 27 - 10 + 1 = 18.
        QTest::newRow("every button")
            << int(0x0FFFFC00) << int(ZuMessageBox::Ok) << int(ZuMessageBox::RestoreDefaults) << 18;
    }
    void showButtonsResults()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, press);
        QFETCH(int, expectedCount);
        int count = 0;
        // Starts true so that a row without a default button passes the check at the end.
        bool defaultOk = true;
        QList<int> order;
        const int result = runWith(
            [&](ZuMessageBox *box) {
                // The title bar's buttons are QPushButtons inside the box too, so the search is
                // limited to the two names that addButton gives. The anchors keep out longer names
                // such as btnCloseMac.
                const QList<QPushButton *> all = box->findChildren<QPushButton *>(
                    QRegularExpression("^btn(Confirm|Cancel)$"));
                count = all.size();
                if (defaultButton != ZuMessageBox::NoButton)
                    defaultOk = box->button(ZuMessageBox::ZuStandardButton(defaultButton))->isDefault();
                // Looked up by enum value, because a button without text could not be found by its
                // label.
                box->button(ZuMessageBox::ZuStandardButton(press))->click();
            },
            [&] {
                return ZuMessageBox::showButtons(nullptr, "t", "x", ZuMessageBox::ZuStandardButtons(buttons),
                                                 ZuMessageBox::ZuStandardButton(defaultButton));
            });
        QCOMPARE(result, press);
        QCOMPARE(count, expectedCount);
        QVERIFY(defaultOk);
    }

    // Flags joined with | keep no trace of the order they were written in, so the box orders the
    // buttons by itself. Cancel is written first here and still comes last in the row.
    void buttonsInAscendingOrder()
    {
        QStringList texts;
        runWith([&](ZuMessageBox *box) {
                    QLayout *row = box->findChild<QHBoxLayout *>("buttonLayout");
                    QVERIFY(row);
                    // Item 0 is a stretch and not a button, so the loop starts at 1; its widget()
                    // would be null.
                    QVERIFY(row->itemAt(0)->spacerItem());
                    for (int i = 1; i < row->count(); ++i)
                        texts << qobject_cast<QPushButton *>(row->itemAt(i)->widget())->text();
                    box->reject();
                },
                [] {
                    return ZuMessageBox::showButtons(nullptr, "t", "x",
                                                     ZuMessageBox::Cancel | ZuMessageBox::Ok | ZuMessageBox::Yes);
                });
        QCOMPARE(texts, (QStringList{"OK", "Yes", "Cancel"}));
    }

    // A button wired to the slot by hand, but never added to the box, still closes it. The result
    // is then -1, which cannot be mistaken for a button index or for the 0 that open() sets.
    void strayButtonGivesMinusOne()
    {
        ZuMessageBox box;
        box.addButton("A");
        QPushButton stray("stray");
        connect(&stray, &QPushButton::clicked, &box, &ZuMessageBox::onButtonClicked);
        box.open();
        stray.click();
        QCOMPARE(box.result(), -1);
        QVERIFY(!box.isVisible());
    }

    // Adding the same standard button twice leaves both widgets in the box, but the lookup knows
    // only the newer one. Clicking the older one therefore ends the box with -1, like the stray
    // button above, and not with the value of Ok.
    void secondStandardButtonReplacesEntry()
    {
        ZuMessageBox box;
        QPushButton *first = box.addButton(ZuMessageBox::Ok);
        QPushButton *second = box.addButton(ZuMessageBox::Ok);
        QCOMPARE(box.button(ZuMessageBox::Ok), second);
        QCOMPARE(box.findChildren<QPushButton *>("btnConfirm").size(), 2);
        box.open();
        first->click();
        QCOMPARE(box.result(), -1);
    }

    // The box is still alive when the static helper returns and is deleted later. QTRY_VERIFY runs
    // the event loop until the QPointer turns null. The parent is alive all that time, so the
    // deletion cannot come from the parent's destructor.
    void staticHelpersReleaseTheBox()
    {
        QWidget parent;
        QPointer<ZuMessageBox> seen;
        runWith([&](ZuMessageBox *box) { seen = box; box->reject(); },
                [&] { return ZuMessageBox::showQuestion(&parent, "t", "x", "a", "b", 0); });
        QVERIFY(seen);
        QCOMPARE(seen->parentWidget(), &parent);
        QTRY_VERIFY(!seen);
    }
};

class TestTitleBar : public QObject
{
    Q_OBJECT
private slots:
    void form()
    {
        CBaseTitleBar bar;
        QCOMPARE(bar.objectName(), QString("CBaseTitleBar"));
        for (const char *name : {"btnCloseMac", "btnMinMac", "btnMaxMac"}) {
            auto *b = bar.findChild<QPushButton *>(name);
            QVERIFY(b);
            // isHidden() is used because the bar is not shown yet: isVisible() would be false for
            // every child, hidden or not.
            QVERIFY(b->isHidden());
        }
        // Showing the bar also shows the children that were not explicitly hidden, so only now
        // does isVisible() prove that these three stay out of sight.
        bar.show();
        for (const char *name : {"btnCloseMac", "btnMinMac", "btnMaxMac"})
            QVERIFY(!bar.findChild<QPushButton *>(name)->isVisible());
        QCOMPARE(bar.closeButton()->objectName(), QString("btn_close_popup"));
        QCOMPARE(bar.closeButton()->size(), QSize(20, 20));
        QCOMPARE(bar.closeButton()->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(bar.findChild<QWidget *>("CommonWidgetTitle"));
    }

    void titleAndClose()
    {
        CBaseTitleBar bar;
        auto *label = bar.findChild<QLabel *>("CommonLabelTitle");
        QVERIFY(label->text().isEmpty());
        bar.setTitle("Hello");
        QCOMPARE(label->text(), QString("Hello"));
        // A null string clears the title rather than leaving the old one in place.
        bar.setTitle(QString());
        QVERIFY(label->text().isEmpty());
        // The spy must exist before the click, as it records only the signals sent after its
        // creation. The count of 1 also rules out a double connection of the button.
        QSignalSpy spy(&bar, &CBaseTitleBar::sig_close);
        QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
    }
};

class TestFrameless : public QObject
{
    Q_OBJECT
private:
    // Screen position and size of the test window. The window covers x 200 to 499 and y 150 to
    // 349, and the press points in the drag tests are worked out from these values.
    static constexpr int kX = 200, kY = 150, kW = 300, kH = 200;

    // Makes w cover exactly the rectangle above. The frame geometry equals the plain geometry only
    // for a window without a frame, so w must have been made frameless before this call.
    void showAt(QWidget &w)
    {
        w.setGeometry(kX, kY, kW, kH);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Set again because the window system may place a window elsewhere when it first appears.
        w.setGeometry(kX, kY, kW, kH);
        QCOMPARE(w.frameGeometry(), QRect(kX, kY, kW, kH));
    }

private slots:
    void hitTest_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("edges");
        // Rectangle (100, 100, 300 x 200): right bound 400, bottom bound 300.
        QTest::newRow("inside") << QPoint(250, 200) << "";
        // A point hits an edge when it lies 0 to 10 pixels inside that bound, both ends included.
        // For the top, 110 - 100 = 10 is a hit and 111 - 100 = 11 is not; for the right, 400 - 400
        // = 0 is a hit and 401 is outside. Near two bounds at once it is a corner.
        QTest::newRow("5 inside left") << QPoint(105, 200) << "L";
        QTest::newRow("exactly 10 inside top") << QPoint(250, 110) << "T";
        QTest::newRow("11 inside top") << QPoint(250, 111) << "";
        QTest::newRow("right bound one beyond last column") << QPoint(400, 200) << "R";
        QTest::newRow("past right bound") << QPoint(401, 200) << "";
        QTest::newRow("bottom") << QPoint(250, 295) << "B";
        QTest::newRow("top-left") << QPoint(102, 103) << "TL";
        QTest::newRow("bottom-right") << QPoint(398, 299) << "BR";
        QTest::newRow("top-right") << QPoint(395, 100) << "TR";
        QTest::newRow("bottom-left") << QPoint(100, 300) << "BL";
    }
    void hitTest()
    {
        QFETCH(QPoint, point);
        QFETCH(QString, edges);
        const auto e = NcFramelessHelper::hitTest(QRect(100, 100, 300, 200), point);
        QString got;
        if (e.top) got += "T";
        if (e.bottom) got += "B";
        if (e.left) got += "L";
        if (e.right) got += "R";
        // Both strings are sorted so that the rows may write the letters in any order: TL and LT
        // compare equal.
        std::sort(got.begin(), got.end());
        std::sort(edges.begin(), edges.end());
        QCOMPARE(got, edges);
        QCOMPARE(e.onEdge(), !edges.isEmpty());
    }

    void attachMakesFramelessAndDetachRestores()
    {
        QWidget w;
        const Qt::WindowFlags before = w.windowFlags();
        {
            // The inner block makes the helper die before the widget, so the flags can still be
            // checked after its destructor has run.
            NcFramelessHelper helper;
            helper.attachTo(&w);
            // The second attach must change nothing. If it stored the flags again, it would store
            // the frameless ones and the detach below could not bring back the old ones. One
            // detach is also enough to undo both calls.
            helper.attachTo(&w);
            QVERIFY(helper.isAttached(&w));
            QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
            QVERIFY(w.hasMouseTracking());
            QVERIFY(w.testAttribute(Qt::WA_Hover));
            helper.detachFrom(&w);
            QVERIFY(!helper.isAttached(&w));
            QCOMPARE(w.windowFlags(), before);
            QVERIFY(!w.hasMouseTracking());
            // Attached once more so that the destructor has something to undo.
            helper.attachTo(&w);
        }
        // The helper's destructor detached it again.
        QCOMPARE(w.windowFlags(), before);
    }

    // Qt hides a visible window when its flags are changed, so the helper has to show it again
    // both on attaching and on detaching.
    void attachKeepsVisibility()
    {
        QWidget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        NcFramelessHelper helper;
        helper.attachTo(&w);
        QVERIFY(w.isVisible());
        helper.detachFrom(&w);
        QVERIFY(w.isVisible());
    }

    // Nobody calls detachFrom here, so the helper must drop its entry when the widget is
    // destroyed. The pointer afterwards serves only as an address to look up.
    void destroyedWidgetIsForgotten()
    {
        NcFramelessHelper helper;
        auto *w = new QWidget;
        helper.attachTo(w);
        delete w;
        QVERIFY(!helper.isAttached(w));
    }

    void dragLeftEdge_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("width");
        // The pressed edge jumps to the cursor: it was pressed 5 pixels inside.
        QTest::newRow("to the left widens") << -50 << kW + 45;
        // The press is at x 205 and the right edge is at 499. A move by 60 puts the left edge at
        // 265, so the width is 499 - 265 + 1 = 235, which is 300 - 65.
        QTest::newRow("to the right narrows") << 60 << kW - 65;
        // The left edge would go to 355, leaving 145 pixels, less than the minimum of 200. The
        // step is refused and not cut to the minimum, so the width stays 300.
        QTest::newRow("past the minimum stays") << 150 << kW;
    }
    void dragLeftEdge()
    {
        QFETCH(int, dx);
        QFETCH(int, width);
        QWidget w;
        w.setMinimumWidth(200);
        NcFramelessHelper helper;
        helper.attachTo(&w);
        showAt(w);
        // The edge opposite the dragged one must not move, even when the resize is refused.
        const int rightEdge = w.frameGeometry().right();
        const QPoint press(kX + 5, kY + kH / 2);
        uitest::drag(&w, press, press + QPoint(dx, 0));
        QCOMPARE(w.geometry().width(), width);
        QCOMPARE(w.geometry().right(), rightEdge);
        QVERIFY(w.width() >= w.minimumWidth());
        QCOMPARE(w.geometry().height(), kH);
    }

    void dragCornerAndBottom()
    {
        QWidget w;
        NcFramelessHelper helper;
        helper.attachTo(&w);
        showAt(w);
        // The pressed corner takes the cursor position as its last pixel.
        uitest::drag(&w, QPoint(kX + kW - 2, kY + kH - 2), QPoint(kX + kW + 39, kY + kH + 19));
        // The release point is (539, 369), so the width is 539 - 200 + 1 = 340 and the height 369
        // - 150 + 1 = 220.
        QCOMPARE(w.geometry(), QRect(kX, kY, kW + 40, kH + 20));
        // The top-left corner goes to the cursor at (190, 130) while the far corner stays at (539,
        // 369), giving 350 by 240.
        uitest::drag(&w, QPoint(kX + 5, kY + 5), QPoint(kX - 10, kY - 20));
        QCOMPARE(w.geometry(), QRect(kX - 10, kY - 20, kW + 50, kH + 40));
    }

    void dragMiddleMoves_data()
    {
        QTest::addColumn<bool>("movable");
        QTest::newRow("movable") << true;
        QTest::newRow("not movable") << false;
    }
    void dragMiddleMoves()
    {
        QFETCH(bool, movable);
        QWidget w;
        NcFramelessHelper helper;
        helper.attachTo(&w);
        helper.setMovable(movable);
        showAt(w);
        // The centre is more than 10 pixels from each edge, so the press can only mean a move.
        const QPoint press(kX + kW / 2, kY + kH / 2);
        uitest::drag(&w, press, press + QPoint(30, 40));
        const QPoint expected = movable ? QPoint(kX + 30, kY + 40) : QPoint(kX, kY);
        QCOMPARE(w.frameGeometry().topLeft(), expected);
        QCOMPARE(w.size(), QSize(kW, kH));
    }

    // With resizing off, a press in the edge band counts as a press in the middle. The cursor goes
    // from 203 to 183, so the whole window shifts by -20 and keeps its size.
    void notResizableEdgeDragMoves()
    {
        QWidget w;
        NcFramelessHelper helper;
        helper.attachTo(&w);
        helper.setResizable(false);
        showAt(w);
        uitest::drag(&w, QPoint(kX + 3, kY + 50), QPoint(kX - 17, kY + 50));
        QCOMPARE(w.frameGeometry(), QRect(kX - 20, kY, kW, kH));
    }

    void cursorShapes_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<int>("shape");
        QTest::newRow("left") << QPoint(3, 100) << int(Qt::SizeHorCursor);
        QTest::newRow("right") << QPoint(kW - 3, 100) << int(Qt::SizeHorCursor);
        QTest::newRow("top") << QPoint(150, 2) << int(Qt::SizeVerCursor);
        QTest::newRow("bottom") << QPoint(150, kH - 1) << int(Qt::SizeVerCursor);
        // Opposite corners share one diagonal cursor, so top-left and bottom-right are alike, and
        // so are top-right and bottom-left.
        QTest::newRow("top-left") << QPoint(2, 2) << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom-right") << QPoint(kW - 2, kH - 2) << int(Qt::SizeFDiagCursor);
        QTest::newRow("top-right") << QPoint(kW - 2, 2) << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom-left") << QPoint(2, kH - 2) << int(Qt::SizeBDiagCursor);
        QTest::newRow("middle") << QPoint(150, 100) << int(Qt::ArrowCursor);
    }
    void cursorShapes()
    {
        QFETCH(QPoint, offset);
        QFETCH(int, shape);
        QWidget w;
        NcFramelessHelper helper;
        helper.attachTo(&w);
        showAt(w);
        // A move with no drag before it is enough: the cursor follows the position alone.
        uitest::sendMouse(&w, QEvent::MouseMove, QPoint(kX, kY) + offset);
        QCOMPARE(int(w.cursor().shape()), shape);
        // Back to the middle gives the normal cursor again.
        uitest::sendMouse(&w, QEvent::MouseMove, QPoint(kX + 150, kY + 100));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    }

    void hoverMoveSetsCursor()
    {
        QWidget w;
        NcFramelessHelper helper;
        helper.attachTo(&w);
        showAt(w);
        // The hover position is in the widget's own coordinates, unlike the screen points given to
        // sendMouse, so x 2 is the left edge. The second point is the previous position.
        QHoverEvent hover(QEvent::HoverMove, QPointF(2, 100), QPointF(50, 50));
        QApplication::sendEvent(&w, &hover);
        QCOMPARE(w.cursor().shape(), Qt::SizeHorCursor);
    }

    void maximisedShowsNoResizeCursor()
    {
        QWidget w;
        NcFramelessHelper helper;
        helper.attachTo(&w);
        showAt(w);
        // Checked in the normal state first, so that the final check shows a change and not a
        // cursor that was never set.
        uitest::sendMouse(&w, QEvent::MouseMove, QPoint(kX + 2, kY + 100));
        QCOMPARE(w.cursor().shape(), Qt::SizeHorCursor);
        w.showMaximized();
        // The window system may apply the new state later, so the test waits for it before it
        // reads the geometry.
        QTRY_VERIFY(w.isMaximized());
        const QRect g = w.frameGeometry();
        uitest::sendMouse(&w, QEvent::MouseMove, QPoint(g.x() + 2, g.y() + 100));
        QVERIFY(w.cursor().shape() != Qt::SizeHorCursor);
    }

    // The one call a pop-up makes: its flags, its see-through margin and how
    // it may be dragged, for a shadowed panel and for a pictured window.
    void popUpSetUp_data()
    {
        QTest::addColumn<bool>("pictured");
        QTest::addColumn<int>("drag");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<bool>("resizes");
        using Drag = CFramelessWindow::Drag;
        // Two kinds times three drag modes make six rows.
        for (bool pictured : {false, true}) {
            const char *kind = pictured ? "pictured" : "panel";
            QTest::addRow("%s, stays", kind) << pictured << int(Drag::None) << false << false;
            QTest::addRow("%s, moves", kind) << pictured << int(Drag::Move) << true << false;
            QTest::addRow("%s, moves and resizes", kind)
                << pictured << int(Drag::MoveAndResize) << true << true;
        }
    }
    void popUpSetUp()
    {
        QFETCH(bool, pictured);
        QFETCH(int, drag);
        QFETCH(bool, moves);
        QFETCH(bool, resizes);
        QWidget w;
        auto *panel = new QWidget(&w);
        const auto mode = CFramelessWindow::Drag(drag);
        NcFramelessHelper *mover =
            pictured ? CFramelessWindow::framePictured(&w, Qt::Tool, mode)
                     : CFramelessWindow::frame(&w, panel, Qt::Tool, mode);
        // A helper comes back only when the window can be dragged; for Drag::None the result is
        // null.
        QCOMPARE(mover != nullptr, moves);
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w.windowFlags().testFlag(Qt::Tool));
        QCOMPARE(w.testAttribute(Qt::WA_TranslucentBackground), CWindowShadow::margined());
        // Only frame() gives the panel a shadow, and only where margined() holds; framePictured()
        // is not handed the panel at all.
        QCOMPARE(panel->graphicsEffect() != nullptr, !pictured && CWindowShadow::margined());

        showAt(w);
        const QPoint middle(kX + kW / 2, kY + kH / 2);
        uitest::drag(&w, middle, middle + QPoint(30, 40));
        const QPoint topLeft = moves ? QPoint(kX + 30, kY + 40) : QPoint(kX, kY);
        QCOMPARE(w.frameGeometry().topLeft(), topLeft);
        const QRect before = w.frameGeometry();
        // Taken from the current frame, because the first drag may already have moved the window.
        // The point lies 2 pixels inside the right edge, within the resize band.
        const QPoint rightEdge(before.right() - 2, before.center().y());
        uitest::drag(&w, rightEdge, rightEdge + QPoint(20, 0));
        // Only MoveAndResize widens the window here. With Drag::Move the same drag shifts it, and
        // with Drag::None nothing happens, so in both cases the width stays at 300.
        QCOMPARE(w.width() > kW, resizes);
    }

    void menuSetUp()
    {
        QMenu menu;
        CFramelessWindow::menu(&menu);
        // An exact comparison, so a leftover flag fails as well as a missing one.
        QCOMPARE(menu.windowFlags(),
                 Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        QCOMPARE(menu.testAttribute(Qt::WA_TranslucentBackground), CWindowShadow::margined());
    }

    void messageBoxOnlyMoves()
    {
        ZuMessageBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.move(300, 300);
        const QRect g = box.frameGeometry();
        // 3 pixels inside the left edge, where a resizable window would show the resize cursor,
        // and 60 down, below the title bar with its maximum height of 38.
        const QPoint edge(g.x() + 3, g.y() + 60);
        uitest::sendMouse(&box, QEvent::MouseMove, edge);
        QVERIFY(box.cursor().shape() != Qt::SizeHorCursor);
        uitest::drag(&box, edge, edge + QPoint(-40, 10));
        // The whole frame shifts by the drag distance; a resize would have kept the right edge in
        // place.
        QCOMPARE(box.frameGeometry(), g.translated(-40, 10));
        box.reject();
    }
};

// All three suites run even if an earlier one fails. The results are joined with |, so 0 means
// that all passed, but another value is no count of failures: 1 and 1 give 1, not 2.
int runMessageBoxSuites(int argc, char **argv)
{
    int status = 0;
    TestMessageBox messageBox;
    status |= QTest::qExec(&messageBox, argc, argv);
    TestTitleBar titleBar;
    status |= QTest::qExec(&titleBar, argc, argv);
    TestFrameless frameless;
    status |= QTest::qExec(&frameless, argc, argv);
    return status;
}

#include "tst_messagebox.moc"
