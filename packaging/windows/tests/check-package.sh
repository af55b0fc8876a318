#!/usr/bin/env bash
# The portable zip and the installer of scripts/package-windows on a machine with nothing installed: each in
# a fresh Wine prefix of its own, on the test display. Checks that the program starts from both (its window
# comes up, the native plugin loads), that the installer installs per user with a Start menu entry, an
# uninstall entry and (with /AUTOSTART) the start at sign-in, and that the uninstaller removes exactly that.
# Usage: check-package.sh <build-windows dir>
set -euo pipefail
build="$1"
read -r version _ <"$build/windows-version.txt"
name="talvo-$version-windows-x64"
zip="$build/package/$name.zip"
setup="$build/package/$name-setup.exe"
artifacts="${TALVO_ARTIFACTS:-$build}"
failures=0
tmp=$(mktemp -d)
started=()

check() { # <description> <command...>
    local what="$1"; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

stop_prefix() {
    local pid
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    started=()
    # Only this test's own prefix: its wineserver and what runs in it.
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && timeout 20 wineserver -k 2>/dev/null || true
}
cleanup() { stop_prefix; rm -rf "$tmp"; }
trap cleanup EXIT

# A fresh prefix; a prefix that does not come up fails the test with its log, within a bound.
fresh_prefix() {
    stop_prefix
    export WINEPREFIX="$tmp/$1" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    if ! timeout 180 wine wineboot -i >"$tmp/$1-wineboot.log" 2>&1; then
        echo "FAILED: the Wine prefix $1 did not start:"
        tail -n 40 "$tmp/$1-wineboot.log"
        exit 1
    fi
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
    local_appdata="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local"
    start_menu="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
}

# Starts <exe> and waits (bounded) for its window; leaves the program running for screenshots.
program_window=""
start_program() {
    local exe="$1" log="$2" waited=0
    (cd "$(dirname "$exe")" && exec wine "$exe") >"$log" 2>&1 &
    started+=($!)
    program_window=""
    while [ -z "$program_window" ] && [ $waited -lt 120 ]; do
        sleep 0.5
        waited=$((waited + 1))
        program_window=$(xdotool search --onlyvisible --name '^Talvo$' 2>/dev/null | head -n 1 || true)
    done
    [ -n "$program_window" ]
}

# The program got past loading the plugin (the server choice is read after it), and said nothing of a
# plugin that did not load.
plugin_loaded() {
    wait_for_line 60 'Inserted ServerConfigSettings' "$1" && ! grep -q 'Native plugin not loaded\|Native plugin lacks' "$1"
}
wait_for_line() { local end=$((SECONDS + $1)); until grep -q "$2" "$3"; do [ $SECONDS -lt $end ] || return 1; sleep 0.5; done; }

# --- the portable folder ---------------------------------------------------------------------------------
fresh_prefix portable
portable="$WINEPREFIX/drive_c/Talvo-portable"
mkdir -p "$portable"
unzip -q "$zip" -d "$portable"
check "the program starts from the unpacked zip" start_program "$portable/$name/talvo_app.exe" "$tmp/portable.log"
check "the native plugin loads from the portable folder" plugin_loaded "$tmp/portable.log"
sleep 2
[ -n "$program_window" ] && import -window root "$artifacts/windows-portable-first-screen.png" 2>/dev/null || true
cat "$tmp/portable.log"

# --- the installer -----------------------------------------------------------------------------------------
fresh_prefix installer
check "the installer runs silently without administrator rights" timeout 180 wine "$setup" /S /AUTOSTART
installed="$local_appdata/Programs/Talvo"
check "installed under %LOCALAPPDATA%\\Programs\\Talvo" test -f "$installed/talvo_app.exe"
check "the uninstaller is installed" test -f "$installed/Uninstall.exe"
check "a Start menu entry" test -f "$start_menu/Talvo.lnk"
reg_value() { timeout 60 wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r'; }
check "listed under Apps (uninstall entry)" grep -q 'Uninstall.exe' <(reg_value \
    'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Talvo' UninstallString)
check "/AUTOSTART starts Talvo at sign-in" grep -q 'talvo_app.exe' <(reg_value \
    'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' Talvo)
check "the installed program starts" start_program "$installed/talvo_app.exe" "$tmp/installed.log"
check "the native plugin loads from the installation" plugin_loaded "$tmp/installed.log"
for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
started=()
sleep 1
# A file of the user's beside the program stays; everything installed goes.
echo "notes" >"$installed/user-notes.txt"
# _? runs the uninstaller in place and waits for it.
check "the uninstaller runs silently" timeout 120 wine "$installed/Uninstall.exe" /S "_?=$(winepath -w "$installed")"
check "the program's files are gone" test ! -e "$installed/talvo_app.exe" -a ! -e "$installed/platforms"
check "the user's own file is left" test -f "$installed/user-notes.txt"
check "the Start menu entry is gone" test ! -e "$start_menu/Talvo.lnk"
absent() { ! grep -q "$1" <(reg_value "$2" "$3"); }
check "the start at sign-in is gone" absent talvo_app.exe 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' Talvo
check "the uninstall entry is gone" absent Uninstall.exe 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Talvo' \
    UninstallString

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
