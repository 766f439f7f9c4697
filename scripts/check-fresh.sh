#!/usr/bin/env bash
# Tries the README's commands as a new user would: on a minimal Debian 12
# made with debootstrap, with a clean clone of this checkout.
#
#   bash scripts/check-fresh.sh [WORK-FOLDER]    (as root; default: a new folder under $TMPDIR)
#
# Makes a minimal Debian 12 (bookworm, variant minbase) in WORK-FOLDER/root
# from the Debian mirror this machine's apt configuration names (either the
# one-line sources.list or the deb822 .sources format), with that mirror's
# bookworm, bookworm-updates and bookworm-security suites as its sources.
# Clones the committed state of this checkout (HEAD; changes not committed
# are not tried) into it and runs there, without a display, the README's run
# command "bash scripts/run-sample.sh" (its Xvfb path) and then its test
# command "bash scripts/run-tests.sh". Their output goes to
# WORK-FOLDER/run-sample.log and WORK-FOLDER/run-tests.log, the login window's
# screenshot to WORK-FOLDER/login-window.png. Says which command failed, with
# the end of its log, and exits non-zero when one did. The Debian system is
# unmounted and removed at the end; the logs stay. Installs debootstrap on
# this machine when it is missing. Takes a while: the packages, a build
# without a compiler cache and every test. Run it after every change to the
# install list (scripts/install-deps.sh), to the libraries the CMake targets
# link or to the scripts: the development machines have packages installed
# that a new user's machine lacks. It is not part of .ci/run.
set -euo pipefail

# Read whole before it starts: the checkout may change during the long run.
main() {
  suite=bookworm
  checkout=$(cd "$(dirname "$0")/.." && pwd)

  if [ "$(id -u)" -ne 0 ]; then
    echo "check-fresh.sh makes a Debian system with debootstrap and chroot: run it as root." >&2
    exit 2
  fi

  # The mirror: the apt configuration's sources, both formats, as apt reads them.
  # With index files already fetched only Debian's own archives count; before
  # the first "apt-get update" every source serving the suite's "main" does.
  sources() {
    apt-get indextargets "$@" --format '$(TARGET_OF)|$(IDENTIFIER)|$(COMPONENT)|$(RELEASE)|$(REPO_URI)|$(ORIGIN)'
  }
  repo_of() {  # SUITE LINES: the first repository serving SUITE's main packages
    awk -F'|' -v suite="$1" '$1 == "deb" && $2 == "Packages" && $3 == "main" && $4 == suite { print $5; exit }' <<<"$2"
  }
  targets=$(sources | awk -F'|' '$6 == "Debian"')
  [ -n "$(repo_of "$suite" "$targets")" ] || targets=$(sources --no-release-info)
  mirror=$(repo_of "$suite" "$targets")
  if [ -z "$mirror" ]; then
    echo "No apt source of this machine serves Debian $suite main: no mirror to make the system from." >&2
    exit 2
  fi
  updates=$(repo_of "$suite-updates" "$targets")
  security=$(repo_of "$suite-security" "$targets")

  work=$(realpath -m "${1:-$(mktemp -d "${TMPDIR:-/tmp}/check-fresh.XXXXXX")}")
  case "$work" in
    *[[:space:]]*) echo "The work folder's path must not contain spaces: $work" >&2; exit 2 ;;
  esac
  root="$work/root"
  if [ -e "$root" ]; then
    echo "$root already exists: give a new work folder." >&2
    exit 2
  fi
  mkdir -p "$work"

  # Everything mounted under the new system, deepest first.
  mounts_under_root() {
    awk -v r="$root" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts | sort -r
  }
  cleanup() {
    local status=$? pid
    set +e
    # Processes still running inside the system (a stray back end or X server).
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
      [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill "$pid" 2>/dev/null
    done
    sleep 1
    local m
    for m in $(mounts_under_root); do
      umount "$m" 2>/dev/null || umount -l "$m"
    done
    if [ -n "$(mounts_under_root)" ]; then
      echo "Still mounted under $root, left in place:" >&2
      mounts_under_root >&2
    elif [ -d "$root" ]; then
      rm -rf --one-file-system "$root"
    fi
    exit "$status"
  }
  trap cleanup EXIT
  trap 'exit 130' INT TERM

  started=$SECONDS
  elapsed() { local s=$((SECONDS - $1)); printf '%d min %02d s' $((s / 60)) $((s % 60)); }

  if ! command -v debootstrap >/dev/null; then
    echo "Installing debootstrap on this machine."
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
  fi

  if [ -n "$(git -C "$checkout" status --porcelain --untracked-files=no)" ]; then
    echo "warning: the checkout has changes not committed; only its HEAD is tried." >&2
  fi
  commit=$(git -C "$checkout" rev-parse HEAD)

  echo "Making a minimal Debian $suite in $root from $mirror (log: $work/debootstrap.log)."
  if ! debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
    echo "debootstrap failed:" >&2
    tail -n 30 "$work/debootstrap.log" >&2
    exit 1
  fi
  {
    echo "deb $mirror $suite main"
    [ -z "$updates" ] || echo "deb $updates $suite-updates main"
    [ -z "$security" ] || echo "deb $security $suite-security main"
  } >"$root/etc/apt/sources.list"
  # Packages installed here start no services.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
  echo "Debian $suite made in $(elapsed "$started")."

  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mkdir -p "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"

  git clone -q --no-hardlinks "$checkout" "$root/root/studiodesk"
  git -C "$root/root/studiodesk" checkout -q --detach "$commit"
  echo "Cloned $(git -C "$checkout" log -1 --format='%h %s' "$commit")"

  # A root shell of the new system: no display, none of this machine's settings.
  in_system() {
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      bash -c 'cd /root/studiodesk && "$@"' in-system "$@"
  }

  declare -A result
  failed=()
  for command in run-sample run-tests; do
    log="$work/$command.log"
    echo "Running bash scripts/$command.sh (log: $log) ..."
    step=$SECONDS
    if in_system bash "scripts/$command.sh" >"$log" 2>&1; then
      result[$command]="passed in $(elapsed "$step")"
    else
      result[$command]="FAILED (exit $?) after $(elapsed "$step")"
      failed+=("$command")
    fi
    echo "  $command: ${result[$command]}"
  done
  cp "$root/root/studiodesk/sample/login-window.png" "$work/" 2>/dev/null || true

  echo
  echo "On a fresh Debian $suite (minbase), commit ${commit:0:10}, in $(elapsed "$started"):"
  for command in run-sample run-tests; do
    printf '  bash scripts/%-14s %s\n' "$command.sh" "${result[$command]}"
  done
  for command in "${failed[@]}"; do
    echo
    echo "--- what failed, from $work/$command.log ---"
    grep -E '^FAIL!|: error|cannot find|^E: |^warning: |did not start|No screenshot' "$work/$command.log" | head -n 20 || true
    echo "--- end of $work/$command.log ---"
    tail -n 30 "$work/$command.log"
  done
  [ ${#failed[@]} -eq 0 ]
}
main "$@"
