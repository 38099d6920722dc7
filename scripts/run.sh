#!/usr/bin/env bash
# Installs what is missing, builds, starts the local writing service (and with
# it the competition's messaging hub) when it is not already answering, and
# starts the program.
#   INKFARN_SERVICE_PORT  port of the local service (default 17878, the
#                         program's default service address)
#   INKFARN_SERVICE_DATA  the service's own data folder
#                         (default <build folder>/localservice-data)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
SERVICE_PORT=${INKFARN_SERVICE_PORT:-17878}
SERVICE_DATA=${INKFARN_SERVICE_DATA:-$BUILD_DIR/localservice-data}

service_answers() {
  curl -s -m 2 "http://127.0.0.1:$SERVICE_PORT/synchronization/synData" 2>/dev/null | grep -q '"code"'
}

if ! service_answers; then
  mkdir -p "$SERVICE_DATA"
  nohup "$BUILD_DIR/bin/InkfarnLocalService" --port "$SERVICE_PORT" --data-dir "$SERVICE_DATA" \
    >/dev/null 2>&1 &
  echo $! > "$SERVICE_DATA/service.pid"
  for _ in $(seq 1 50); do
    service_answers && break
    sleep 0.1
  done
  if service_answers; then
    echo "Local writing service on 127.0.0.1:$SERVICE_PORT (data: $SERVICE_DATA, log: $SERVICE_DATA/logs/service.log," \
         "stop: kill \$(cat $SERVICE_DATA/service.pid))"
    grep -h 'messaging hub on' "$SERVICE_DATA/logs/service.log" 2>/dev/null | tail -n 1 || true
  else
    echo "The local writing service did not start; see $SERVICE_DATA/logs/service.log" >&2
  fi
fi

# The web engine's sandbox cannot run as root (CI): switch it off only then.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
exec "$BUILD_DIR/bin/InkfarnWriting" "$@"
