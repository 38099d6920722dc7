#ifndef CBOOKVOLUMECONTROLLER_H
#define CBOOKVOLUMECONTROLLER_H

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "volume/CBookChapterModel.h"
#include "volume/CBookChapterSortModel.h"
#include "volume/CBookVolumeModel.h"
#include "volume/CBookVolumeSortModel.h"

class QAction;
class QMenu;
class QQuickItem;
class QQuickWidget;
class CEditorAccess;
class CJobManager;
class CPublicManager;
class CWindowToasts;
struct T_Book;
struct T_Chapter;
struct T_Volume;

// The one object behind the volume and chapter tree of the writing window:
// builds the tree's Qt Quick view and models, turns the author's clicks,
// drags and menu entries into selections, editor changes and queued jobs.
class CBookVolumeController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTutorialBookId = -1024;
    static constexpr int kVolumeEditDelayMs = 10;
    static constexpr int kChapterEditDelayMs = 100;
    static constexpr int kFocusReturnMs = 200;

    static CBookVolumeController *getInstance();

    // The writing window's editor the tree opens chapters in, and its toasts;
    // the writing window hands them over when it is made. Until then the
    // tree changes no editor and tells nothing.
    void setWindowParts(CEditorAccess *editor, CWindowToasts *toasts);

    // ---- called by other classes ------------------------------------------
    QQuickWidget *getView();
    void loadBook(T_Book *book, T_Chapter *chapter);
    void refreshBook(T_Book *book);
    void selectChapter(T_Chapter *chapter);
    QMap<int, int> getChapterOrderMap(int localVolumeId) const;
    void addChapter(T_Book *book, T_Chapter *chapter);
    T_Volume *createVolume(T_Book *book, bool syn);
    void createChapter(T_Book *book, int localVolumeId, bool open);
    void restoreChapter(T_Book *book, T_Chapter *chapter);
    void deleteVolume();
    void deleteChapter();
    bool importChapter(QString &content);
    void exportChapter(T_Chapter *chapter);
    // Lets go of a chapter whose record is about to be freed.
    void releaseChapter(T_Chapter *chapter);
    // Lets go of a book whose record is about to be freed.
    void releaseBook(int localBookId);
    // The tree follows the book jobs' notifications while it lives.
    void followBookJobs();
    // A volume the jobs made: the open book's tree shows it and opens its name.
    void showNewVolume(T_Book *book, T_Volume *volume);

    T_Book *book() const { return m_book; }
    T_Chapter *currentChapter() const { return m_chapter; }
    CBookVolumeModel *volumeModel() const { return m_volumeModel; }
    CBookVolumeSortModel *volumeSortModel() const { return m_volumeSortModel; }
    QMenu *chapterMenu() const { return m_chapterMenu; }
    QMenu *volumeMenu() const { return m_volumeMenu; }

    // ---- invoked from the view --------------------------------------------
    Q_INVOKABLE CBookChapterModel *getChapterModel(int index);
    Q_INVOKABLE CBookChapterSortModel *getChapterSortModel(int index);
    Q_INVOKABLE void createNewVolume();
    Q_INVOKABLE void createNewChapter();
    Q_INVOKABLE void openRecycleBin();
    Q_INVOKABLE void sortChapters();
    Q_INVOKABLE void expand(int localId, bool expand);
    Q_INVOKABLE void expandAll(bool expand);
    Q_INVOKABLE void moveVolume(int from, int to, int count);
    Q_INVOKABLE void moveVolumePos(int index, bool bottom);
    Q_INVOKABLE void moveVolumePos(int index);
    Q_INVOKABLE void moveChapter(int from, int localFromVolumeId, int to, int localToVolumeId,
                                 bool bottom);
    Q_INVOKABLE void moveChapter(int from, int localFromVolumeId, int to, int localToVolumeId);
    Q_INVOKABLE void moveChapterPos(int index, int fromVolumeId, int toVolumeId, bool bottom);
    Q_INVOKABLE void moveChapterPos(int index, int fromVolumeId, int toVolumeId);
    Q_INVOKABLE void clearVolumeLines();
    Q_INVOKABLE void clearChapterLines();
    Q_INVOKABLE void selectedVolume(int index);
    Q_INVOKABLE void selectedChapter(int localVolumeId, int index, int localChapterId);
    Q_INVOKABLE void editVolume(int index, bool edit);
    Q_INVOKABLE void editChapter(int localVolumeId, int index, bool edit);
    Q_INVOKABLE void changeVolumeName(int index, QString name);
    Q_INVOKABLE void changeChapterName(int localVolumeId, int localChapterId, int index,
                                       QString name);
    Q_INVOKABLE double scale();
    Q_INVOKABLE void clearFocus();
    Q_INVOKABLE int getTheme();
    Q_INVOKABLE int getSort();
    Q_INVOKABLE void showMenu(int type, QPoint pos, int localVolumeId, int localChapterId,
                              int volumeIndex, int chapterIndex);

signals:
    void sigTheme();
    void sigSort(int type);
    void sigVolumeAdd(int sort);
    void sigRecycle();

private:
    CBookVolumeController();
    void buildMenus();
    QAction *addMenuAction(QMenu *menu, const char *key);
    void addDeleteEntry(QMenu *menu, const char *key, void (CBookVolumeController::*slot)());
    int volumeSourceRow(int proxyRow) const;
    int chapterSourceRow(int localVolumeId, int proxyRow) const;
    bool isTutorial() const;
    // The store refused a change of the tree: the author is told and the
    // tree is drawn again from the book as the store keeps it.
    void refuseChange();
    // The chapter's record as the model holds it now, by ids: null once a
    // synchronisation deleted the chapter.
    T_Chapter *chapterStillHeld(int localBookId, int localChapterId) const;
    void tellChapterDeleted();
    // Makes the chapter current, remembers it as the book's last edited one
    // and opens it in the editor.
    void openChapter(T_Chapter *chapter);
    T_Chapter *successorOf(const T_Chapter &deleted) const;
    void rememberLastChapter(int localChapterId);
    void saveEditorText();
    void showInEditor(T_Book *book, T_Chapter *chapter);
    void setChapterNameEditing(bool editing);
    void tell(const QString &text);
    // A name opened for editing in place owns the keyboard until the edit
    // ends, whatever held the focus before (the editor, a closed menu).
    // False when the row is not there (the rows changed meanwhile).
    bool openChapterName(CBookChapterModel *model, int row);
    bool openVolumeName(int row);
    void takeKeysForName();
    void giveKeysToNameField();
    QQuickItem *openNameField() const;
    void releaseKeysFromName();
    void moveChapterInVolume(int from, int localVolumeId, int to, bool bottom);
    void moveChapterBetweenVolumes(int from, int localFromVolumeId, int to, int localToVolumeId,
                                   bool bottom);

    // Menu entries.
    void onOpenNewTag();
    void onCreateChapter();
    void onRenameChapter();
    void onExportChapter();
    void onTimeMachine();
    void onUpChapter();
    void onDownChapter();
    void onCreateVolume();
    void onRenameVolume();
    void onImportChapter();
    void onUpVolume();
    void onDownVolume();

    CJobManager *m_jobs = nullptr;
    CEditorAccess *m_editor = nullptr;
    CWindowToasts *m_toasts = nullptr;
    CPublicManager *m_public = nullptr;
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
    QPointer<QQuickWidget> m_view;
    QMetaObject::Connection m_keysPending;  // the name field waits for the window's focus
    QPointer<CBookVolumeModel> m_volumeModel;
    QPointer<CBookVolumeSortModel> m_volumeSortModel;
    QMenu *m_chapterMenu = nullptr;
    QMenu *m_volumeMenu = nullptr;
    QAction *m_upChapter = nullptr;
    QAction *m_downChapter = nullptr;
    QAction *m_upVolume = nullptr;
    QAction *m_downVolume = nullptr;
    int m_menuVolumeId = -1;
    int m_menuChapterId = -1;
    int m_menuVolumeRow = -1;
    int m_menuChapterRow = -1;
    // Set while the tree itself queues a chapter move: only then do the
    // tree's order numbers describe the move.
};

#endif // CBOOKVOLUMECONTROLLER_H
