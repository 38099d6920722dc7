#ifndef BOOKSHELF_BOOK_H
#define BOOKSHELF_BOOK_H

#include <QMetaType>
#include <QString>

// What a book card or a preview tile shows of one book of the shelf.
struct BookShelf_Book
{
    int localBookId = 0;
    int wordNum = 0;
    QString bookName;
    QString localCover;
    bool isSyn = false;
    bool isImport = false;
    int synTotal = 0;  // replies the running synchronisation expects
    int synCount = 0;  // replies received so far
    bool importIncomplete = false;  // an import of it ended before all its chapters were stored

    bool operator==(const BookShelf_Book &other) const
    {
        return localBookId == other.localBookId && wordNum == other.wordNum && bookName == other.bookName
               && localCover == other.localCover && isSyn == other.isSyn && isImport == other.isImport
               && synTotal == other.synTotal && synCount == other.synCount
               && importIncomplete == other.importIncomplete;
    }
    // The display text of a card is the book's name.
    QString toString() const { return bookName; }
};

Q_DECLARE_METATYPE(BookShelf_Book)

#endif // BOOKSHELF_BOOK_H
