#ifndef CSENSITIVEWORDENGINE_H
#define CSENSITIVEWORDENGINE_H

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// One occurrence of a listed word in a checked text.
struct T_SensitiveHit
{
    int position = 0;   // first UTF-16 unit of the occurrence
    int length = 0;     // UTF-16 units of the listed word
    QString word;       // the listed word as stored in its list
};

// One line of the pinyin table: a toneless syllable and the characters
// (UTF-16 code values) that read as it.
struct T_PinyinEntry
{
    QString syllable;
    QVector<int> codePoints;
};

// Finds the words of the general list and of the author's own list in a
// text. One engine exists, owned by the shared model; GUI thread only.
class CSensitiveWordEngine
{
public:
    CSensitiveWordEngine() = default;
    ~CSensitiveWordEngine();
    CSensitiveWordEngine(const CSensitiveWordEngine &) = delete;
    CSensitiveWordEngine &operator=(const CSensitiveWordEngine &) = delete;

    // Adds the words of a "、"-separated text to the general list (which is
    // never emptied: it is loaded once per run).
    void setNormalWords(const QString &words);
    // Replaces the own list with the words of the text.
    void setCustomWords(const QString &words);
    const QString &customWordsText() const { return m_customText; }

    // lists: bit 1 the general list, bit 2 the own list. Returns the number
    // of hits, all occurrences, overlapping ones included.
    int checkText(const QString &text, int lists);
    const QList<T_SensitiveHit *> &hits() const { return m_hits; }

    // The toneless pinyin syllable of the first character of the text, or an
    // empty string (also for characters outside GB 2312). The reference lives
    // as long as the program.
    const QString &getPinyin(const QString &character);

    // Sign-out: the own list and the hits belong to the author who leaves;
    // the general list stays.
    void forgetAuthor();

private:
    void clearHits();
    void findAll(const QString &text, const QString &word);
    void loadPinyin();

    QMap<QString, QVector<QString> *> m_normalIndex;
    QString m_customText;
    QStringList m_customWords;
    QList<T_SensitiveHit *> m_hits;
    QVector<T_PinyinEntry *> m_pinyin;
};

#endif // CSENSITIVEWORDENGINE_H
