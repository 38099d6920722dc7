# Outline controller
list(APPEND INKFARN_SOURCES
  outline/COutlineController.h outline/COutlineController.cpp
)
