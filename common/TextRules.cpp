#include "common/TextRules.h"

namespace {
const QChar kIdeographicSpace(0x3000);
}

namespace TextRules {

bool isLayoutChar(QChar ch)
{
    const ushort u = ch.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == 0x3000;
}

int countWords(const QString &text)
{
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (!isLayoutChar(text.at(i)))
            ++count;
    }
    return count;
}

void splitParagraphs(const QString &text, QStringList &out)
{
    QString copy = text;
    copy.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    copy.remove(QLatin1Char('\r'));
    copy.remove(QLatin1Char('\t'));
    copy.remove(kIdeographicSpace);
    out = copy.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}

void layoutParagraphs(const QString &text, QString &out, bool indent, bool spaces, bool trim)
{
    const QString indentText(2, kIdeographicSpace);
    QStringList paragraphs;
    splitParagraphs(text, paragraphs);
    out.clear();
    const int last = paragraphs.size() - 1;
    for (int i = 0; i < paragraphs.size(); ++i) {
        const QString paragraph = trim ? paragraphs.at(i).trimmed() : paragraphs.at(i);
        if (paragraph.isEmpty())
            continue;
        if (indent)
            out += indentText;
        out += paragraph;
        if (spaces && i < last)
            out += QLatin1Char('\n');
        if (i < last)
            out += QLatin1Char('\n');
    }
}

void formatText(const QString &text, QString &out, bool indent, bool spaces)
{
    layoutParagraphs(text, out, indent, spaces, false);
}

void textToHtml(const QString &text, QString &html, int fontSize, int lineHeight, int indent,
                bool textIsMarkup)
{
    QStringList paragraphs;
    splitParagraphs(text, paragraphs);
    html = QStringLiteral("<html><body style=''>");
    const QString opening = QStringLiteral("<p style='line-height:%1px;text-indent:%2px;font-size:%3px;'>")
                                .arg(lineHeight)
                                .arg(indent)
                                .arg(fontSize);
    for (const QString &paragraph : qAsConst(paragraphs)) {
        if (paragraph.isEmpty())
            continue;
        const QString trimmed = paragraph.trimmed();
        html += opening + (textIsMarkup ? trimmed : trimmed.toHtmlEscaped()) + QStringLiteral("</p>");
    }
    html += QStringLiteral("</body></html>");
}

} // namespace TextRules
