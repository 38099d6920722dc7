#ifndef SCREENSHOTS_H
#define SCREENSHOTS_H

// What every screenshot test does the same way: the theme table, the check
// that each text shown has a glyph in its font (and is translated), the
// check that a picture is not blank and has its size, waiting until a
// window is drawn, and saving the picture where the developer looks.
#include <QAbstractButton>
#include <QColor>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <cmath>

#include "ui/common/CQssManager.h"

namespace screenshots {

// Columns "style" (int) and "name" (QString), one row per theme; with
// allFour false only light and dark.
inline void themeRows(bool allFour = true)
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("name");
    QTest::newRow("light") << int(Style_Light) << QStringLiteral("light");
    QTest::newRow("dark") << int(Style_Dark) << QStringLiteral("dark");
    if (!allFour)
        return;
    QTest::newRow("green") << int(Style_Green) << QStringLiteral("green");
    QTest::newRow("geek") << int(Style_Geek) << QStringLiteral("geek");
}

inline bool hasHan(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

// Every character but spaces has a glyph in the font (or its fallback for
// simplified Chinese); *missing gets the first that has none.
inline bool hasGlyphs(const QFont &font, const QString &text, QString *missing = nullptr)
{
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    const QFontMetrics metrics(font);
    for (const QChar c : text) {
        if (c.isSpace() || c.unicode() == 0x3000)
            continue;
        if (!raw.supportsCharacter(c) && !metrics.inFont(c)) {
            if (missing)
                *missing = QString(c);
            return false;
        }
    }
    return true;
}

// The texts shown by the visible labels and buttons under root: each one
// has its glyphs and, with translated set, holds a Han character or is a
// plain Latin one matching latin (digits, letters, signs) or is shown by
// a widget named in anyLanguage; checked counts them. The line edits' placeholders need their glyphs. fault names the
// first text that fails.
struct TextCheck
{
    int checked = 0;
    QString fault;
};

inline TextCheck checkTexts(QWidget *root, bool translated = false,
                            const QRegularExpression &latin = QRegularExpression(
                                QStringLiteral("^[0-9a-zA-Z .+()/_-]+$")),
                            const QStringList &anyLanguage = {})
{
    TextCheck result;
    const auto check = [&](QWidget *w, const QString &text) {
        if (!result.fault.isEmpty() || text.trimmed().isEmpty())
            return;
        ++result.checked;
        QString missing;
        if (!hasGlyphs(w->font(), text, &missing))
            result.fault = QStringLiteral("no glyph for %1 in %2 (%3)").arg(missing, text, w->objectName());
        else if (translated && !hasHan(text) && !latin.match(text).hasMatch()
                 && !anyLanguage.contains(w->objectName()))
            result.fault = QStringLiteral("untranslated %1 (%2)").arg(text, w->objectName());
    };
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w))
            check(w, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            check(w, button->text());
    }
    // Placeholders, shown or not, need their glyphs (they may be any language).
    for (QLineEdit *edit : root->findChildren<QLineEdit *>()) {
        QString missing;
        if (result.fault.isEmpty() && !hasGlyphs(edit->font(), edit->placeholderText(), &missing))
            result.fault = QStringLiteral("no glyph for %1 in %2 (%3)")
                               .arg(missing, edit->placeholderText(), edit->objectName());
    }
    return result;
}

// Texts of a page that the author sees: labels, buttons, placeholders.
inline QStringList visibleTexts(const QWidget *page)
{
    QStringList texts;
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    }
    for (const QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && !button->text().isEmpty())
            texts << button->text();
    }
    for (const QLineEdit *edit : page->findChildren<QLineEdit *>()) {
        if (edit->isVisible() && !edit->placeholderText().isEmpty())
            texts << edit->placeholderText();
    }
    return texts;
}

// The contrast ratio of two colours, 1 (alike) to 21 (black on white), from
// their relative luminance; text wants 4.5, large text and marks 3.
inline double contrast(const QColor &a, const QColor &b)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const auto luminance = [&](const QColor &c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Distinct colours on a grid of every step-th pixel: a blank picture has one.
inline int colourCount(const QImage &image, int step = 2)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += step) {
        for (int x = 0; x < image.width(); x += step)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

// Empty when the picture has the expected size in widget pixels (when one
// is given) and at least minColours colours; else what is wrong.
inline QString pictureFault(const QImage &image, int minColours, const QSize &expected = QSize())
{
    if (image.isNull())
        return QStringLiteral("no picture");
    const QSize size(qRound(image.width() / image.devicePixelRatio()),
                     qRound(image.height() / image.devicePixelRatio()));
    if (expected.isValid() && size != expected)
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(size.width())
            .arg(size.height())
            .arg(expected.width())
            .arg(expected.height());
    const int colours = colourCount(image);
    if (colours < minColours)
        return QStringLiteral("blank: %1 colours").arg(colours);
    return QString();
}

// Waits until the widget is drawn: shown on the screen (unless it is kept
// off it) and two grabs in a row alike (pending layouts, polish and paints
// done). A window with a
// running animation may never hold still; then the wait ends at the
// time-out and answers false.
inline bool settle(QWidget *widget, int timeoutMs = 3000)
{
    if (!widget->window()->testAttribute(Qt::WA_DontShowOnScreen)
        && !QTest::qWaitForWindowExposed(widget->window(), timeoutMs))
        return false;
    QImage last = widget->grab().toImage();
    bool first = true;
    return QTest::qWaitFor(
        [&]() {
            if (first) {  // the events pending now run before the next grab
                first = false;
                return false;
            }
            const QImage now = widget->grab().toImage();
            const bool same = now == last;
            last = now;
            return same;
        },
        timeoutMs);
}

// Saves into the temporary folder's dir; answers the file's path, or empty.
inline QString save(const QImage &image, const QString &dir, const QString &fileName)
{
    const QString folder = QDir::temp().filePath(dir);
    const QString file = QDir(folder).filePath(fileName);
    if (!QDir().mkpath(folder) || !image.save(file))
        return QString();
    qInfo("screenshot: %s", qPrintable(file));
    return file;
}

} // namespace screenshots

#endif // SCREENSHOTS_H
