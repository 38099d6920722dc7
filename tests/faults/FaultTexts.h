#ifndef FAULTTEXTS_H
#define FAULTTEXTS_H

#include <QCryptographicHash>
#include <QString>

// The texts the fault runs save: made from the chapter and the save's
// number, so a journal line of the number and the digest names the text.
namespace FaultTexts {

inline QString text(int localChapterId, int seq, int length)
{
    static const QString pieces = QStringLiteral("夜雨灯下书生提笔写山河，风起云涌。\n");
    QString made = QStringLiteral("[%1-%2]").arg(localChapterId).arg(seq);
    while (made.size() < length)
        made += pieces.at((made.size() + seq) % pieces.size());
    return made.left(qMax(length, 1));
}

inline QString digest(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace FaultTexts

#endif // FAULTTEXTS_H
