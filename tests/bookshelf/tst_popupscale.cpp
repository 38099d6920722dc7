#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

#include <functional>
#include <memory>

#include "common/CCommonHelper.h"
#include "support/DisplayScale.h"
#include "common/DPIAdapter.h"
#include "db/CInkfarnDb.h"
#include "ui/common/CQssManager.h"
#include "ui/bookshelf/Dialog_CreateBook.h"
#include "ui/bookshelf/Widget_GuideTips.h"
#include "ui/bookshelf/Widget_NoviceGuide.h"
#include "ui/creation/search/Dialog_Search.h"

namespace {


QString readSheet(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The application sheet as it is assembled at start-up for a theme at the
// current display scale (the manager keeps the sheets of its first scale).
void applyTheme(int theme, const QString &name)
{
    CQssManager::getInstance()->setStyle(theme);
    const double scale = DPIAdapter::getInstance()->getScale();
    QString sheet = readSheet(QStringLiteral(":/res/qss/%1.qss").arg(name))
                    + readSheet(QStringLiteral(":/res/qss/login.qss"));
    if (scale != 1.0)
        sheet += CQssManager::scalePixelSizes(readSheet(QStringLiteral(":/res/qss/adaptive.qss")), scale);
    qApp->setStyleSheet(sheet);
}

// A window shown as the author sees it, with the widget whose size the
// design gives at scale 1.
struct Shown
{
    std::unique_ptr<QWidget> owner;
    QWidget *window = nullptr;
};

Shown build(const QString &which)
{
    Shown shown;
    if (which == QLatin1String("search")) {
        shown.owner.reset(new Dialog_Search);
        shown.window = shown.owner.get();
    } else if (which == QLatin1String("create book")) {
        shown.owner.reset(new Dialog_CreateBook);
        shown.window = shown.owner.get();
    } else {
        const double s = DPIAdapter::getInstance()->getScale();
        shown.owner.reset(new QWidget);
        shown.owner->resize(int(900 * s), int(600 * s));
        auto *guide = new Widget_NoviceGuide(shown.owner.get());
        guide->setFixedSize(shown.owner->size());
        guide->showGuide(which == QLatin1String("guide long") ? 7 : 2);
        shown.window = guide->findChild<Widget_GuideTips *>();
    }
    shown.owner->show();
    return shown;
}

bool isAncestor(const QWidget *a, const QWidget *b)
{
    for (const QWidget *w = b->parentWidget(); w; w = w->parentWidget()) {
        if (w == a)
            return true;
    }
    return false;
}

// The widgets an author reads or clicks.
QList<QWidget *> parts(QWidget *window)
{
    QList<QWidget *> result;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!w->isVisibleTo(window) || w->size().isEmpty())
            continue;
        const auto *label = qobject_cast<QLabel *>(w);
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
            || (label && !label->text().isEmpty()))
            result << w;
    }
    return result;
}

QRect inWindow(QWidget *w, QWidget *window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

QString whyTextIsCut(QWidget *w)
{
    const QFontMetrics fm = w->fontMetrics();
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (!button->text().isEmpty() && fm.horizontalAdvance(button->text()) > button->width())
            return QStringLiteral("text wider than the button");
        if (!button->text().isEmpty() && fm.height() > button->height())
            return QStringLiteral("text taller than the button");
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            const QRect needed = fm.boundingRect(room, Qt::TextWordWrap | label->alignment(), label->text());
            if (needed.height() > room.height())
                return QStringLiteral("wrapped text taller than the label");
        } else if (fm.horizontalAdvance(label->text()) > room.width() || fm.height() > room.height()) {
            return QStringLiteral("text larger than the label");
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        if (fm.height() > edit->height())
            return QStringLiteral("text taller than the field");
    }
    return QString();
}

} // namespace

// The pop-ups follow the display scale: the window grows with it, every
// part grows at least with it, nothing overlaps, nothing is cut, in every theme.
class TestPopupScale : public QObject
{
    Q_OBJECT
    QString m_outDir;

private slots:
    void initTestCase()
    {
        QVERIFY(CInkfarnDb::getInstance()->init());
        CQssManager::getInstance()->loadCompiledThemes();
        m_outDir = QDir::temp().filePath(QStringLiteral("inkfarn-popup-scale"));
        QVERIFY(QDir().mkpath(m_outDir));
    }

    void followsScale_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QSize>("design");
        QTest::addColumn<double>("scale");
        const struct { const char *which; QSize design; } windows[] = {
            {"search", QSize(420, 278)},
            {"create book", QSize(390, 430)},
            {"guide", QSize(218, 120)},
            {"guide long", QSize(218, 120)},
        };
        for (const auto &window : windows) {
            for (double scale : {1.0, 1.5}) {
                QTest::addRow("%s @%g", window.which, scale)
                    << QString::fromLatin1(window.which) << window.design << scale;
            }
        }
    }
    void followsScale()
    {
        QFETCH(QString, which);
        QFETCH(QSize, design);
        QFETCH(double, scale);
        const struct { int theme; const char *name; } themes[] = {
            {Style_Light, "light"}, {Style_Dark, "dark"}, {Style_Green, "green"}, {Style_Geek, "geek"}};
        for (const auto &theme : themes) {
            // The parts' sizes at scale 1 in this theme, by name.
            useDisplayScale(1.0);
            applyTheme(theme.theme, QString::fromLatin1(theme.name));
            QHash<QString, QSize> base;
            {
                Shown shown = build(which);
                QVERIFY(shown.window);
                QVERIFY(QTest::qWaitForWindowExposed(shown.owner.get()));
                for (QWidget *w : parts(shown.window))
                    base.insert(w->objectName(), w->size());
            }

            useDisplayScale(scale);
            applyTheme(theme.theme, QString::fromLatin1(theme.name));
            Shown shown = build(which);
            QVERIFY(shown.window);
            QVERIFY(QTest::qWaitForWindowExposed(shown.owner.get()));
            QWidget *window = shown.window;
            const QString where = QStringLiteral("%1 %2").arg(which, QLatin1String(theme.name));
            QVERIFY(shown.window->grab().save(QDir(m_outDir).filePath(
                QStringLiteral("%1-%2-%3.png").arg(which, QLatin1String(theme.name)).arg(scale))));

            const QSizeF expected = QSizeF(design) * scale;
            QVERIFY2(qAbs(window->width() - expected.width()) <= expected.width() * 0.05
                         && qAbs(window->height() - expected.height()) <= expected.height() * 0.05,
                     qPrintable(QStringLiteral("%1: %2x%3, not about %4x%5").arg(where)
                                    .arg(window->width()).arg(window->height())
                                    .arg(expected.width()).arg(expected.height())));

            const QList<QWidget *> shownParts = parts(window);
            QVERIFY(!shownParts.isEmpty());
            for (QWidget *w : shownParts) {
                const QString part = where + QLatin1Char(' ') + w->objectName();
                QVERIFY2(window->rect().contains(inWindow(w, window)), qPrintable(part + " sticks out"));
                QVERIFY2(w->parentWidget()->rect().contains(w->geometry()),
                         qPrintable(part + " is cut by its parent"));
                const QString cut = whyTextIsCut(w);
                QVERIFY2(cut.isEmpty(), qPrintable(part + ": " + cut));
                if (base.contains(w->objectName()) && !qobject_cast<QLabel *>(w)) {
                    const double grown = double(w->height()) / base.value(w->objectName()).height();
                    QVERIFY2(grown >= 0.9 * scale,
                             qPrintable(QStringLiteral("%1 grew only %2 times in height").arg(part).arg(grown)));
                }
                for (QWidget *other : shownParts) {
                    if (other == w || isAncestor(w, other) || isAncestor(other, w))
                        continue;
                    QVERIFY2(!inWindow(w, window).intersects(inWindow(other, window)),
                             qPrintable(part + " overlaps " + other->objectName()));
                }
            }
        }
        useDisplayScale(1.0);
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir root;
    CCommonHelper::setDataRoot(root.path());
    useDisplayScale(1.0);
    QApplication app(argc, argv);
    QTranslator catalogue;
    if (!catalogue.load(QStringLiteral(":/res/client.qm")))
        return 1;
    QApplication::installTranslator(&catalogue);
    TestPopupScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_popupscale.moc"
