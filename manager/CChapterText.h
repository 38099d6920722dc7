#ifndef CCHAPTERTEXT_H
#define CCHAPTERTEXT_H

#include <QObject>
#include <QString>

struct T_Book;
struct T_Chapter;

// The one owner of a chapter's text while a window writes in it: it takes
// the text, stores it and queues its send in one change, knows what text is
// saved, and tells when the chapter is removed (deleted here or on another
// computer, put into the recycle bin, its book deleted for good). It holds
// ids, never the record: the record may be freed while a window waits.
// Handed out by CChapterTexts, one per chapter.
class CChapterText : public QObject
{
    Q_OBJECT
public:
    CChapterText(int localBookId, int localChapterId);

    int localBookId() const { return m_localBookId; }
    int localChapterId() const { return m_localChapterId; }

    enum class Send { WithQueue, Now };
    // Stores the text and queues it in one change. The chapter's record
    // (text, word count, time) takes it only once the store said yes; false
    // when the store refused it or the chapter is gone, the record then
    // keeping the text stored before. A chapter in the recycle bin still
    // takes its text.
    [[nodiscard]] bool store(const QString &text, Send send);
    // Whether this text is the one stored.
    bool isSaved(const QString &text) const;
    QString savedText() const;
    int savedWordCount() const;
    bool isRemoved() const { return m_removed; }
    // The store's reason for the last refusal, for the log.
    QString lastError() const;

    // The chapter's record, looked up again at each call (nullptr when gone).
    T_Chapter *chapter() const;
    T_Book *book() const;

signals:
    void removed(int localChapterId);

private:
    friend class CChapterTexts;
    void markRemoved();

    const int m_localBookId;
    const int m_localChapterId;
    bool m_removed = false;
};

#endif // CCHAPTERTEXT_H
