# Local store
list(APPEND INKFARN_SOURCES
  db/CLockPassword.h db/CLockPassword.cpp
  db/CInkfarnDb.h db/CInkfarnDb.cpp db/CInkfarnDbJobs.cpp db/CInkfarnDbBooks.cpp
  db/CInkfarnDbDictionaries.cpp db/CInkfarnDbUser.cpp db/CInkfarnDbModel.cpp
  db/CStoreTransaction.h db/CStoreTransaction.cpp db/CFaultPoint.h
  db/CInkfarnDbDurability.cpp db/CStoreDiskSync.h db/CStoreDiskSync.cpp
)
# Kept prepared statements of the job queue's reads
list(APPEND INKFARN_SOURCES db/CKeptStatement.h db/CKeptStatement.cpp)
