list(APPEND INKFARN_SOURCES
  platform/CSingleApplication.h platform/CSingleApplication.cpp
  platform/QxtGlobalShortcut.h platform/QxtGlobalShortcut.cpp
  platform/QxtGlobalShortcutPrivate.h platform/QxtGlobalShortcutPrivate.cpp
  platform/CGlobalHotkeyBackend.h platform/CGlobalHotkeyBackend.cpp
  platform/CNullHotkeyBackend.h platform/CNullHotkeyBackend.cpp
  platform/CX11HotkeyBackend.h platform/CX11HotkeyBackend.cpp
  platform/CUsKeyboardLayout.h platform/CUsKeyboardLayout.cpp
  platform/CSessionAutostart.h platform/CSessionAutostart.cpp
  platform/CUrlSchemeRegistration.h platform/CUrlSchemeRegistration.cpp
)
list(APPEND INKFARN_SOURCES
  platform/CKeyDownReporter.h platform/CKeyDownReporter.cpp
)

# The X11 hotkey layer talks to the display through XCB.
pkg_check_modules(INKFARN_XCB REQUIRED IMPORTED_TARGET xcb)
cmake_language(DEFER CALL target_link_libraries inkfarn_platform PUBLIC PkgConfig::INKFARN_XCB)

# Power choices of the writing lock (carried out by the session's login
# manager over D-Bus) and the full-screen border option.
list(APPEND INKFARN_SOURCES
  platform/CPowerActions.h platform/CPowerActions.cpp
  platform/CLoginManagerPowerActions.h platform/CLoginManagerPowerActions.cpp
  platform/CFullScreenBorder.h platform/CFullScreenBorder.cpp
  platform/CCompositingProbe.h platform/CCompositingProbe.cpp
)

# Text difference of the time machine's compare pane.
list(APPEND INKFARN_SOURCES
  platform/CTextDiff.h platform/CTextDiff.cpp
)

# The messaging library's calls, behind a backend chosen at start-up.
list(APPEND INKFARN_SOURCES
  platform/im/CImBackend.h platform/im/CImBackend.cpp
  platform/im/CNullImBackend.h platform/im/CNullImBackend.cpp
)

# The messaging library spoken against the local service's messaging hub.
list(APPEND INKFARN_SOURCES
  platform/im/CImLoopbackBackend.h platform/im/CImLoopbackBackend.cpp
  platform/im/CImLoopbackConnection.h platform/im/CImLoopbackConnection.cpp
)
find_package(Qt5 5.15 REQUIRED COMPONENTS WebSockets)
cmake_language(DEFER CALL target_link_libraries inkfarn_platform PUBLIC Qt5::WebSockets)

# Starting the downloaded installer and ending the program, behind a seam.
list(APPEND INKFARN_SOURCES
  platform/CProgramLauncher.h platform/CProgramLauncher.cpp
)
