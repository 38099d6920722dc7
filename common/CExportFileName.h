#ifndef CEXPORTFILENAME_H
#define CEXPORTFILENAME_H

#include <QString>

// The file name proposed when a book, a chapter or an outline is exported.
// Names come from the author or the service, so they may hold anything.
class CExportFileName
{
public:
    CExportFileName() = delete;

    // The name without path separators, the characters \ / : * ? " < > |
    // and control characters, trimmed, and never "." or ".."; fallback when
    // nothing is left.
    static QString propose(const QString &name, const QString &fallback);

    // The one file type the exports write and the chapter import reads:
    // plain UTF-8 text, named in the author's language.
    static QString textFilter();
};

#endif // CEXPORTFILENAME_H
