/*
 * Counts text and lays it out in paragraphs: formatText builds on splitParagraphs, while
 * countWords reads the raw text and counts UTF-16 units other than layout characters, so "ab c"
 * gives 3.
 */
#include "manager/CUiManager.h"

namespace {
const QChar kIdeographicSpace(0x3000);
const QString kIndent = QString(2, kIdeographicSpace);
}

bool CUiManager::isLayoutChar(QChar ch)
{
    const ushort u = ch.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == 0x3000;
}

int CUiManager::countWords(const QString &text)
{
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (!isLayoutChar(text.at(i)))
            ++count;
    }
    return count;
}

void CUiManager::splitParagraphs(const QString &text, QStringList &out)
{
    QString copy = text;
    copy.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    copy.remove(QLatin1Char('\r'));
    copy.remove(QLatin1Char('\t'));
    // Ordinary spaces stay, since they separate words in Western text.
    copy.remove(kIdeographicSpace);
    out = copy.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}

void CUiManager::formatText(const QString &text, QString &out, bool indent, bool spaces)
{
    QStringList paragraphs;
    splitParagraphs(text, paragraphs);
    out.clear();
    const int last = paragraphs.size() - 1;
    for (int i = 0; i < paragraphs.size(); ++i) {
        const QString &paragraph = paragraphs.at(i);
        // Empty paragraphs vanish, but last still counts them: text ending in a line break keeps
        // that break, because its final paragraph is the empty one.
        if (paragraph.isEmpty())
            continue;
        if (indent)
            out += kIndent;
        out += paragraph;
        if (spaces && i < last)
            out += QLatin1Char('\n');
        if (i < last)
            out += QLatin1Char('\n');
    }
}
