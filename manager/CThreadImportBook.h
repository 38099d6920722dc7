#ifndef CTHREADIMPORTBOOK_H
#define CTHREADIMPORTBOOK_H

#include <QString>
#include <QThread>

// Runs one plain-text book import: reads, decodes and splits the file on its
// own thread; the book manager hands every store and model change to the GUI
// thread.
class CThreadImportBook : public QThread
{
    Q_OBJECT
public:
    explicit CThreadImportBook(const QString &path, QObject *parent = nullptr);
    ~CThreadImportBook() override;

protected:
    void run() override;

private:
    QString m_path;
};

#endif // CTHREADIMPORTBOOK_H
