# Volume and chapter tree: controller, models, recycle-bin chapter list
list(APPEND INKFARN_SOURCES
  volume/CBookChapterItem.h
  volume/CBookOrderNumbers.h volume/CBookOrderNumbers.cpp
  volume/CBookOrderedListModel.h volume/CBookOrderedListModel.cpp
  volume/CBookChapterModel.h volume/CBookChapterModel.cpp
  volume/CBookOrderSortModel.h volume/CBookOrderSortModel.cpp
  volume/CBookChapterSortModel.h volume/CBookChapterSortModel.cpp
  volume/CBookVolumeItem.h volume/CBookVolumeItem.cpp
  volume/CBookVolumeModel.h volume/CBookVolumeModel.cpp
  volume/CBookVolumeSortModel.h volume/CBookVolumeSortModel.cpp
  volume/CBookVolumeController.h volume/CBookVolumeController.cpp
  volume/CBookVolumeControllerEdit.cpp volume/CBookVolumeControllerMenu.cpp
  volume/ChapterListModel.h volume/ChapterListModel.cpp
  volume/ChapterListDelegate.h volume/ChapterListDelegate.cpp
)
