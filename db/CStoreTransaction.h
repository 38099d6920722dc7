#ifndef CSTORETRANSACTION_H
#define CSTORETRANSACTION_H

class CInkfarnDb;

// One change of the store and everything queued with it, as one transaction.
// The outermost guard opens it; guards made while one is open join it. A
// guard that goes out of scope without commit() marks the transaction as
// failed, so nothing of it is kept: a change is never stored without its
// job, nor a job deleted without the write-back of its answer.
class CStoreTransaction
{
public:
    explicit CStoreTransaction(CInkfarnDb *db = nullptr);
    ~CStoreTransaction();
    CStoreTransaction(const CStoreTransaction &) = delete;
    CStoreTransaction &operator=(const CStoreTransaction &) = delete;

    // Ends this guard's part; the outermost guard commits. ok false (or a
    // failure of a joined part) rolls the whole transaction back. Returns
    // whether the part (or the commit) succeeded.
    [[nodiscard]] bool commit(bool ok = true);

private:
    CInkfarnDb *m_db = nullptr;
    bool m_open = false;
};

#endif // CSTORETRANSACTION_H
