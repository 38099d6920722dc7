#ifndef IMPORTTESTSUPPORT_H
#define IMPORTTESTSUPPORT_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextCodec>

namespace ImportTest {

// A generated serial novel: chapter headings "第N章 ..." and bodies of
// paragraphs written with common characters and a few that only GB18030
// (not GBK) can encode.
struct Novel
{
    QStringList names;
    QStringList bodies;
    QString text;
};

inline Novel makeNovel(int chapters, int charsPerChapter)
{
    // No "第" or "蒂": a body never looks like a heading.
    static const QString common = QString::fromUtf8(
        "天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜金生"
        "丽水玉出昆冈剑号巨阙珠称夜光果珍李柰菜重芥姜海咸河淡鳞潜羽翔龙师火帝鸟官人皇");
    // U+20000, U+2A6A5, U+3400, U+4DB5 and the euro sign: outside GBK.
    static const QStringList rare = QString::fromUtf8("𠀀 𪚥 㐀 䶵 €").split(QLatin1Char(' '));
    Novel novel;
    novel.text.reserve(chapters * (charsPerChapter + 24));
    for (int c = 1; c <= chapters; ++c) {
        const QString name = QString::fromUtf8("第%1章 风雨%2").arg(c).arg(c % 97);
        QString body;
        body.reserve(charsPerChapter + 8);
        int i = c;
        while (body.size() < charsPerChapter) {
            body += QString::fromUtf8("　　");
            for (int k = 0; k < 60; ++k, ++i)
                body += common.at((i * 7 + k) % common.size());
            body += rare.at((c + i) % rare.size());
            body += QString::fromUtf8("。\n");
        }
        novel.names << name;
        novel.bodies << body;
        novel.text += name + QLatin1Char('\n') + body;
    }
    return novel;
}

inline QByteArray encode(const char *codec, const QString &text)
{
    return QTextCodec::codecForName(codec)->fromUnicode(text);
}

} // namespace ImportTest

#endif // IMPORTTESTSUPPORT_H
