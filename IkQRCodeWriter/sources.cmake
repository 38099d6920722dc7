list(APPEND INKFARN_SOURCES
  IkQRCodeWriter/IkQRCodeWriter.h IkQRCodeWriter/IkQRCodeWriter.cpp
)
