#include "manager/CImportBatches.h"

#include "records/DbBookRecords.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The keys of a chapter's object, its five numbers (the service's volume id
// included, which the replay puts in), the JSON punctuation, all encoded,
// and the comma between objects.
constexpr qint64 kObjectFrameBytes = 512;
// The batch's brackets and the request's other fields.
constexpr qint64 kRequestFrameBytes = 1024;

// The length of bytes sent as a form value: every byte other than an ASCII
// letter, a digit or "-._~" becomes "%XX".
qint64 percentEncodedLength(const QByteArray &bytes)
{
    qint64 length = 0;
    for (const char c : bytes) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                          || c == '.' || c == '_' || c == '~';
        length += kept ? 1 : 3;
    }
    return length;
}

} // namespace

qint64 CImportBatches::formBytesOf(const QString &name, const QString &content)
{
    const QByteArray strings = QJsonDocument(QJsonArray{name, content}).toJson(QJsonDocument::Compact);
    return percentEncodedLength(strings) + kObjectFrameBytes;
}

QList<int> CImportBatches::split(const QList<T_Chapter *> &chapters, qint64 maxFormBytes)
{
    QList<int> sizes;
    int count = 0;
    qint64 bytes = kRequestFrameBytes;
    for (const T_Chapter *chapter : chapters) {
        const qint64 chapterBytes = chapter ? formBytesOf(chapter->name, chapter->content) : kObjectFrameBytes;
        if (count > 0 && (count == kMaxChapters || bytes + chapterBytes > maxFormBytes)) {
            sizes.append(count);
            count = 0;
            bytes = kRequestFrameBytes;
        }
        ++count;
        bytes += chapterBytes;
    }
    if (count > 0)
        sizes.append(count);
    return sizes;
}
