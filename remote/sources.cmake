list(APPEND INKFARN_SOURCES
  remote/HttpRecords.h remote/HttpRecords.cpp
  remote/AuthorRecords.h remote/BookRecords.h remote/ChapterRecords.h
  remote/VolumeRecords.h remote/StatisticsRecords.h remote/ImRecords.h
  remote/MemoRecords.h remote/MemoRecords.cpp
  remote/DictionaryRecords.h remote/SyncRecords.h remote/RemoteRecords.h
  remote/CHttpParams.h remote/CHttpParams.cpp
  remote/CHttpBase.h remote/CHttpBase.cpp
  remote/CInkfarnUrl.h remote/CInkfarnUrl.cpp
  remote/CInkfarnHttp.h remote/CInkfarnHttp.cpp
)
