/*
 * Writes the job tag as one line of comma-separated integers and reads it back by position.
 */
#include "records/HttpRecords.h"

#include <QStringList>

namespace {
constexpr int kTagParts = 13;
}

QByteArray T_Http_Custom::getUserData() const
{
    // This order is the wire format and differs from the order of declaration in the struct;
    // setUserData() must list the same fields in the same order, and kTagParts must match both.
    const int parts[kTagParts] = {uid, jobType, localBookId, bookId, localChapterId,
                                  chapterId, jobId, runNext, syn, localMemoId,
                                  memoId, localVolumeId, volumeId};
    QByteArray text;
    for (int i = 0; i < kTagParts; ++i) {
        if (i > 0)
            text.append(',');
        text.append(QByteArray::number(parts[i]));
    }
    return text;
}

void T_Http_Custom::setUserData(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // Checked before the first write, so a short text cannot leave the tag half overwritten.
    if (parts.size() < kTagParts)
        return;
    int *fields[kTagParts] = {&uid, &jobType, &localBookId, &bookId, &localChapterId,
                              &chapterId, &jobId, &runNext, &syn, &localMemoId,
                              &memoId, &localVolumeId, &volumeId};
    for (int i = 0; i < kTagParts; ++i)
        *fields[i] = parts.at(i).toInt(nullptr, 10);  // not a number: 0
}
