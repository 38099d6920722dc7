// The program's own executable at the display scale 1.5, on a virtual X
// display large enough for its windows, with a window manager (openbox)
// and a compositing manager, against the local service: the sign-in
// dialog, a question box and the sensitive-word check are about one and a
// half times their size at scale 1, as xdotool finds them by the program's
// pid. The same author, started at each scale in turn, gives both sizes.
#include <QtTest>

#include "ProgramWalkFixture.h"
#include "ProgramWalkPlaces.h"
#include "support/DisplayScale.h"

using namespace programwindows;
using namespace programwalkplaces;

namespace {

const QString kPhone = QStringLiteral("13900000522");
const QString kBookName = QStringLiteral("Quiet Pages");

// Empty when the size is about scale times the size at scale 1 (the
// shadow margins and rounding aside); else what is wrong.
QString grownFault(const QString &what, const QSize &atOne, const QSize &scaled, double scale)
{
    const double w = double(scaled.width()) / atOne.width();
    const double h = double(scaled.height()) / atOne.height();
    if (qAbs(w - scale) <= 0.08 && qAbs(h - scale) <= 0.08)
        return QString();
    return QStringLiteral("%1: %2x%3 at scale 1, %4x%5 at %6")
        .arg(what)
        .arg(atOne.width())
        .arg(atOne.height())
        .arg(scaled.width())
        .arg(scaled.height())
        .arg(scale);
}

} // namespace

class TestProgramWalkScaled : public QObject, private ProgramWalkFixture
{
    Q_OBJECT

public:
    TestProgramWalkScaled() : ProgramWalkFixture(QStringLiteral("inkfarn-programwalk-scaled"), 30000) {}

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void signInDialogAtScaleOneAndAHalf();
    void signInAtScaleOne();
    void questionAndSensitiveWordsAtScaleOne();
    void questionAndSensitiveWordsGrowAtScaleOneAndAHalf();

private:
    bool startAt(double scale);
    void measureQuestionAndCheck(double scale, QSize *question, QSize *check);
    int ownBookId() const
    {
        return storeValue(QStringLiteral("select localId from tb_book where bookName = ?"), {kBookName}).toInt();
    }
    // A place at scale 1 where it lies at the scale the program runs at.
    QPoint at(const QPoint &p) const { return QPoint(qRound(p.x() * m_scale), qRound(p.y() * m_scale)); }

    double m_scale = 1.0;
    QSize m_signInScaled;
    QSize m_questionAtOne;
    QSize m_checkAtOne;
    XWindow m_shelf;
};

void TestProgramWalkScaled::initTestCase()
{
    const QString fault = startSession();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestProgramWalkScaled::cleanup()
{
    reportFailedStep(3000);
}

void TestProgramWalkScaled::cleanupTestCase()
{
    endSession();
}

// The program started on the settings file with the display scale.
bool TestProgramWalkScaled::startAt(double scale)
{
    stopProgram();
    useDisplayScale(scale);
    m_scale = scale;
    return startProgram();
}

// Before anyone signed in: the sign-in dialog at 1.5.
void TestProgramWalkScaled::signInDialogAtScaleOneAndAHalf()
{
    QVERIFY(startAt(1.5));
    const XWindow login = awaitOwn(named(kSignInTitle));
    QVERIFY2(!login.id.isEmpty(), "no sign-in dialog");
    keepPicture(steadyPicture(login), QStringLiteral("signin-1.5.png"));
    m_signInScaled = login.geometry.size();
}

// At scale 1 the sign-in dialog's size, then the author registers and signs in.
void TestProgramWalkScaled::signInAtScaleOne()
{
    QVERIFY(m_signInScaled.isValid());
    QVERIFY(startAt(1.0));
    const XWindow login = awaitOwn(named(kSignInTitle));
    QVERIFY2(!login.id.isEmpty(), "no sign-in dialog");
    const QString fault = grownFault(QStringLiteral("sign-in"), login.geometry.size(), m_signInScaled, 1.5);
    const QString signedIn = signInAndSkipTheShelfGuide(login, kPhone, &m_shelf);
    QVERIFY2(signedIn.isEmpty(), qPrintable(signedIn));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The question the notebook's delete asks (answered by Escape) and the
// sensitive-word check of the notebook's chapter: their sizes, pictures kept.
void TestProgramWalkScaled::measureQuestionAndCheck(double scale, QSize *question, QSize *check)
{
    const QString tag = QString::number(scale);
    const int books = storeValue(QStringLiteral("select count(*) from tb_book where status = 1"))
                          .toInt();
    const QPoint cover = at(kShelfFirstBook) - QPoint(missingShadowMargin(), missingShadowMargin());
    QVERIFY(rightClick(m_shelf, cover.x(), cover.y()));
    const XWindow menu = awaitOther({m_shelf});
    QVERIFY2(!menu.id.isEmpty(), "no book menu");
    QVERIFY(click(menu, menu.geometry.width() / 2, menu.geometry.height() - int(kMenuLastFromBottom * scale)));
    const XWindow box = awaitOther({m_shelf, menu});
    QVERIFY2(!box.id.isEmpty(), "no question after the book menu's delete");
    keepPicture(steadyPicture(box), QStringLiteral("question-%1.png").arg(tag));
    *question = box.geometry.size();
    QVERIFY(key(QStringLiteral("Escape")));
    QVERIFY2(gone(box), "the question stays after Escape");
    QCOMPARE(storeValue(QStringLiteral("select count(*) from tb_book where status = 1"))
                 .toInt(),
             books);

    QVERIFY(click(m_shelf, cover.x(), cover.y()));
    const XWindow writing = awaitOther({m_shelf});
    QVERIFY2(!writing.id.isEmpty(), "the notebook did not open");
    if (storedGuideStep(m_root.path()) < 6) {
        QVERIFY2(awaitGuideStep(m_root.path(), 6), "the writing window's guide did not come up");
        const QPoint skip = at(kWritingGuideSkip) - QPoint(missingShadowMargin(), missingShadowMargin());
        QVERIFY(click(writing, skip.x(), skip.y()));
        QVERIFY(awaitGuideStep(m_root.path(), 13));
    }
    const QPoint text = at(kIntoTheText);
    QVERIFY(click(writing, text.x(), text.y()));
    QVERIFY(key(QStringLiteral("F7")));
    const XWindow found = awaitOwn(named(QStringLiteral("敏感词检测")));
    QVERIFY2(!found.id.isEmpty(), "F7 opened no sensitive-word check");
    keepPicture(steadyPicture(found), QStringLiteral("sensitive-%1.png").arg(tag));
    *check = found.geometry.size();
    const QPoint close = at(kSensitiveClose);
    QVERIFY(click(found, close.x(), close.y()));
    QVERIFY2(gone(found), "the check stays after its ×");
}

// A book of the author's own (the notebook has no check), through the add
// card's menu and the create dialog; then the sizes at scale 1.
void TestProgramWalkScaled::questionAndSensitiveWordsAtScaleOne()
{
    QVERIFY(!m_shelf.id.isEmpty());
    const QString created = createBookFromAddCard(m_shelf, kShelfAddCard, kBookName);
    QVERIFY2(created.isEmpty(), qPrintable(created));
    QVERIFY(QTest::qWaitFor([this]() { return ownBookId() > 0; }, 15000));
    measureQuestionAndCheck(1.0, &m_questionAtOne, &m_checkAtOne);
    if (QTest::currentTestFailed())
        m_questionAtOne = m_checkAtOne = QSize();
}

// Started again at 1.5 (signed in by the stored session): the same windows.
void TestProgramWalkScaled::questionAndSensitiveWordsGrowAtScaleOneAndAHalf()
{
    QVERIFY(m_questionAtOne.isValid() && m_checkAtOne.isValid());
    stopProgram();
    // The author's book first on the shelf, as after the last writing in it.
    QVERIFY(writeStore(QStringLiteral("update tb_book set updateTime = (select max(updateTime) + 60 from tb_book) "
                                      "where localId = ?"),
                       {ownBookId()}));
    QVERIFY(startAt(1.5));
    m_shelf = awaitOwn([](const XWindow &w) { return w.geometry.width() > 1700; });
    QVERIFY2(!m_shelf.id.isEmpty(), "no bookshelf at 1.5");
    QSize question;
    QSize check;
    measureQuestionAndCheck(1.5, &question, &check);
    if (QTest::currentTestFailed())
        return;
    QStringList faults{grownFault(QStringLiteral("question"), m_questionAtOne, question, 1.5),
                       grownFault(QStringLiteral("sensitive words"), m_checkAtOne, check, 1.5)};
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestProgramWalkScaled)
#include "tst_programwalkscaled.moc"
