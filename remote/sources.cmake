list(APPEND INKFARN_SOURCES
  remote/CHttpParams.h remote/CHttpParams.cpp
  remote/CHttpBase.h remote/CHttpBase.cpp
  remote/CInkfarnUrl.h remote/CInkfarnUrl.cpp
  remote/CInkfarnHttp.h remote/CInkfarnHttp.cpp
)
