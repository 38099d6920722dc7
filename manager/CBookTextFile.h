#ifndef CBOOKTEXTFILE_H
#define CBOOKTEXTFILE_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The result of a plain-text book import.
enum InkfarnError {
    InkfarnSuccess = 200,
    InkfarnWrongSuffix = 10006,   // the file's suffix is not "txt"
    InkfarnEmptyBookName = 10007,
    InkfarnEmptyText = 10008,     // nothing left after decoding
    InkfarnOpenFailed = 10009,
    InkfarnSplitFailed = 10011    // book or volume not made, or no chapter heading
};

// One volume of a text being imported: its heading and its chapters.
struct T_ImportVolume
{
    QString name;
    QStringList chapterNames;
    QStringList chapterBodies;
};

// Plain-text book files: decoding, cleaning and splitting a text by its
// numbered headings. Pure text work, safe on any thread.
class CBookTextFile
{
public:
    CBookTextFile() = delete;

    // A byte-order mark decides (UTF-8, UTF-16 LE or BE) and is dropped;
    // otherwise the bytes are UTF-8 when they are valid UTF-8, else GB18030.
    static QString decode(const QByteArray &bytes);

    // Drops tabs, carriage returns and attribute-less HTML tags, and decodes
    // the entities "&amp;", "&lt;", "&gt;", "&quot;", "&nbsp;" and "&#NN;".
    static void clearHtml(QString &text);

    // Splits text at every match of pattern (a QRegExp in RegExp2 syntax).
    // Each heading is its match without line feeds, trimmed; each body runs
    // to the next match. Text before the first match that is not blank comes
    // first, with an empty heading.
    static void splitByHeadings(QStringList &headings, QStringList &bodies, const QString &text,
                                const QString &pattern);

    // Whether any heading came from a match (the preface's is empty).
    static bool hasHeading(const QStringList &headings);

    // The volumes of an already cleaned text. With volume headings: one entry
    // per heading, chapters found inside each, and the chapters before the
    // first volume heading put at the front of the first volume. Without:
    // one entry named defaultVolume holding the whole text's chapters, or
    // nothing when the text holds no chapter heading. Text before a first
    // chapter heading becomes a chapter named prefaceName.
    static QList<T_ImportVolume> splitVolumes(const QString &text, const QString &volumePattern,
                                              const QString &chapterPattern,
                                              const QString &defaultVolume,
                                              const QString &prefaceName, bool *hasVolumes);
};

#endif // CBOOKTEXTFILE_H
