#ifndef CCHANGELOG_H
#define CCHANGELOG_H

#include <QJsonArray>
#include <QJsonObject>

class CServiceStore;
struct TS_Session;

// Kinds of change that other sessions of the author receive in their
// change lists. Note changes travel in the note pass, all others in the
// book pass.
enum ChangeType {
    kChangeBookAdd = 1,
    kChangeBookData = 2,
    kChangeBookRecycle = 3,
    kChangeChapterAdd = 4,
    kChangeChapterMove = 5,
    kChangeChapterRecycle = 6,
    kChangeChapterDelete = 7,
    kChangeChapterRestore = 8,
    kChangeChapterContent = 9,
    kChangeChapterVersions = 11,
    kChangeStatistics = 12,
    kChangeProfile = 13,
    kChangeMemoAdd = 15,
    kChangeMemoEdit = 16,
    kChangeMemoDelete = 17,
    kChangeOwnWords = 18,
    kChangeChapterTexts = 19,
    kChangeOutlineAdd = 21,
    kChangeOutlineEdit = 22,
    kChangeOutlineDelete = 23,
    kChangeOutlineMove = 24,
    kChangeVolumeAdd = 25,
    kChangeVolumeEdit = 26,
    kChangeVolumeMove = 27,
    kChangeVolumeDelete = 28,
    kChangeVolumeRestore = 29,
    kChangeBookDelete = 30,
    kChangeBookRestore = 31,
};

class CChangeLog
{
public:
    explicit CChangeLog(CServiceStore &store);

    static int passOf(int changeType);

    // Records a change made through the given session.
    void record(const TS_Session &session, int changeType, int bookId, int chapterId,
                const QJsonObject &extra = QJsonObject());

    // The changes that other sessions made after the session's confirmed
    // position in the pass (0 books, 1 notes), oldest first. Repeated
    // "fetch again" changes of one object are sent once, at their last place,
    // except on a full page (the program asks again while pages are full).
    QJsonArray changeList(const TS_Session &session, int pass);

    // Confirms the pass that holds the change taskId up to that change.
    void confirm(const TS_Session &session, int taskId);

    static constexpr int kListLimit = 500;

private:
    CServiceStore &m_store;
};

#endif // CCHANGELOG_H
