#ifndef CNOTEBOOKMANAGER_H
#define CNOTEBOOKMANAGER_H

#include <QObject>
#include <QString>

class CJobManager;
class CPublicManager;

// The tutorial notebook: a book that explains the program, made once per
// author on this computer from the chapter files in "/data/notebook" and the
// cover "/data/cover/notebook.png". It never reaches the service: its
// service book id is the fixed -1024 and it produces no job.
class CNoteBookManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kNotebookBookId = -1024;

    static CNoteBookManager *getInstance();

    // Makes the notebook when it is due for the signed-in author.
    void init();

    // The folders under the data root; the shipped tutorial is copied there
    // when they are missing.
    static QString chapterFolder();
    static QString coverPath();
    static void installTutorialFiles();

private:
    CNoteBookManager();
    void attachTo(CJobManager *jobs);
    // The book, its volume and its chapters with their texts; false at the
    // first part that could not be stored.
    bool makeNotebook();

    CPublicManager *m_publicManager = nullptr;
    CJobManager *m_jobManager = nullptr;
};

#endif // CNOTEBOOKMANAGER_H
