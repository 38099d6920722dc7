/*
 * Exercises the custom widgets and the save dialog by clicking, sending hover events, firing
 * timers and grabbing painted images, then compares texts, geometry, visibility and pixels. Each
 * class is a separate QTest object, and runWidgetSuites runs them in turn within one process, so a
 * QApplication must already exist. Process-wide state, such as the file chooser held by
 * CModalRunner and the installed translator, carries over from one suite to the next and is
 * therefore put back after use. Many tests show the parent first, because isVisible() is false for
 * a child of a hidden window.
 */
#include <QtTest>

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTranslator>

#include "tst_suites.h"
#include "uitestutil.h"
#include "support/Waits.h"
#include "ui/common/CIconButton.h"
#include "ui/common/CModalRunner.h"
#include "records/DbBookRecords.h"
#include "ui/common/CPixmapContainer.h"
#include "ui/common/CTabButton.h"
#include "ui/common/CTextEdit.h"
#include "ui/common/CTimerButton.h"
#include "ui/common/CZuHeadButton.h"
#include "ui/common/CZuHeadLabel.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/common/widget_tips.h"

namespace {
// Fires timeout by name, since QTimer keeps that signal private and it cannot be emitted from
// here. The call is direct within one thread, so the button has already reacted on return and a
// countdown needs no real waiting.
void tick(CTimerButton &button)
{
    QMetaObject::invokeMethod(button.timer(), "timeout");
}

// A picture split into vertical bands of the given colours.
QString writeBands(const QString &path, const QSize &size, const QList<QColor> &colours)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // Integer division may leave a remainder, which the last band takes up so that no column stays
    // unpainted. The colour list must not be empty, or this divides by zero.
    const int band = size.width() / colours.size();
    for (int i = 0; i < colours.size(); ++i)
        painter.fillRect(i * band, 0, i == colours.size() - 1 ? size.width() - i * band : band,
                         size.height(), colours.at(i));
    // Painting has to be finished before the image is saved.
    painter.end();
    image.save(path);
    return path;
}

// Compares channel by channel with some slack, because smooth scaling and antialiasing shift
// colours slightly. A difference of 39 passes and 40 fails.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}
}

class TestTimerButton : public QObject
{
    Q_OBJECT
private slots:
    void initialState()
    {
        uitest::Catalogue catalogue;
        CTimerButton button;
        QVERIFY(button.isCheckable());
        QVERIFY(!button.isChecked());
        QCOMPARE(button.text(), QString::fromUtf8("获取验证码"));
        QCOMPARE(button.count(), 60);
        QCOMPARE(button.timer()->interval(), 1000);
        QVERIFY(!button.timer()->isActive());
    }

    void fullCountdown()
    {
        uitest::Catalogue catalogue;
        CTimerButton button;
        QSignalSpy timeout(&button, &CTimerButton::sig_timeout);
        // The click alone shows the full 60 and starts the timer; the first tick brings the text
        // to 59.
        button.click();
        QCOMPARE(button.text(), QString::fromUtf8("60s后重发"));
        QVERIFY(button.timer()->isActive());
        QVERIFY(button.isChecked());
        QStringList shown;
        for (int i = 0; i < 60; ++i) {
            tick(button);
            shown << button.text();
        }
        QCOMPARE(shown.first(), QString::fromUtf8("59s后重发"));
        QCOMPARE(shown.last(), QString::fromUtf8("0s后重发"));
        // Reaching 0 does not end the countdown yet. The 61st tick emits sig_timeout and restores
        // the text, the count and the unchecked state, so a real run lasts 61 periods.
        QCOMPARE(timeout.count(), 0);
        tick(button);
        QCOMPARE(timeout.count(), 1);
        QCOMPARE(button.text(), QString::fromUtf8("获取验证码"));
        QCOMPARE(button.count(), 60);
        QVERIFY(!button.isChecked());
        QVERIFY(!button.timer()->isActive());
    }

    void secondClickKeepsCount()
    {
        // No Catalogue object exists in this test, so the button shows its source text, "55s
        // after". A translation left behind by the tests above would make it fail.
        CTimerButton button;
        button.click();
        for (int i = 0; i < 5; ++i)
            tick(button);
        // Part of the period passes before the second click.
        QTRY_VERIFY(button.timer()->remainingTime() < 700);
        button.click();
        // Five ticks took 60 down to 55, and the second click must not start again from 60.
        QCOMPARE(button.count(), 55);
        QCOMPARE(button.text(), QString("55s after"));
        // The timer restarted its period with the second click.
        QVERIFY(button.timer()->remainingTime() > 800);
    }
};

class TestTips : public QObject
{
    Q_OBJECT
private slots:
    void formAndCentring()
    {
        QWidget parent;
        parent.resize(400, 300);
        widget_tips tips(&parent);
        QCOMPARE(tips.objectName(), QString("widget_tips"));
        QCOMPARE(tips.size(), QSize(130, 40));
        QVERIFY(tips.isHidden());
        QVERIFY(tips.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(tips.findChild<QWidget *>("widget_tips_bg"));
        parent.show();
        tips.showTip("wrong");
        QVERIFY(tips.isVisible());
        QCOMPARE(tips.findChild<QLabel *>("labelTips")->text(), QString("wrong"));
        // The tip lands at (135, 130), centred in its parent.
        QCOMPARE(tips.pos(), QPoint((400 - 130) / 2, (300 - 40) / 2));
    }

    // Shows that a second tip replaces the text but does not extend the time. If duration() is
    // 2000 ms and the second tip comes at 900 ms, the tip must hide near 2000 ms, while the
    // second's own time would run to about 2900 ms.
    void hidesTwoSecondsAfterFirstShow()
    {
        QWidget parent;
        parent.resize(400, 300);
        parent.show();
        widget_tips tips(&parent);
        // Started before the tip is shown, so the clock runs slightly ahead of the tip's own time
        // and the lower limit below stays on the cautious side.
        QElapsedTimer clock;
        clock.start();
        tips.showTip("a");
        // The second tip comes while the first is shown.
        QVERIFY(waits::nothingHappensFor(900, [&] { return !tips.isVisible(); }, "the first tip hidden early"));
        tips.showTip("b");
        // A timer of the second tip's own time, less what a coarse timer may
        // take off, notes whether the tip still shows when it ends.
        bool shownAtSecondsOwnTime = false;
        QTimer secondsOwnTime;
        secondsOwnTime.setSingleShot(true);
        secondsOwnTime.setTimerType(Qt::PreciseTimer);
        // The lambda refers to locals declared earlier than the timer. The timer is destroyed
        // first, and the connection goes with it.
        connect(&secondsOwnTime, &QTimer::timeout, [&] { shownAtSecondsOwnTime = tips.isVisible(); });
        secondsOwnTime.start(tips.duration() - 200);
        // Coarse timers may fire up to 5 % early.
        QVERIFY(waits::nothingHappensBefore(clock, 1800, [&] { return !tips.isVisible(); },
                                            "the tip hidden before the first one's time"));
        QTRY_VERIFY_WITH_TIMEOUT(!tips.isVisible(), 5000);
        // Waits until the probe has fired. Before that the flag is false anyway, and the last
        // check would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!secondsOwnTime.isActive(), 5000);
        // Hidden by the first tip's time, before the second's own time ends.
        QVERIFY(!shownAtSecondsOwnTime);
    }
};

class TestIconButton : public QObject
{
    Q_OBJECT
private slots:
    // The number is held within 0 to 99, so 150 reads "99" and -3 reads "0". One digit gives a
    // badge 16 wide, two digits one 20 wide. A hidden badge still gets its text and width.
    void badge_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("above 99") << true << 150 << "99" << 20;
        QTest::newRow("negative") << true << -3 << "0" << 16;
        QTest::newRow("single digit") << true << 9 << "9" << 16;
        QTest::newRow("ten") << true << 10 << "10" << 20;
        QTest::newRow("hidden whatever the count") << false << 42 << "42" << 20;
    }
    void badge()
    {
        QFETCH(bool, visible);
        QFETCH(int, count);
        QFETCH(QString, text);
        QFETCH(int, width);
        CIconButton button;
        // The pixel sizes expected here are those at scale 1.
        QCOMPARE(button.scale(), 1.0);
        button.show();
        button.setCount(visible, count);
        QCOMPARE(button.badge()->isVisible(), visible);
        QCOMPARE(button.badge()->text(), text);
        QCOMPARE(button.badge()->width(), width);
        QCOMPARE(button.badge()->height(), 16);
    }

    void layoutAndCheckedMirror()
    {
        CIconButton button;
        button.setCheckable(true);
        button.setIconObjectName("iconBooks");
        QCOMPARE(button.iconButton()->objectName(), QString("iconBooks"));
        // The inner icon lets mouse events through, so a click on it reaches the outer button.
        QVERIFY(button.iconButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(button.badge()->isHidden());
        // A radius of 8 is half the badge's height of 16, which makes a one-digit badge round.
        QVERIFY(button.badge()->styleSheet().contains("border-radius: 8px;"));
        QVERIFY(button.badge()->styleSheet().contains("font-size:11px;"));
        // The icon gets its size before the outer button is resized and shown, since its vertical
        // place depends on its height: (60 - 24) / 2 = 18.
        button.iconButton()->setFixedSize(24, 24);
        button.resize(200, 60);
        button.show();
        QCOMPARE(button.iconButton()->pos(), QPoint(32, (60 - 24) / 2));
        QVERIFY(button.iconButton()->isVisible());
        QCOMPARE(button.badge()->pos(), QPoint(128 + 20 + 2, 2));
        // The icon follows the outer button's checked state in both directions.
        button.setChecked(true);
        QVERIFY(button.iconButton()->isChecked());
        button.setChecked(false);
        QVERIFY(!button.iconButton()->isChecked());
    }
};

class TestTextEdit : public QObject
{
    Q_OBJECT
private slots:
    void counterFollowsText()
    {
        CTextEdit edit;
        QCOMPARE(edit.counterLabel()->text(), QString("0/500"));
        QVERIFY(edit.counterLabel()->isHidden());
        QCOMPARE(edit.counterLabel()->size(), QSize(100, 26));
        // The space is counted here, giving 12, whereas the counting rule of TextRules skips
        // spaces and would give 11.
        edit.setPlainText("hello world!");
        QCOMPARE(edit.counterLabel()->text(), QString("12/500"));
        // A new limit shows a count of 0 even though twelve characters were set just before. The
        // other tests of this class that set a limit do so before they set text.
        edit.setMaxLength(10000);
        QCOMPARE(edit.counterLabel()->text(), QString("0/10000"));
    }

    // The room left is the limit minus the present length, and only the pasted text is cut to fit.
    // With "abcde", a limit of 8 and the cursor at 2, there is room for 3: "012" goes in, "cde"
    // stays behind it, and the cursor ends at 2 + 3 = 5.
    void pasteCutsAtCursor_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursorAt");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursor");
        QTest::newRow("at end keeps first five pasted")
            << "abcde" << 5 << "0123456789ABCDEFGHIJ" << 10 << "abcde01234" << 10;
        QTest::newRow("in the middle")
            << "abcde" << 2 << "0123456789" << 8 << "ab012cde" << 5;
        QTest::newRow("fits") << "ab" << 2 << "cd" << 10 << "abcd" << 4;
    }
    void pasteCutsAtCursor()
    {
        QFETCH(QString, before);
        QFETCH(int, cursorAt);
        QFETCH(QString, pasted);
        QFETCH(int, max);
        QFETCH(QString, after);
        QFETCH(int, cursor);
        CTextEdit edit;
        edit.setMaxLength(max);
        edit.setPlainText(before);
        // textCursor() returns a copy, so the moved cursor has to be set back to take effect.
        QTextCursor c = edit.textCursor();
        c.setPosition(cursorAt);
        edit.setTextCursor(c);
        edit.insertPlainText(pasted);
        QCOMPARE(edit.toPlainText(), after);
        QCOMPARE(edit.textCursor().position(), cursor);
        QCOMPARE(edit.counterLabel()->text(), QString("%1/%2").arg(after.size()).arg(max));
    }

    void programTextTooLongKeepsItsBeginning()
    {
        CTextEdit edit;
        edit.setMaxLength(4);
        // Text set by the program is cut at the end too: of eight letters the first four remain.
        edit.setPlainText("abcdefgh");
        QCOMPARE(edit.toPlainText(), QString("abcd"));
    }

    void counterPlacedOnResize()
    {
        CTextEdit edit;
        // Set before the widget is shown, because the counter is hidden by default.
        edit.m_showCounter = true;
        edit.resize(300, 120);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // The resize is handled through events, so the position is polled rather than read once.
        // The counter ends up at (190, 92), 10 from the right edge and 2 from the bottom.
        QTRY_COMPARE(edit.counterLabel()->pos(), QPoint(300 - 100 - 10, 120 - 26 - 2));
        QVERIFY(edit.counterLabel()->isVisible());
    }
};

class TestPixmapContainer : public QObject
{
    Q_OBJECT
private slots:
    // The picture is scaled by the larger of the two ratios so that it covers the widget, and the
    // overflow is cut equally on both sides. For 100x400 in 200x100 the ratios are 2 and 0.25:
    // scaled by 2 it is 200x800, and the cut starts at (800 - 100) / 2 = 350. The rectangle is in
    // scaled coordinates, not in those of the original picture.
    void sourceRect_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<QSize>("scaled");
        QTest::addColumn<QRect>("source");
        QTest::newRow("same aspect drawn whole") << QSize(400, 200) << QSize(200, 100) << QSize(200, 100)
                                                 << QRect(0, 0, 200, 100);
        QTest::newRow("wide picture in tall widget") << QSize(400, 100) << QSize(100, 100) << QSize(400, 100)
                                                     << QRect(150, 0, 100, 100);
        QTest::newRow("tall picture in wide widget") << QSize(100, 400) << QSize(200, 100) << QSize(200, 800)
                                                     << QRect(0, 350, 200, 100);
    }
    void sourceRect()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, widget);
        QFETCH(QSize, scaled);
        QFETCH(QRect, source);
        QSize gotScaled;
        QCOMPARE(CPixmapContainer::sourceRect(picture, widget, &gotScaled), source);
        QCOMPARE(gotScaled, scaled);
    }

    // A picture smaller than the screen grows by the larger ratio: 1920 / 800 = 2.4 against 1080 /
    // 600 = 1.8, which gives 1920x1440. One that already covers the screen keeps its size, and a
    // null picture stays null.
    void smallPictureCoversScreen()
    {
        QPixmap p(800, 600);
        QCOMPARE(CPixmapContainer::coverScreen(p, QSize(1920, 1080)).size(), QSize(1920, 1440));
        QPixmap big(4000, 3000);
        QCOMPARE(CPixmapContainer::coverScreen(big, QSize(1920, 1080)).size(), QSize(4000, 3000));
        QVERIFY(CPixmapContainer::coverScreen(QPixmap(), QSize(1920, 1080)).isNull());
    }

    void paintsCroppedEqually()
    {
        QTemporaryDir dir;
        // Red | blue | green bands; a square widget shows only the blue middle.
        const QString path = writeBands(dir.filePath("bands.png"), QSize(3000, 1000),
                                        {Qt::red, Qt::blue, Qt::green});
        CPixmapContainer container;
        container.setPixmap(path);
        QVERIFY(!container.pixmap().isNull());
        container.resize(120, 120);
        // grab() paints the widget into a pixmap even though it was never shown. At 120 high the
        // picture is 360 wide with bands of 120, so the centred cut is exactly the blue one, and
        // the probes sit just inside its left and right edges.
        const QImage shot = container.grab().toImage();
        QVERIFY(near(shot.pixelColor(2, 60), Qt::blue));
        QVERIFY(near(shot.pixelColor(117, 60), Qt::blue));
        // A wide widget shows all three bands.
        container.resize(300, 100);
        // 300x100 has the picture's own 3:1 shape, so nothing is cut and the bands are 100 wide.
        const QImage wide = container.grab().toImage();
        QVERIFY(near(wide.pixelColor(5, 50), Qt::red));
        QVERIFY(near(wide.pixelColor(150, 50), Qt::blue));
        QVERIFY(near(wide.pixelColor(295, 50), Qt::green));
    }

    void missingFileLeavesNullPicture()
    {
        CPixmapContainer container;
        container.setPixmap("/nonexistent/theme.png");
        QVERIFY(container.pixmap().isNull());
        container.resize(50, 50);
        // Forces a paint with a null picture; getting through it is the whole check.
        container.grab();
    }
};

class TestHeadWidgets : public QObject
{
    Q_OBJECT
private slots:
    void headButtonPaintsSqueezedCircle()
    {
        QTemporaryDir dir;
        const QString path = writeBands(dir.filePath("head.png"), QSize(200, 100), {Qt::red, Qt::blue});
        CZuHeadButton button;
        button.resize(100, 100);
        QVERIFY(button.styleSheet().contains("border: none;"));
        QVERIFY(button.testAttribute(Qt::WA_Hover));
        button.setHeadImage(path);
        button.setHeadSize(100);
        // Both probes lie 25 pixels from the centre (50, 50), well within the circle's radius of
        // 50 and away from the colour border at x = 50.
        const QImage shot = button.grab().toImage();
        // Squeezed, not cropped: both halves of the picture are in the circle.
        QVERIFY(near(shot.pixelColor(25, 50), Qt::red));
        QVERIFY(near(shot.pixelColor(75, 50), Qt::blue));
        QCOMPARE(button.headPixmap().size(), QSize(100, 100));
    }

    void headButtonHoverShadesTheBottom()
    {
        QTemporaryDir dir;
        const QString path = writeBands(dir.filePath("white.png"), QSize(100, 100), {Qt::white});
        CZuHeadButton button;
        button.resize(100, 100);
        button.setHeadImage(path);
        button.setHeadSize(100);
        // The probe at y = 85 is low in the circle but still inside it. It is taken before the
        // hover event, as the reference for the shaded picture.
        const QColor plain = button.grab().toImage().pixelColor(50, 85);
        // Sent straight to the button, the event needs no real mouse pointer and has been handled
        // when sendEvent returns.
        QHoverEvent enter(QEvent::HoverEnter, QPointF(10, 10), QPointF(-1, -1));
        QApplication::sendEvent(&button, &enter);
        const QImage hovered = button.grab().toImage();
        // Lightness runs from 0 to 255, so plain white at 255 has to fall below 215.
        QVERIFY(hovered.pixelColor(50, 85).lightness() < plain.lightness() - 40);
        // The top of the circle stays unshaded.
        QVERIFY(near(hovered.pixelColor(50, 20), Qt::white));
    }

    // With no picture set, hovering must not draw the shade, so two buttons of equal size are
    // compared pixel by pixel.
    void headButtonWithoutPictureIsPlain()
    {
        CZuHeadButton plain;
        plain.resize(80, 80);
        CZuHeadButton hovered;
        hovered.resize(80, 80);
        QHoverEvent enter(QEvent::HoverEnter, QPointF(10, 10), QPointF(-1, -1));
        QApplication::sendEvent(&hovered, &enter);
        // Proves that the hover event arrived. Otherwise the two images would match for the wrong
        // reason.
        QVERIFY(hovered.isHovered());
        QCOMPARE(hovered.grab().toImage(), plain.grab().toImage());
    }

    // A move without a preceding enter is enough to set the flag, and a leave clears it.
    void headButtonHoverFlag()
    {
        CZuHeadButton button;
        QHoverEvent move(QEvent::HoverMove, QPointF(10, 10), QPointF(9, 9));
        QApplication::sendEvent(&button, &move);
        QVERIFY(button.isHovered());
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(10, 10));
        QApplication::sendEvent(&button, &leave);
        QVERIFY(!button.isHovered());
    }

    void headLabelPicksFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("chosen") << "/tmp/me.png";
        // An empty path from the chooser stands for a cancelled dialog.
        QTest::newRow("cancelled") << "";
    }
    void headLabelPicksFile()
    {
        QFETCH(QString, chosen);
        QString caption, filter;
        // Replaces the modal dialog with a function that records what it was asked and answers at
        // once, so the click below does not wait for a user.
        CModalRunner::setFileChooser([&](QWidget *, const QString &c, const QString &, const QString &f) {
            caption = c;
            filter = f;
            return chosen;
        });
        CZuHeadLabel label;
        label.resize(60, 60);
        label.show();
        QCOMPARE(label.editButton()->size(), QSize(60, 60));
        QCOMPARE(label.editButton()->cursor().shape(), Qt::PointingHandCursor);
        QHoverEvent enter(QEvent::HoverEnter, QPointF(10, 10), QPointF(-1, -1));
        // Hovering over the label brings up the edit button, which covers its whole area.
        QApplication::sendEvent(&label, &enter);
        QVERIFY(!label.editButton()->isHidden());
        QSignalSpy spy(&label, &CZuHeadLabel::sigPath);
        // The chooser runs within the click, so the signal has been recorded by the time click()
        // returns.
        label.editButton()->click();
        // The chooser refers to locals of this slot, so it is taken out once the click is done.
        CModalRunner::setFileChooser(nullptr);
        QCOMPARE(caption, QString("Select one picture"));
        QCOMPARE(filter, QString("Files (*.jpg *.png *.gif *.bmp *.jpeg *.JPG *.PNG *.GIF *.BMP *.JPEG)"));
        // The edit button hides again whether a file was chosen or not; the signal goes out only
        // for a real choice.
        QVERIFY(label.editButton()->isHidden());
        QCOMPARE(spy.count(), chosen.isEmpty() ? 0 : 1);
        // After a cancel the spy is empty and has no first entry to read.
        if (!chosen.isEmpty())
            QCOMPARE(spy.at(0).at(0).toString(), chosen);
    }

    void headLabelStyleSheetPicture()
    {
        CZuHeadLabel label;
        // The path goes into the style sheet unchanged, and the sheet holds nothing else.
        label.setHeadImage("/data/img/head.png");
        QCOMPARE(label.styleSheet(), QString("border-image: url(/data/img/head.png);"));
    }
};

class TestClientTips : public QObject
{
    Q_OBJECT
private slots:
    // Kind 0 has a colour of its own. The unknown kind 9 gets the success colour, yet kind() still
    // reports 9.
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("colour");
        QTest::newRow("error") << 0 << "#FDEAE8";
        QTest::newRow("success") << 1 << "#CFF4DE";
        QTest::newRow("any other") << 9 << "#CFF4DE";
    }
    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, colour);
        QWidget window;
        window.resize(800, 600);
        window.show();
        Widget_ClientTips tips(&window);
        tips.showTip("Saved", kind, 1000);
        QVERIFY(tips.isVisible());
        QCOMPARE(tips.kind(), kind);
        QCOMPARE(tips.text(), QString("Saved"));
        QVERIFY(tips.background()->styleSheet().contains(colour));
        // Repeats the font the width is expected to follow, so the text can be measured here. The
        // tip must be 86 pixels wider than the text.
        QFont font(QStringLiteral("微软雅黑"));
        font.setPixelSize(16);
        QCOMPARE(tips.width(), QFontMetrics(font).boundingRect("Saved").width() + 86);
        QCOMPARE(tips.pos(), QPoint((800 - tips.width()) / 2, 66));
        // The last argument of showTip sets the fade alone. The hold stays at 1200 ms, so this tip
        // lasts about 2200 ms altogether.
        QCOMPARE(tips.holdTimer()->interval(), 1200);
        QCOMPARE(tips.fadeDuration(), 1000);
        QVERIFY(tips.holdTimer()->isActive());
    }

    void hidesAfterHoldAndFade()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        Widget_ClientTips tips(&window);
        tips.showTip("x", 1, 100);
        // Hold and fade come to 1200 + 100 = 1300 ms, which leaves ample margin before the limit.
        QTRY_VERIFY_WITH_TIMEOUT(!tips.isVisible(), 2500);
        // Shown again: full opacity, visible.
        tips.showTip("y", 0, 3000);
        QVERIFY(tips.isVisible());
        QCOMPARE(tips.fadeDuration(), 3000);
        QCOMPARE(tips.holdTimer()->interval(), 1200);
    }
};

class TestTabButton : public QObject
{
    Q_OBJECT
private:
    // Delivers one hover event directly and synchronously. Being outside the slots section, it is
    // not run as a test.
    static void hover(QWidget *w, QEvent::Type type)
    {
        QHoverEvent event(type, QPointF(5, 5), QPointF(4, 4));
        QApplication::sendEvent(w, &event);
    }

private slots:
    void construction()
    {
        CTabButton tab;
        QCOMPARE(tab.objectName(), QString("TabButton"));
        QVERIFY(tab.isCheckable());
        // The separator is switched on from the start, but its label stays hidden until the tab is
        // shown.
        QVERIFY(tab.line());
        QCOMPARE(tab.closeButton()->objectName(), QString("TabCloseBtn"));
        QCOMPARE(tab.closeButton()->size(), QSize(20, 20));
        QCOMPARE(tab.lineLabel()->objectName(), QString("TabLine"));
        QCOMPARE(tab.lineLabel()->size(), QSize(1, 16));
        QVERIFY(tab.closeButton()->isHidden());
        QVERIFY(tab.lineLabel()->isHidden());
        QVERIFY(!tab.chapter());
    }

    void titles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short shown whole") << QString::fromUtf8("第一章") << false;
        QTest::newRow("long cut with ellipsis")
            << QString::fromUtf8("第一千二百三十四章 一个非常非常非常长的章节名字") << true;
    }
    void titles()
    {
        QFETCH(QString, name);
        QFETCH(bool, elided);
        CTabButton tab;
        tab.resize(128, 32);
        T_Chapter chapter;
        chapter.name = name;
        // Opening a chapter also checks the tab and makes it visible, while setChapter further
        // down changes the title alone.
        tab.openChapter(&chapter);
        QCOMPARE(tab.chapter(), &chapter);
        QVERIFY(tab.isChecked());
        QVERIFY(!tab.isHidden());
        QFont font(QStringLiteral("微软雅黑"));
        font.setPixelSize(12);
        // The title may take 98 pixels, the tab's width less 30. A longer one is cut and ends with
        // the ellipsis U+2026. The font here has to match the tab's own for the measure to mean
        // anything.
        QVERIFY(QFontMetrics(font).horizontalAdvance(tab.text()) <= 128 - 30);
        QCOMPARE(tab.text().endsWith(QChar(0x2026)), elided);
        QCOMPARE(tab.text() == name, !elided);
        // A rename keeps the checked state.
        chapter.name = "x";
        tab.setChecked(false);
        // The pointer is the same as before, so the name must be read again and not skipped as
        // unchanged.
        tab.setChapter(&chapter);
        QCOMPARE(tab.text(), QString("x"));
        QVERIFY(!tab.isChecked());
    }

    // A null chapter is ignored by both calls: the tab is neither checked nor renamed.
    void nullChapterChangesNothingElse()
    {
        CTabButton tab;
        tab.setText("old");
        tab.openChapter(nullptr);
        QVERIFY(!tab.isChecked());
        QCOMPARE(tab.text(), QString("old"));
        tab.setChapter(nullptr);
        QCOMPARE(tab.text(), QString("old"));
    }

    void hoverShowsCloseButton()
    {
        CTabButton tab;
        tab.resize(128, 32);
        tab.show();
        hover(&tab, QEvent::HoverEnter);
        QVERIFY(tab.closeButton()->isVisible());
        hover(&tab, QEvent::HoverLeave);
        QVERIFY(!tab.closeButton()->isVisible());
        // A move alone also shows the close button, which matters when no enter event came first.
        hover(&tab, QEvent::HoverMove);
        QVERIFY(tab.closeButton()->isVisible());
        QSignalSpy closed(&tab, &CTabButton::sig_close);
        tab.closeButton()->click();
        QCOMPARE(closed.count(), 1);
        // Closing must not select the tab: the click stays with the close button.
        QVERIFY(!tab.isChecked());
        // The close button sits at (98, 6), and the line at x = 127 fills the tab's last column.
        QCOMPARE(tab.closeButton()->pos(), QPoint(128 - 20 - 10, (32 - 20) / 2));
        QCOMPARE(tab.lineLabel()->pos(), QPoint(127, (32 - 16) / 2));
    }

    // The separator shows when it is switched on and the tab is unchecked. The steps change one
    // condition at a time, so that neither setter can show the line while the other condition
    // forbids it.
    void separatorRule()
    {
        CTabButton tab;
        tab.resize(128, 32);
        tab.show();
        QVERIFY(tab.lineLabel()->isVisible());
        tab.setChecked(true);
        QVERIFY(!tab.lineLabel()->isVisible());
        tab.setLine(true);
        QVERIFY(!tab.lineLabel()->isVisible());
        tab.setChecked(false);
        QVERIFY(tab.lineLabel()->isVisible());

        QSignalSpy changed(&tab, &CTabButton::lineChanged);
        tab.setLine(false);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!tab.line());
        QVERIFY(!tab.lineLabel()->isVisible());
        // A resize places the line anew and must not bring it back; the check and uncheck after it
        // must not either.
        tab.resize(140, 32);
        QVERIFY(!tab.lineLabel()->isVisible());
        tab.setChecked(true);
        tab.setChecked(false);
        QVERIFY(!tab.lineLabel()->isVisible());
        // setProperty returns true for a declared property and false when it merely adds a dynamic
        // one, so this also proves that line can be set by name.
        QVERIFY(tab.setProperty("line", true));
        QVERIFY(tab.lineLabel()->isVisible());
    }
};

// The save dialog the exports run: a name typed without ".txt" is written
// with it, a name with it keeps it once, and the dialog's own labels come
// from the program's catalogue in Chinese.
class TestSaveDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
        // Qt keeps a pointer and takes no ownership, so the translator is a member that lives
        // until cleanupTestCase removes it.
        QCoreApplication::installTranslator(&m_catalogue);
        // With no chooser set, getSaveFileName opens a real dialog, which the polling timer in the
        // test needs.
        CModalRunner::setFileChooser(nullptr);
    }
    void cleanupTestCase() { QCoreApplication::removeTranslator(&m_catalogue); }

    void typedNameGetsTheSuffix_data()
    {
        // The suffix has to come from the filter; where there are two filters, the first one
        // decides. The written column is the path expected back, and no file is created here.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("written");
        QTest::newRow("book export, bare name") << "(*.txt)" << "night-ferry" << "night-ferry.txt";
        QTest::newRow("outline export, bare name") << "Text files(*.txt);;Text files (*.doc)" << "outline" << "outline.txt";
        QTest::newRow("name with the suffix") << "Text files(*.txt)" << "chapter1.txt" << "chapter1.txt";
    }
    void typedNameGetsTheSuffix()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typedName);
        QFETCH(QString, written);
        QStringList labels;
        bool typed = false;
        QElapsedTimer waited;
        waited.start();
        // getSaveFileName blocks in an event loop of its own, so the dialog can be driven only
        // from a timer that was started before the call. It polls because the dialog appears at an
        // unknown moment.
        QTimer poll;
        poll.setInterval(50);
        connect(&poll, &QTimer::timeout, this, [&]() {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || typed) {
                if (dialog && waited.elapsed() > 10000)
                    dialog->reject();  // fails below rather than waiting for ever
                return;
            }
            // Set before any key is sent, so a later poll cannot type the name a second time.
            typed = true;
            // The texts are collected while the dialog is open, because it is gone once the call
            // returns.
            for (QLabel *label : dialog->findChildren<QLabel *>())
                labels << label->text();
            for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
                labels << button->text();
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // Removes the suggested name, to which the typed one would otherwise be added.
            name->clear();
            QTest::keyClicks(name, typedName);
            QTest::keyClick(name, Qt::Key_Return);
        });
        poll.start();
        const QString path = CModalRunner::getSaveFileName(nullptr, QStringLiteral("请选择保存的位置"),
                                                           m_folder.filePath(QStringLiteral("建议的名字")), filter);
        QCOMPARE(path, m_folder.filePath(written));
        // The ampersand marks the shortcut key and is part of the stored text. On failure the
        // message lists every text that was found.
        QVERIFY2(labels.contains(QStringLiteral("保存(&S)")), qPrintable(labels.join(QLatin1Char('|'))));
        QVERIFY(labels.contains(QStringLiteral("取消")));
        QVERIFY(labels.contains(QStringLiteral("文件名(&N)：")));
        // Also rules out a dialog that mixes Chinese and English labels.
        QVERIFY(!labels.contains(QStringLiteral("&Save")));
        QVERIFY(!labels.contains(QStringLiteral("Cancel")));
    }

private:
    // The folder and its contents are deleted together with the test object.
    QTemporaryDir m_folder;
    QTranslator m_catalogue;
};

// Runs every suite even after one has failed. qExec returns 0 on success, so the combined value is
// 0 only if all of them passed. It is not a count of failures: 1 and 2 combine to 3, but 2 and 2
// stay 2.
int runWidgetSuites(int argc, char **argv)
{
    int status = 0;
    TestTimerButton timerButton;
    status |= QTest::qExec(&timerButton, argc, argv);
    TestTips tips;
    status |= QTest::qExec(&tips, argc, argv);
    TestIconButton iconButton;
    status |= QTest::qExec(&iconButton, argc, argv);
    TestTextEdit textEdit;
    status |= QTest::qExec(&textEdit, argc, argv);
    TestPixmapContainer pixmapContainer;
    status |= QTest::qExec(&pixmapContainer, argc, argv);
    TestHeadWidgets headWidgets;
    status |= QTest::qExec(&headWidgets, argc, argv);
    TestTabButton tabButton;
    status |= QTest::qExec(&tabButton, argc, argv);
    TestClientTips clientTips;
    status |= QTest::qExec(&clientTips, argc, argv);
    TestSaveDialog saveDialog;
    status |= QTest::qExec(&saveDialog, argc, argv);
    return status;
}

#include "tst_widgets.moc"
