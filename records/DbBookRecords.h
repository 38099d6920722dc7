#ifndef DBBOOKRECORDS_H
#define DBBOOKRECORDS_H

#include <QList>
#include <QString>

// One chapter (a tb_chapter row). Its text is loaded on demand.
struct T_Chapter
{
    int localId = 0;
    int chapterId = 0;
    int localBookId = 0;
    int bookId = 0;
    int orderNum = 0;
    QString name;
    bool isContentLoaded = false;
    QString content;
    int wordCount = 0;
    int status = 0;         // 0: in the chapter recycle bin; anything else: live
    int createTime = 0;
    int updateTime = 0;
    int recycleTime = 0;
    int localVolumeId = 0;
    int volumeId = 0;

    // Sets wordCount by the program's word-count rule.
    void calcWordCount();
};

// One volume (a tb_volume row).
struct T_Volume
{
    int localId = 0;
    int volumeId = 0;
    int localBookId = 0;
    int bookId = 0;
    int orderNum = 0;
    QString volumeName;
    int status = 1;         // 1 live, 0 deleted
    int createTime = 0;
};

// One outline item (a tb_outline row) with its view state.
struct T_Outline
{
    int localId = 0;
    int outlineId = 0;
    int bookId = 0;
    int localBookId = 0;
    int orderNum = 0;
    int type = 0;           // 1 book, 2 plot, 3 characters, 4 custom
    QString title;
    QString content;
    int createTime = 0;
    bool checked = false;   // view state, never stored
    bool expanded = false;
    bool editing = false;
    int moveLine = -1;
};

// The outline block of a book; the book owns the items.
struct T_OutlineList
{
    int localBookId = 0;
    int bookId = 0;
    QList<T_Outline *> items;
};

// One saved version of a chapter's text (a tb_contentblade row).
struct T_ContentBlade
{
    int localId = 0;
    int uid = 0;
    int localBookId = 0;
    int localChapterId = 0;
    int bookId = 0;
    int chapterId = 0;
    int bladeId = 0;        // the service's version id; 0 for a local version
    QString content;
    int wordCount = 0;
    int createTime = 0;
};

// One book (a tb_book row) with everything it holds while the program runs.
// The book owns every record of its four lists; it cannot be copied.
struct T_Book
{
    int localId = 0;
    int bookId = 0;
    int authorId = 0;
    QString bookName;
    int cateId = 0;
    int cateFid = 0;
    int channelType = 0;
    int chapterCount = 0;
    QString coverUrl;
    QString localCover;
    QString intro;
    int wordNum = 0;
    int createTime = 0;
    int updateTime = 0;
    int recyleTime = 0;
    bool isChapterLoaded = false;
    bool isImporting = false;
    bool importIncomplete = false;  // an import of it ended before all its chapters were stored
    QList<T_Chapter *> chapterList;
    QList<T_Chapter *> recycleChapterList;
    bool isSyncing = false;
    int lastEditChapterId = 0;
    int orderType = 0;      // 0 ascending, otherwise descending
    double money = 0.0;     // yuan per thousand characters
    int synCount = 0;
    int synBackCount = 0;
    T_OutlineList outlineList;
    int status = 1;         // 1 on the bookshelf, otherwise recycled
    QList<T_Volume *> volumeList;

    T_Book() = default;
    ~T_Book();
    T_Book(const T_Book &) = delete;
    T_Book &operator=(const T_Book &) = delete;

    // Frees the chapters, recycled chapters and outline items; the volumes stay.
    void clear();
    T_Chapter *getChapter(int localChapterId) const;
    T_Volume *getVolume(int localVolumeId) const;
    void updateWordNum();
    void removeOutline(int localOutlineId);

    // Look-ups by the service's ids (0 finds nothing); chapters in both lists.
    T_Chapter *getChapterById(int chapterId) const;
    T_Volume *getVolumeById(int volumeId) const;
    // The local id of the volume with that service id, or -1.
    int getVolumeLocalId(int volumeId) const;
    // The service id of the volume with that local id, or -1.
    int getVolumeServerId(int localVolumeId) const;
    T_Outline *getOutline(int localOutlineId) const;
    T_Outline *getOutlineById(int outlineId) const;
    // Takes the chapter out of whichever list holds it and frees it.
    void removeChapter(int localChapterId);
    // Status 0 moves the chapter into the recycled list, anything else back.
    void setChapterStatus(T_Chapter *chapter, int status);
    // Adds delta to the order of every chapter (both lists) of that volume
    // whose order is at least fromOrder.
    void shiftChapterOrder(int localVolumeId, int fromOrder, int delta);
};

#endif // DBBOOKRECORDS_H
