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
    CBookJobManager::getInstance()->books_import(m_path);
}
