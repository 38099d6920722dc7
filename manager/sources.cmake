# UI coordinator and shared model
list(APPEND INKFARN_SOURCES
  manager/CUiManager.h manager/CUiManager.cpp
)
