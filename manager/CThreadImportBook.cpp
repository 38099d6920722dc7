#include "manager/CThreadImportBook.h"

#include "manager/CBookJobManager.h"

CThreadImportBook::CThreadImportBook(const QString &path, QObject *parent)
    : QThread(parent), m_path(path)
{
}

CThreadImportBook::~CThreadImportBook()
{
    // Deleted once finished; waiting keeps a late delete from tearing down a
    // running thread.
    wait();
}

void CThreadImportBook::run()
{
    // The import reports its own outcome to the author (and leaves no book
    // behind on failure); the thread has nobody else to tell.
    (void)CBookJobManager::getInstance()->books_import(m_path);
}
