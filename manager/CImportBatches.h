#ifndef CIMPORTBATCHES_H
#define CIMPORTBATCHES_H

#include <QList>
#include <QString>

struct T_Chapter;

// How an imported book's chapters are cut into the requests that bring them
// to the service: at most kMaxChapters consecutive chapters a request, and no
// more text than keeps its form under kMaxFormBytes, well below the body the
// service takes for a batch. A chapter whose form alone is over that goes in
// a request of its own: a chapter's text is bounded, so it still fits.
class CImportBatches
{
public:
    static constexpr int kMaxChapters = 20;
    static constexpr qint64 kMaxFormBytes = 4 * 1024 * 1024;

    // The sizes of the consecutive batches, in order; they add up to the
    // number of chapters (a null chapter counts as one of no text).
    static QList<int> split(const QList<T_Chapter *> &chapters, qint64 maxFormBytes = kMaxFormBytes);

    // What a chapter's object adds to a batch's form: its name and text as
    // JSON strings, percent-encoded, with room for the keys and the numbers.
    static qint64 formBytesOf(const QString &name, const QString &content);
};

#endif // CIMPORTBATCHES_H
