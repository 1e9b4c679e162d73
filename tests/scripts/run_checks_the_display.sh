#!/usr/bin/env bash
# scripts/run refuses a display nothing answers on, in one line naming it, before it installs,
# builds or lays out anything; a display that answers lets it go on to the install step.
set -uo pipefail
source "$(dirname "$0")/sandbox.sh" "$1"
runtime="$sandbox/run"

free=$(x_display_number) || fail "no free display number in 900..999"
stale_socket "$runtime/wayland-stale" || fail "no stale socket made"
: >"$runtime/wayland-file"
# Each case: the variables set, and the display its one line names.
unreachable=(
  "DISPLAY=:$free|DISPLAY=:$free"
  "DISPLAY=unix:$free.0|DISPLAY=unix:$free.0"
  "DISPLAY=127.0.0.1:$free|DISPLAY=127.0.0.1:$free"
  "DISPLAY=nonsense|DISPLAY=nonsense"
  "XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-none|WAYLAND_DISPLAY=wayland-none"
  "XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-stale|WAYLAND_DISPLAY=wayland-stale"
  "XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-file|WAYLAND_DISPLAY=wayland-file"
  "WAYLAND_DISPLAY=wayland-0|WAYLAND_DISPLAY=wayland-0"
  "WAYLAND_DISPLAY=$runtime/wayland-none|WAYLAND_DISPLAY=$runtime/wayland-none"
)
for case in "${unreachable[@]}"; do
  read -ra variables <<<"${case%|*}"
  run_script "${variables[@]}"
  [ "$status" -ne 0 ] || fail "exit code 0 (${variables[*]})"
  [ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || fail "more than one line (${variables[*]})"
  [[ $output == *"cannot reach the display ${case#*|} ("* ]] || fail "the line does not name ${case#*|}"
done

# Displays that answer: an X display on each way Xlib reaches a local one alone (its socket
# file, its abstract socket, its TCP port), a Wayland socket, both kinds.
for way in path abstract tcp; do
  read -r number pid < <(x_display_number listen $way)
  [ -n "${pid:-}" ] || fail "no X display to listen on ($way)"
  listeners+=("$pid")
  printf -v "x_$way" %s "$number"
done
listeners+=("$(unix_listener "$runtime/wayland-test")") || fail "no Wayland socket to listen on"
reachable=(
  "DISPLAY=:$x_path"
  "DISPLAY=unix:$x_path.0"
  "DISPLAY=:$x_abstract"
  "DISPLAY=:$x_tcp"
  "DISPLAY=localhost:$x_tcp.0"
  "XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-test"
  "WAYLAND_DISPLAY=$runtime/wayland-test"
  "DISPLAY=:$x_abstract XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-test"
)
for case in "${reachable[@]}"; do
  read -ra variables <<<"$case"
  run_script may-install "${variables[@]}"
  [[ $output != *"cannot reach"* ]] || fail "a display that answers is refused ($case)"
  # The installer's stand-in records its first look: the check let the run go on.
  [ "$(head -n1 "$calls" | cut -d' ' -f1)" = dpkg-query ] || fail "the install step was not reached ($case)"
done
echo "passed"
