# UI coordinator and shared model
list(APPEND INKFARN_SOURCES
  manager/CUiManager.h manager/CUiManager.cpp
)

# Themes
list(APPEND INKFARN_SOURCES
  manager/CQssManager.h manager/CQssManager.cpp
)
