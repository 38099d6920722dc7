# Common widgets, message box and frameless windows
list(APPEND INKFARN_SOURCES
  ui/common/CModalRunner.h ui/common/CModalRunner.cpp
  ui/common/NcFramelessHelper.h ui/common/NcFramelessHelper.cpp
  ui/common/CBaseTitleBar.h ui/common/CBaseTitleBar.cpp ui/common/CBaseTitleBar.ui
  ui/common/ZuMessageBox.h ui/common/ZuMessageBox.cpp ui/common/ZuMessageBox.ui
  ui/common/CTimerButton.h ui/common/CTimerButton.cpp
  ui/common/widget_tips.h ui/common/widget_tips.cpp ui/common/widget_tips.ui
  ui/common/CTextEdit.h ui/common/CTextEdit.cpp
  ui/common/CPixmapContainer.h ui/common/CPixmapContainer.cpp
  ui/common/CZuHeadButton.h ui/common/CZuHeadButton.cpp
  ui/common/CZuHeadLabel.h ui/common/CZuHeadLabel.cpp
)
list(APPEND INKFARN_SOURCES
  ui/common/CIconButton.h ui/common/CIconButton.cpp
  ui/common/Widget_ClientTips.h ui/common/Widget_ClientTips.cpp
)
