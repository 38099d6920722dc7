# Outline controller, its models and its Qt Quick scene
list(APPEND INKFARN_SOURCES
  outline/COutlineController.h outline/COutlineController.cpp
  outline/COutlineModel.h outline/COutlineModel.cpp
  outline/COutlineSortModel.h outline/COutlineSortModel.cpp
  outline/COutlineBookModel.h outline/COutlineBookModel.cpp
)
