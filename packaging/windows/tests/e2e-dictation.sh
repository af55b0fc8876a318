#!/usr/bin/env bash
# One dictation on the Windows program under Wine, end to end: a fresh Wine prefix with the portable folder
# of scripts/package-windows, signed in to the local server of scripts/test (the session written through the
# program's own store by talvo_sign_in_helper), Wine's notepad focused, the right Windows key held through
# XTest while a spoken phrase plays into PulseAudio's pipe source (Wine's audio reads PulseAudio), then:
# the transcript in notepad's text (read with WM_GETTEXT by win32_desktop_probe), the clipboard text from
# before the take restored, the take in the history (the program's database). Screenshots into
# $TALVO_ARTIFACTS.
# Usage: e2e-dictation.sh <build-windows dir>
set -euo pipefail
build="$1"
for need in TALVO_LOCAL_SERVER_URL TALVO_PIPE_MIC_FIFO DISPLAY; do
    [ -n "${!need:-}" ] || { echo "FAILED: $need is not set (the services of scripts/test are needed)"; exit 1; }
done
read -r version _ <"$build/windows-version.txt"
name="talvo-$version-windows-x64"
artifacts="${TALVO_ARTIFACTS:-$build}"
# The offline recogniser of the local server hears "a report" or "the report"; the rest is word for word.
phrase="please send the report to the team tomorrow morning"
tmp=$(mktemp -d)
started=()
failures=0

check() { local what="$1"; shift; if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi; }
cleanup() {
    local pid
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && timeout 20 wineserver -k 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
# wait_for <seconds> <command...>: polls every 0.25 s, bounded.
wait_for() { local end=$((SECONDS + $1)); shift; until "$@"; do [ $SECONDS -lt $end ] || return 1; sleep 0.25; done; }
screenshot() { import -window root "$artifacts/windows-e2e-$1.png" 2>/dev/null || true; }

export WINEPREFIX="$tmp/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if ! timeout 180 wine wineboot -i >"$tmp/wineboot.log" 2>&1; then
    echo "FAILED: the Wine prefix did not start:"; tail -n 40 "$tmp/wineboot.log"; exit 1
fi
timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
program_dir="$WINEPREFIX/drive_c/Talvo"
mkdir -p "$program_dir"
unzip -q "$build/package/$name.zip" -d "$tmp/unzipped"
cp -r "$tmp/unzipped/$name/." "$program_dir/"
# The helpers need the same Qt DLLs: they run from the program's folder.
cp "$build/windows_e2e/talvo_sign_in_helper.exe" "$build/windows_e2e/win32_desktop_probe.exe" "$program_dir/"
win() { (cd "$program_dir" && timeout 60 wine "$@"); }

id=$(date +%s%N | tail -c 9)
win ./talvo_sign_in_helper.exe "$TALVO_LOCAL_SERVER_URL" "Wine Tester" "wine-$id@example.org" "sicheres-passwort-$id"

# Another program to dictate into, and a text of the user's on the clipboard.
(cd "$program_dir" && exec wine notepad) >"$tmp/notepad.log" 2>&1 &
started+=($!)
check "notepad is up" wait_for 60 win ./win32_desktop_probe.exe window-text Notepad
win ./win32_desktop_probe.exe clipboard-set "Text von vorher"

(cd "$program_dir" && exec wine ./talvo_app.exe) >"$tmp/talvo.log" 2>&1 &
started+=($!)
# The program's window, by its title, as the desktop lists it.
program_window() { xdotool search --onlyvisible --name '^Talvo$' >/dev/null; }
check "the program's window shows" wait_for 120 program_window
screenshot home

# Focus notepad's window by a click, as a user would.
notepad_window=$(xdotool search --onlyvisible --name 'Notepad' | head -n 1)
xdotool mousemove --window "$notepad_window" 60 60 click 1
sleep 1

key() { # <down 1|0>: the right Windows key (evdev 126, X keycode 134) alone, through XTest
    python3 - "$1" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6"); xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = x11.XOpenDisplay(None)
xtst.XTestFakeKeyEvent(ctypes.c_void_p(display), 134, int(sys.argv[1]), 0)
x11.XFlush(ctypes.c_void_p(display)); x11.XCloseDisplay(ctypes.c_void_p(display))
PY
}
recording() { pactl list short source-outputs | grep -q .; }
flite -voice kal16 -t "$phrase" -o "$tmp/speech.wav"
sox -D "$tmp/speech.wav" -r 16000 -c 1 -b 16 -e signed-integer -t raw "$tmp/speech.raw" pad 0.3 0.6
# The hotkey takes once the program has signed in with the stored session and registered it; until
# then holding it does nothing, and a signed-out program never records.
hotkey_records() {
    key 1
    wait_for 5 recording && return 0
    key 0
    sleep 1
    return 1
}
check "holding the hotkey starts a take once signed in (Wine opens the microphone)" wait_for 120 hotkey_records
screenshot recording
# Paced at twice real time in 100 ms pieces: the pipe source yields samples as fast as they are written.
python3 - "$tmp/speech.raw" "$TALVO_PIPE_MIC_FIFO" <<'PY'
import sys, time
data = open(sys.argv[1], "rb").read()
with open(sys.argv[2], "wb") as fifo:
    for i in range(0, len(data), 3200):
        fifo.write(data[i:i + 3200]); fifo.flush(); time.sleep(0.05)
PY
key 0
transcribed() { win ./win32_desktop_probe.exe window-text Notepad | tr 'A-Z' 'a-z' | grep -q 'report to the team tomorrow morning'; }
check "the transcript lands in notepad" wait_for 90 transcribed
echo "notepad: $(win ./win32_desktop_probe.exe window-text Notepad)"
restored() { [ "$(win ./win32_desktop_probe.exe clipboard-get)" = "Text von vorher" ]; }
check "the clipboard text from before is restored" wait_for 10 restored
screenshot after-take
# The history the program keeps in the user's Documents folder (SQLite), read without writing to it.
in_history() {
    local database
    for database in "$WINEPREFIX"/drive_c/users/*/Documents/*.sqlite; do
        [ -f "$database" ] || continue
        python3 - "$database" <<'PY' && return 0
import sqlite3, sys
with sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True) as db:
    texts = [" ".join(t for t in row if t) for row in db.execute("SELECT generated_text, edited_text FROM recordings")]
sys.exit(0 if any("report to the team tomorrow morning" in t.lower() for t in texts) else 1)
PY
    done
    return 1
}
check "the take is in the history" wait_for 30 in_history
screenshot history

if [ $failures -gt 0 ]; then
    echo "--- the program's output"; cat "$tmp/talvo.log"
fi
echo "$failures failure(s)"
[ $failures -eq 0 ]
