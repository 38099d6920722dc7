#!/bin/sh
# The long fault campaign: many runs of the client against the local
# service, the client ended at random moments, the service ended and frozen
# mid-drain; prints each run's figures and the totals (runs, kills, losses,
# duplicates, stranded objects, jobs left, damaged stores).
#
#   bench/faults/run_fault_campaign.sh [build folder] [runs] [seed]
set -eu
build=${1:-build}
runs=${2:-25}
seed=${3:-$(date +%s)}
QT_QPA_PLATFORM=offscreen exec "$build/bin/fault_campaign" --runs "$runs" --kills 5 --seed "$seed" 2>/dev/null
