# Every record: the service's requests and replies, the jobs', the store's rows
# and the in-memory book model
list(APPEND INKFARN_SOURCES
  records/DbJobRecords.h
  records/DbBookRecords.h records/DbBookRecords.cpp
  records/DbConfRecords.h records/DbLevelRecords.h records/DbMemoRecords.h
  records/DbStatisticsRecords.h
  records/HttpRecords.h records/HttpRecords.cpp
  records/AuthorRecords.h records/BookRecords.h records/ChapterRecords.h
  records/VolumeRecords.h records/StatisticsRecords.h records/ImRecords.h
  records/MemoRecords.h records/MemoRecords.cpp
  records/DictionaryRecords.h records/SyncRecords.h records/RemoteRecords.h
)
