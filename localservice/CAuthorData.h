#ifndef CAUTHORDATA_H
#define CAUTHORDATA_H

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

struct TS_CallContext;
class CServiceStore;

// Look-ups that every writing path shares. Each one refuses the request
// (code 400) when the object does not exist or belongs to another author,
// so an author reaches only their own books, volumes, chapters and notes.
class CAuthorData
{
public:
    CAuthorData() = delete;

    static void requireBook(TS_CallContext &call, int bookId);
    // Marks an imported book complete once it holds every announced chapter.
    static void settleImport(TS_CallContext &call, int bookId);
    static void requireVolume(TS_CallContext &call, int bookId, int volumeId);
    // The book of a volume that the author owns.
    static int bookOfVolume(TS_CallContext &call, int volumeId);
    static void requireChapter(TS_CallContext &call, int bookId, int chapterId);
    static void requireOutline(TS_CallContext &call, int bookId, int outlineId);
    static void requireMemo(TS_CallContext &call, int memoId);

    // Characters other than space, tab, line feed, carriage return and
    // the ideographic space, counted in UTF-16 units.
    static int wordCount(const QString &text);
    static int bookWordCount(CServiceStore &store, int bookId);

    // The full record of one chapter as the chapter replies carry it.
    static QJsonObject chapterObject(CServiceStore &store, int chapterId);

    // A new author's row. Every author starts with a pen name ("作者" and
    // the number), so that rooms and rankings never show a blank player.
    static int newAuthor(CServiceStore &store, const QString &phone, const QByteArray &passwordVerifier,
                         const QByteArray &salt);

    // Moves the item `from` to the place of `to` in an ordered id list.
    static QList<int> moveToPlaceOf(QList<int> ids, int from, int to);
    // Applies the request's "move_order" to a book's rows of table (each
    // move names the row "from_<item>_id" and the row whose place it takes,
    // "to_<item>_id") and numbers the rows again from firstNumber. table and
    // item are the caller's constants, never the request's.
    static void applyMoveOrder(TS_CallContext &call, int bookId, const QString &table,
                               const QString &item, int firstNumber);
};

#endif // CAUTHORDATA_H
