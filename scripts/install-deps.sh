#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: quiet and quick when everything is already present.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config
  # the fuzz targets (scripts/fuzz.sh): clang with libFuzzer and the sanitizers' runtime
  clang libclang-rt-dev
  # Qt 5
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite
  qtdeclarative5-dev qtquickcontrols2-5-dev
  qml-module-qtquick2 qml-module-qtquick-controls qml-module-qtquick-controls2
  qml-module-qtquick-layouts qml-module-qtquick-window2 qml-module-qtgraphicaleffects
  qml-module-qtqml-models2
  qtwebengine5-dev libqt5webchannel5-dev qtmultimedia5-dev libqt5multimedia5-plugins
  libqt5x11extras5-dev qttools5-dev qttools5-dev-tools libqt5svg5
  # libraries
  libqrencode-dev libfontconfig-dev libcpp-httplib-dev libbenchmark-dev libx11-dev
  # TLS for an https service address (Qt loads OpenSSL at run time); the
  # openssl tool makes the throw-away certificate of the TLS test
  libssl3 openssl
  # fonts, display and test tools
  # pictures (res/pictures/draw.py)
  python3 python3-pil
  # Unihan readings for the pinyin table (scripts/make_pinyin.py)
  unicode-data
  fonts-noto-cjk fontconfig xvfb xauth zbar-tools xdotool xdg-utils valgrind curl
  # a notification-area host, to see the tray icon on a virtual display
  trayer
  # the reference of the text-difference tests
  python3-diff-match-patch
  # a private message bus for the power layer's tests
  dbus-daemon
  # a window manager and a compositing manager on the virtual display, for
  # the window-frame tests and screenshots with and without blending
  openbox xcompmgr
  # the messaging hub of the local service and the program's loopback messaging backend
  libqt5websockets5-dev
  # nm, for the check that the installed program holds no test double
  binutils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
