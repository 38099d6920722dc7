#ifndef CCHAPTERTEXTS_H
#define CCHAPTERTEXTS_H

#include <QHash>
#include <QObject>
#include <QSharedPointer>
#include <QWeakPointer>

#include "manager/CChapterText.h"

struct T_Book;
struct T_Chapter;

// Hands out the one owner of each chapter's text, by the chapter's local
// id: every window that writes a chapter's text shares it. An owner lives
// while someone holds it; the removal of its chapter is told through it.
class CChapterTexts : public QObject
{
    Q_OBJECT
public:
    static CChapterTexts *instance();

    // The owner of that chapter's text (made on first use).
    QSharedPointer<CChapterText> text(int localBookId, int localChapterId);
    // The owner if one is held, else nullptr.
    QSharedPointer<CChapterText> held(int localChapterId) const;

private:
    CChapterTexts();
    void chapterRemoved(int localChapterId);
    void bookRemoved(int localBookId);

    QHash<int, QWeakPointer<CChapterText>> m_texts;
};

#endif // CCHAPTERTEXTS_H
