# Shared model
list(APPEND INKFARN_SOURCES
  manager/CPublicManager.h manager/CPublicManager.cpp
)
# First form of the competition manager the coordinator calls
list(APPEND INKFARN_SOURCES
  manager/CSpellingBeeManager.h manager/CSpellingBeeManager.cpp
  manager/SpellingBeeTypes.h
)

# Job manager (queue runner, reply router, forwarders for the windows),
# account jobs and system data
list(APPEND INKFARN_SOURCES
  manager/CJobManager.h manager/CJobManager.cpp
  manager/CJobManagerQueue.cpp manager/CJobManagerFacade.cpp
  manager/CJobManagerOperations.cpp
  manager/CUserJobManager.h manager/CUserJobManager.cpp
  manager/CSystemManager.h manager/CSystemManager.cpp
  manager/CSystemManagerNames.cpp
)

# Book jobs: books, volumes, chapters, outline, chapter texts and their
# replay; the hooks into the views
list(APPEND INKFARN_SOURCES
  manager/CBookJobManager.h manager/CBookJobManager.cpp
  manager/CBookJobManagerChapters.cpp manager/CBookJobManagerText.cpp
  manager/CBookJobManagerOutline.cpp manager/CBookJobManagerVolume.cpp
  manager/CBookJobManagerReplay.cpp
  manager/CBookModelOps.h manager/CBookModelOps.cpp
  manager/CBookViewHooks.h manager/CBookViewHooks.cpp
)

# Download synchronisation, notes, tutorial notebook, statistics, points and
# levels
list(APPEND INKFARN_SOURCES
  manager/CSynDataManager.h manager/CSynDataManager.cpp
  manager/CMemoManager.h manager/CMemoManager.cpp
  manager/CNoteBookManager.h manager/CNoteBookManager.cpp
  manager/CJobManagerStatistics.cpp
  manager/CUserJobManagerStatistics.cpp
  manager/CSystemManagerStatistics.cpp
)

# Plain-text book import and export
list(APPEND INKFARN_SOURCES
  manager/CBookTextFile.h manager/CBookTextFile.cpp
  manager/CThreadImportBook.h manager/CThreadImportBook.cpp
  manager/CBookJobManagerImport.cpp manager/BookExportResult.h
  manager/CImportBatches.h manager/CImportBatches.cpp
)
# What the jobs may ask of the user interface, what they tell it and their
# running state
list(APPEND INKFARN_SOURCES
  manager/CUiBridge.h manager/CUiBridge.cpp
  manager/CJobNotifier.h manager/CJobNotifier.cpp
  manager/CJobState.h manager/CJobState.cpp
)

# Messaging client: the messaging sign-in, received game and level messages,
# forced sign-out
list(APPEND INKFARN_SOURCES
  manager/CIMSdkManager.h manager/CIMSdkManager.cpp
)
