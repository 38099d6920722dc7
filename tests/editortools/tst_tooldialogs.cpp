// The font colour picker and the writing settings dialog against a real
// store: live colour changes, close, default and confirm; the three flags.
#include <QtTest>

#include "../editor/EditorFixture.h"
#include "support/WindowKit.h"
#include "EditorToolsFixture.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/creation/CColorDialog.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Dialog_WritingSettings.h"
#include "ui/creation/HColorArea.h"
#include "ui/creation/PreviewColorArea.h"
#include "ui/creation/SVColorArea.h"
#include "ui/creation/T_ItemData.h"
#include "ui/creation/Widget_Creation_Content.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>

using namespace editortest;
using namespace toolstest;
using StoreQueries::count;
using StoreQueries::scalar;

namespace {
// Counts updates to the settings row inside the database. The table and trigger are temporary and
// made only if absent, so repeated calls are harmless; the delete sets the count back to zero.
// Call it after a test's own saves, or those are counted too.
void watchConfWrites()
{
    // Temporary objects belong to the connection that made them, so the count covers updates sent
    // through this default connection.
    QSqlQuery query(QSqlDatabase::database());
    query.exec(QStringLiteral("create temp table if not exists conf_writes (n integer)"));
    query.exec(QStringLiteral("delete from conf_writes"));
    // The trigger adds one row for each updated row, even when the new values equal the old ones.
    // That is how a confirm without changes still shows up as a write.
    query.exec(QStringLiteral("create temp trigger if not exists conf_written after update on tb_creation_conf "
                              "begin insert into conf_writes values (1); end"));
}

int confWrites()
{
    return count(QStringLiteral("select count(*) from conf_writes"));
}

// Reads the colour from the table, not from the shared record, so a test can tell a saved colour
// from one held only in memory. A null column and an empty string both come back as an empty
// string.
QString storedColour()
{
    return scalar(QStringLiteral("select fontColor from tb_creation_conf where uid = ?"), {Store::kUid}).toString();
}

// The colour the text area really uses, taken from the active group of its palette. Comparing it
// with the record shows whether a change reached the editor.
QColor editorColour(Widget_Creation_Content &content)
{
    return content.getTextEdit()->palette().color(QPalette::Active, QPalette::Text);
}
}

// Each test starts from a default record that init() has also saved to the store, so memory and
// table agree. Dialogs are driven through the CModalRunner handler, which gets the open dialog and
// returns its result.
class TestToolDialogs : public QObject
{
    Q_OBJECT
    Store m_store;
    CPublicManager *model = CPublicManager::getInstance();
    // Returns a reference, so assigning through it changes the one record that the dialogs and the
    // editor share.
    T_CreationConf &conf() { return model->creationConf(); }

    // Runs the picker from the editor's font colour action; `act` plays the
    // author's part while it is open and returns the dialog's result.
    void runPicker(Widget_Creation_Content &content, const std::function<int(CColorDialog *)> &act)
    {
        // The handler stays installed after this method returns, while the lambdas passed in refer
        // to locals of the calling test. cleanup() therefore replaces it after each test. A dialog
        // of another type is answered with 0.
        CModalRunner::setHandler([act](QDialog *dialog) {
            auto *picker = qobject_cast<CColorDialog *>(dialog);
            return picker ? act(picker) : 0;
        });
        // Only the id matters here: 25 is the font colour entry. The item lives on the stack, so
        // the press has to be finished when creation_btnPress returns.
        T_ItemData item;
        item.id = 25;
        content.creation_btnPress(&item);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_store.start());
        useDisplayScale(1.0);
    }
    // The order counts: the default record is saved first and watchConfWrites() comes after it,
    // since from the second test on the trigger already exists and would count this save.
    void init()
    {
        m_store.reset();
        conf() = T_CreationConf();
        conf().isFocusing = 0;
        QVERIFY(CJobManager::getInstance()->updateCreationConf(conf(), Store::kUid));
        watchConfWrites();
        applyStyle(Style_Light);
    }
    // Drops the previous test's handler, whose captured references are dead by now, and answers
    // any later dialog with 0.
    void cleanup() { CModalRunner::setHandler([](QDialog *) { return 0; }); }

    // At 1.25 the base size 352 x 412 grows to 440 x 515. The row for 1.5 expects that same size,
    // and the row for 1.75 expects the base size again.
    void pickerForm_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1") << 1.0 << QSize(352, 412);
        QTest::newRow("1.25") << 1.25 << QSize(440, 515);
        QTest::newRow("1.5") << 1.5 << QSize(440, 515);
        QTest::newRow("1.75") << 1.75 << QSize(352, 412);
    }
    void pickerForm()
    {
        QFETCH(double, scale);
        QFETCH(QSize, size);
        // The scale is set before the dialog is built, because its size is checked straight after
        // construction.
        useDisplayScale(scale);
        CColorDialog dialog(windowKit().toasts);
        QCOMPARE(dialog.size(), size);
        QCOMPARE(dialog.minimumSize(), size);
        QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("CommonWidgetBg")));
        QCOMPARE(dialog.findChild<CBaseTitleBar *>(QStringLiteral("widgetTitle"))->height() > 0, true);
        // The square stays 256 x 256 at each of the four scales, which gives one pixel per step of
        // saturation and value from 0 to 255.
        QCOMPARE(dialog.findChild<SVColorArea *>(QStringLiteral("svColorWgt"))->size(), QSize(256, 256));
        QCOMPARE(dialog.findChild<HColorArea *>(QStringLiteral("hColorWgt"))->minimumSize(), QSize(29, 270));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnRe"))->text(), QStringLiteral("恢复默认"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnConfirm"))->text(), QStringLiteral("确认"));
        useDisplayScale(1.0);
    }

    // The strip: top and bottom ends give red (360 and 0); the square clamps;
    // the ring turns from white to black above value 128.
    void pickerAreas()
    {
        HColorArea strip;
        strip.resize(29, 270);
        QSignalSpy hues(&strip, &HColorArea::hueChangedSignal);
        // Pairs of y and expected hue. The colours run over the 256 pixels from 7 to 263, with 360
        // at the top: 135 lies 128 pixels down, which is half way, so the hue is 180.
        const QList<QPair<int, int>> presses = {{7, 360}, {0, 360}, {263, 0}, {269, 0}, {135, 180}};
        for (const auto &press : presses) {
            QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(10, press.first));
            QCOMPARE(strip.hue(), press.second);
            QCOMPARE(hues.last().at(0).toInt(), press.second);
        }
        // Setting the hue from code must not emit the signal. The count stays at five, one for
        // each press above.
        strip.setHue(-1);
        QCOMPARE(hues.count(), presses.size());

        SVColorArea square;
        square.resize(256, 256);
        QSignalSpy picks(&square, &SVColorArea::svChangedSignal);
        // x gives the saturation and 255 - y the value: (100, 55) becomes 100 and 200. Points
        // outside are pulled to the edge, so (-5, -5) gives 0 and 255.
        const QList<QPair<QPoint, QPair<int, int>>> table = {
            {QPoint(-5, -5), {0, 255}}, {QPoint(300, 300), {255, 0}}, {QPoint(100, 55), {100, 200}}};
        for (const auto &row : table) {
            QTest::mousePress(&square, Qt::LeftButton, {}, row.first);
            QCOMPARE(square.saturation(), row.second.first);
            QCOMPARE(square.value(), row.second.second);
        }
        QCOMPARE(picks.count(), 3);
        // Ring colour: a pixel on the circle of radius 6 around the pick.
        for (const auto &ring : QList<QPair<int, QColor>>{{128, Qt::white}, {129, Qt::black}, {40, Qt::white}}) {
            // Pressing at y = 255 - value picks exactly that value. For 128 the pick is at (128,
            // 127), and the pixel six to the right, (134, 127), lies on the ring.
            QTest::mousePress(&square, Qt::LeftButton, {}, QPoint(128, 255 - ring.first));
            const QImage shot = square.grab().toImage();
            QCOMPARE(QColor(shot.pixel(128 + 6, 255 - ring.first)), ring.second);
        }
        // An achromatic colour: hue -1, a white hue layer.
        square.setColor(QColor(128, 128, 128));
        QCOMPARE(square.hue(), -1);
        PreviewColorArea preview;
        preview.svChangedSlot(0, 255, 255);
        // Compared as RGB values because two QColor objects holding the same colour in different
        // colour models are not equal.
        QCOMPARE(preview.color().rgb(), QColor(255, 0, 0).rgb());
    }

    // The editor follows while the picker is open; the title bar's close puts
    // the opening colour back and stores nothing; opening writes nothing.
    void pickerCloseRestores_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::newRow("own colour") << "#123456";
        QTest::newRow("skin colour") << "";
    }
    void pickerCloseRestores()
    {
        QFETCH(QString, opening);
        conf().fontColor = opening;
        QVERIFY(CJobManager::getInstance()->updateCreationConf(conf(), Store::kUid));
        // Clears the count after the opening colour was saved, so the final check for zero covers
        // only the picker.
        watchConfWrites();
        Widget_Creation_Content content;
        content.setWindowKit(windowKit());
        content.applyPalette();
        const QColor before = editorColour(content);
        QColor during;
        QString picked;
        // A marker that neither data row uses. Without it, a handler that never ran would look
        // like an empty opening colour.
        QString afterOpening = QStringLiteral("unset");
        runPicker(content, [&](CColorDialog *picker) {
            afterOpening = conf().fontColor;
            auto *square = picker->findChild<SVColorArea *>(QStringLiteral("svColorWgt"));
            // Picks saturation 250 and value 245 (255 - 10), a bright colour away from the opening
            // one.
            QTest::mousePress(square, Qt::LeftButton, {}, QPoint(250, 10));
            during = editorColour(content);
            picked = conf().fontColor;
            picker->findChild<CBaseTitleBar *>()->sig_close();
            return picker->result();
        });
        QCOMPARE(afterOpening, opening);
        QVERIFY(during != before);
        // The editor shows the colour that the shared record holds at that moment, so the live
        // change has reached both.
        QCOMPARE(during, QColor(picked));
        QCOMPARE(conf().fontColor, opening);
        QCOMPARE(editorColour(content), before);
        QCOMPARE(confWrites(), 0);
    }

    // "恢复默认" then "确认" stores the empty colour; Escape keeps the picker open.
    void pickerDefaultAndConfirm()
    {
        conf().fontColor = QStringLiteral("#aa0000");
        Widget_Creation_Content content;
        content.setWindowKit(windowKit());
        bool openAfterEscape = false;
        runPicker(content, [&](CColorDialog *picker) {
            // The picker must be visible first, otherwise the check that Escape leaves it open
            // would prove nothing.
            picker->show();
            QTest::keyClick(picker, Qt::Key_Escape);
            openAfterEscape = picker->isVisible() && picker->result() == 0;
            picker->findChild<QPushButton *>(QStringLiteral("btnRe"))->click();
            picker->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
            return picker->result();
        });
        QVERIFY(openAfterEscape);
        QCOMPARE(conf().fontColor, QString());
        QCOMPARE(storedColour(), QString());
        // Two clicks, one write: restoring the default changes the colour but only the confirm
        // saves it.
        QCOMPARE(confWrites(), 1);
        // A pick and confirm stores the picked colour.
        runPicker(content, [&](CColorDialog *picker) {
            QTest::mousePress(picker->findChild<SVColorArea *>(), Qt::LeftButton, {}, QPoint(255, 0));
            picker->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
            return picker->result();
        });
        QCOMPARE(storedColour(), conf().fontColor);
        // Needed next to the comparison above, which would also hold if both colours were still
        // empty from the first run.
        QVERIFY(!storedColour().isEmpty());
    }

    void settingsForm()
    {
        Dialog_WritingSettings dialog(windowKit().toasts);
        QCOMPARE(dialog.size(), QSize(352, 330));
        QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("CommonWidgetBg")));
        QCOMPARE(dialog.indentBox()->text(), QStringLiteral("首行缩进"));
        QCOMPARE(dialog.spacingBox()->text(), QStringLiteral("段与段之间增加空行"));
        QCOMPARE(dialog.punctuationBox()->text(), QStringLiteral("标点补全"));
        QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("widgetTitle"))->maximumHeight(), 44);
    }

    // Stored 2 opens unchecked and confirms as 0; confirm unchanged saves the
    // row once; cancel and Escape save nothing; a confirm is in the shared
    // record at once.
    void settingsConfirmAndCancel()
    {
        conf().isIndent = 2;
        conf().isSpaces = 1;
        conf().isAutoPunctuation = 0;
        {
            // Each dialog has its own block, so it is gone before the next one is built from the
            // current record.
            Dialog_WritingSettings dialog(windowKit().toasts);
            QVERIFY(!dialog.indentBox()->isChecked());
            QVERIFY(dialog.spacingBox()->isChecked());
            QVERIFY(!dialog.punctuationBox()->isChecked());
            dialog.findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(conf().isIndent, 0);
        QCOMPARE(conf().isSpaces, 1);
        QCOMPARE(confWrites(), 1);
        QCOMPARE(scalar("select isIndent from tb_creation_conf where uid = ?", {Store::kUid}).toInt(), 0);

        {
            Dialog_WritingSettings dialog(windowKit().toasts);
            dialog.indentBox()->setChecked(true);
            dialog.spacingBox()->setChecked(false);
            dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        {
            Dialog_WritingSettings dialog(windowKit().toasts);
            dialog.show();
            dialog.punctuationBox()->setChecked(true);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(!dialog.isVisible());
        }
        QCOMPARE(conf().isIndent, 0);
        QCOMPARE(conf().isAutoPunctuation, 0);
        // Still the one write from the first confirm; neither the cancel nor the Escape added
        // another.
        QCOMPARE(confWrites(), 1);

        // Through the editor's action 13 and F11, with the author's clicks.
        Widget_Creation_Content content;
        content.setWindowKit(windowKit());
        CModalRunner::setHandler([](QDialog *dialog) {
            auto *settings = qobject_cast<Dialog_WritingSettings *>(dialog);
            if (!settings)
                return 0;
            settings->punctuationBox()->setChecked(true);
            settings->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
            return settings->result();
        });
        // F11 is the shortcut of entry 13. The event is handed straight to the editor's hotkey
        // method, so no window needs the keyboard focus.
        QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
        content.creation_hotKeyPress(&f11);
        QCOMPARE(conf().isAutoPunctuation, 1);
        QCOMPARE(confWrites(), 2);
        QCOMPARE(scalar("select isAutoPunctuation from tb_creation_conf where uid = ?", {Store::kUid}).toInt(), 1);
    }
};

QTEST_MAIN(TestToolDialogs)
#include "tst_tooldialogs.moc"
