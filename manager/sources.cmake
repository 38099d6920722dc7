# UI coordinator and shared model
list(APPEND INKFARN_SOURCES
  manager/CUiManager.h manager/CUiManager.cpp
  manager/CPublicManager.h manager/CPublicManager.cpp
)
# First form of the competition manager the coordinator calls
list(APPEND INKFARN_SOURCES
  manager/CSpellingBeeManager.h manager/CSpellingBeeManager.cpp
)

# Themes
list(APPEND INKFARN_SOURCES
  manager/CQssManager.h manager/CQssManager.cpp
)
