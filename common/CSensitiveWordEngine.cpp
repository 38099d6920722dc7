#include "common/CSensitiveWordEngine.h"

namespace {
const QChar kSeparator(0x3001);
}

CSensitiveWordEngine::~CSensitiveWordEngine()
{
    clearHits();
    qDeleteAll(m_normalIndex);
}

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
    m_customWords = words.split(kSeparator, Qt::KeepEmptyParts);
}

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
        p = text.indexOf(word, p + 1, Qt::CaseSensitive);
    }
}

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
