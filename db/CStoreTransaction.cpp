/*
 * Pairs one beginWrite() with one endWrite(): m_open drops at the first commit(), so the
 * destructor reports failure only without one.
 */
#include "db/CStoreTransaction.h"

#include "db/CInkfarnDb.h"

CStoreTransaction::CStoreTransaction(CInkfarnDb *db)
    : m_db(db ? db : CInkfarnDb::getInstance())
    , m_open(true)
{
    m_db->beginWrite();
}

CStoreTransaction::~CStoreTransaction()
{
    if (m_open)
        (void)m_db->endWrite(false);
}

bool CStoreTransaction::commit(bool ok)
{
    if (!m_open)
        return false;
    m_open = false;
    return m_db->endWrite(ok);
}
