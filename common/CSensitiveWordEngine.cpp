/*
 * Searches a text for listed words and stores every occurrence as a heap-allocated hit, owned here
 * until the next check, sign-out or destruction. General words are grouped by their first UTF-16
 * unit, so a check skips a whole group when that unit is absent from the text; the author's words
 * are searched one by one. The pinyin lookup is independent of this and loads its table on first
 * use.
 */
#include "common/CSensitiveWordEngine.h"

#include <QFile>
#include <QTextStream>

namespace {
const QChar kSeparator(0x3001);
}

CSensitiveWordEngine::~CSensitiveWordEngine()
{
    clearHits();
    qDeleteAll(m_normalIndex);
    qDeleteAll(m_pinyin);
}

// Words pile up over calls without a duplicate check: a word added twice is reported twice for
// each occurrence.
void CSensitiveWordEngine::setNormalWords(const QString &words)
{
    const QStringList pieces = words.split(kSeparator, Qt::KeepEmptyParts);
    for (const QString &piece : pieces) {
        const QString word = piece.trimmed();
        if (word.isEmpty())
            continue;
        const QString key(word.at(0));
        QVector<QString> *bucket = m_normalIndex.value(key);
        if (!bucket) {
            bucket = new QVector<QString>;
            m_normalIndex.insert(key, bucket);
        }
        bucket->append(word);
    }
}

void CSensitiveWordEngine::setCustomWords(const QString &words)
{
    m_customWords.clear();
    m_customText = words;
    if (words.isEmpty())
        return;
    // Pieces stay untrimmed and may be empty, unlike general words; checkText skips the empty
    // ones.
    m_customWords = words.split(kSeparator, Qt::KeepEmptyParts);
}

// Frees the hits, so pointers taken from hits() earlier dangle afterwards.
void CSensitiveWordEngine::clearHits()
{
    qDeleteAll(m_hits);
    m_hits.clear();
}

void CSensitiveWordEngine::findAll(const QString &text, const QString &word)
{
    int p = text.indexOf(word, 0, Qt::CaseSensitive);
    while (p >= 0) {
        m_hits.append(new T_SensitiveHit{p, int(word.length()), word});
        // Advancing by one unit instead of the word's length finds overlaps: "aa" in "aaa" hits at
        // 0 and 1.
        p = text.indexOf(word, p + 1, Qt::CaseSensitive);
    }
}

// Hits come in list order, general words before the author's, and are not sorted by position.
int CSensitiveWordEngine::checkText(const QString &text, int lists)
{
    clearHits();
    if (lists & 1) {
        for (auto it = m_normalIndex.cbegin(); it != m_normalIndex.cend(); ++it) {
            if (!text.contains(it.key(), Qt::CaseSensitive))
                continue;
            for (const QString &word : *it.value())
                findAll(text, word);
        }
    }
    if (lists & 2) {
        for (const QString &word : qAsConst(m_customWords)) {
            if (!word.isEmpty())
                findAll(text, word);
        }
    }
    return m_hits.size();
}

void CSensitiveWordEngine::forgetAuthor()
{
    setCustomWords(QString());
    clearHits();
}

void CSensitiveWordEngine::loadPinyin()
{
    QFile file(QStringLiteral(":/res/txt/pinyin.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // The first empty line ends the table, even if more lines follow.
        if (line.isEmpty())
            break;
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() < 2)
            continue;
        auto *entry = new T_PinyinEntry;
        entry->syllable = fields.at(0);
        entry->codePoints.reserve(fields.size() - 1);
        for (int i = 1; i < fields.size(); ++i)
            entry->codePoints.append(fields.at(i).toInt(nullptr, 16));  // "0x" accepted; junk reads 0
        m_pinyin.append(entry);
    }
}

const QString &CSensitiveWordEngine::getPinyin(const QString &character)
{
    static const QString empty;
    if (character.isEmpty())
        return empty;
    // If the file could not be opened the table stays empty, and the next call tries again.
    if (m_pinyin.isEmpty())
        loadPinyin();
    const int unit = character.at(0).unicode();
    if (unit == 0)
        return empty;  // an unreadable code field is stored as 0
    // A character listed under several syllables gets the one that stands first in the table.
    for (const T_PinyinEntry *entry : qAsConst(m_pinyin)) {
        if (entry->codePoints.contains(unit))
            return entry->syllable;
    }
    return empty;
}
