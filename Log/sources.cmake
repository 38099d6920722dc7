# Every log record names its source file, line and function, also in release builds.
add_compile_definitions(QT_MESSAGELOGCONTEXT)

list(APPEND INKFARN_SOURCES
  Log/CLog.h Log/CLog.cpp
  Log/QBreakpad/handler/QBreakpadHandler.h Log/QBreakpad/handler/QBreakpadHandler.cpp
  Log/QBreakpad/sender/QBreakpadHttpUploader.h Log/QBreakpad/sender/QBreakpadHttpUploader.cpp
)
