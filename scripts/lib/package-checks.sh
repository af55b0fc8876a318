# Checks of the built Debian package, for scripts/test --package: its control data and file list, the
# desktop entry, AppStream data, icons, the device rule and the user service, then the programs run from
# the unpacked tree (the local server answering and transcribing; the application on the test display,
# and a second start of it ending at once). Sourced; expects TALVO_TMP and the Xvfb service's DISPLAY.

TALVO_PACKAGE_FAILED=()
TALVO_APP_ID=app.talvo.Talvo

# pkg_check <description> <command...>: runs the command, its output kept for a failure.
pkg_check() {
    local what="$1" out
    shift
    if out=$("$@" 2>&1); then
        printf '[talvo] ok    %s\n' "$what"
    else
        printf '[talvo] FAIL  %s\n%s\n' "$what" "$out" | sed '2,$s/^/        /'
        TALVO_PACKAGE_FAILED+=("$what")
    fi
}

# Succeeds when the command succeeds and prints nothing (the validators that only warn).
silent() {
    local out
    out=$("$@" 2>&1) || { echo "$out"; return 1; }
    [ -z "$out" ] || { echo "$out"; return 1; }
}

control_has_dependencies() {
    local deb="$1" depends wanted
    depends=$(dpkg-deb --field "$deb" Depends)
    echo "Depends: $depends"
    # Qt and the C library come from the shared libraries, the rest is declared.
    for wanted in libc6 libqt6core6 libqt6network6 libsqlite3-0 libflac12 libsodium23 libsecret-1-0 \
        gstreamer1.0-plugins-good pocketsphinx-en-us; do
        grep -Eq "(^|, )$wanted( |,|$)" <<<"$depends" || { echo "missing $wanted"; return 1; }
    done
    [ "$(dpkg-deb --field "$deb" Package)" = talvo ] && [ -n "$(dpkg-deb --field "$deb" Maintainer)" ]
}

dependencies_resolve() {
    apt-get install --simulate --no-install-recommends -o Debug::NoLocking=1 "$(realpath "$1")" | tail -n 5
}

expected_files_present() {
    local listing="$1" path missing=0
    for path in "${@:2}"; do
        grep -q " \./${path#/}\( -> .*\)\?$" "$listing" || { echo "missing $path"; missing=1; }
    done
    return $missing
}

everything_under_usr_owned_by_root() {
    local listing="$1"
    ! grep -v ' \./usr/\| \./$' "$listing" && ! awk '$2 != "root/root"' "$listing" | grep .
}

service_not_enabled() {
    local root="$1"
    ! find "$root" -name '*.wants' | grep . && ! grep -n 'systemctl\|deb-systemd' "$root/DEBIAN/postinst"
}

elf_files_are_clean() {
    local root="$1" file bad=0
    while IFS= read -r file; do
        if readelf -d "$file" | grep -E 'RPATH|RUNPATH'; then echo "$file has a run path"; bad=1; fi
        if ldd "$file" | grep 'not found'; then echo "$file: unresolved libraries"; bad=1; fi
    done < <(find "$root/usr" -type f -exec sh -c 'head -c 4 "$1" | grep -q ELF' _ {} \; -print)
    return $bad
}

icons_have_their_sizes() {
    local root="$1" size icon
    for size in 16 22 24 32 48 64 128 256 512; do
        icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$TALVO_APP_ID.png"
        file "$icon" | grep -q "PNG image data, $size x $size" || { file "$icon"; return 1; }
    done
    xmllint --noout "$root/usr/share/icons/hicolor/scalable/apps/$TALVO_APP_ID.svg" 2>/dev/null ||
        grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$TALVO_APP_ID.svg"
}

desktop_entry_launches_installed_program() {
    local root="$1" entry program
    entry="$root/usr/share/applications/$TALVO_APP_ID.desktop"
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    grep -qx "Icon=$TALVO_APP_ID" "$entry" || { echo "Icon= is not $TALVO_APP_ID"; return 1; }
    [ -x "$root/usr/bin/$program" ] || { echo "Exec=$program is not in /usr/bin of the package"; return 1; }
}

# udev 252 has no `udevadm verify`: a line-by-line check of what this rule may contain instead.
udev_rule_is_sound() {
    local rule="$1" line token key op value ok=0 vendor=0 uaccess=0
    case "$(basename "$rule")" in
        # uaccess is applied by 73-seat-late.rules, so the tag must be set in an earlier file.
        [0-6][0-9]-*.rules | 7[0-2]-*.rules) ;;
        *) echo "$(basename "$rule") sorts after 73-seat-late.rules"; return 1 ;;
    esac
    while IFS= read -r line; do
        [[ "$line" =~ ^[[:space:]]*(#|$) ]] && continue
        while IFS= read -r token; do
            token=$(sed 's/^[[:space:]]*//;s/[[:space:]]*$//' <<<"$token")
            if [[ ! "$token" =~ ^([A-Z]+(\{[A-Za-z0-9_]+\})?)(==|!=|\+=|-=|:=|=)\"([^\"]*)\"$ ]]; then
                echo "not a key, operator and quoted value: '$token'"; ok=1; continue
            fi
            key="${BASH_REMATCH[1]}" op="${BASH_REMATCH[3]}" value="${BASH_REMATCH[4]}"
            case "$key" in
                SUBSYSTEM | KERNEL | ATTRS\{*\} | ATTR\{*\} | SUBSYSTEMS | DRIVERS | ACTION)
                    [[ "$op" == "==" || "$op" == "!=" ]] || { echo "$key is matched with $op"; ok=1; } ;;
                TAG | MODE | GROUP | OWNER)
                    [[ "$op" == "+=" || "$op" == "=" || "$op" == ":=" ]] || { echo "$key is assigned with $op"; ok=1; } ;;
                *) echo "unexpected key $key"; ok=1 ;;
            esac
            [[ "$key" == "ATTRS{idVendor}" && "$op" == "==" && "$value" == "0911" ]] && vendor=1
            [[ "$key" == "TAG" && "$op" == "+=" && "$value" == "uaccess" ]] && uaccess=1
            # A mode for everybody would open the device to every user on the machine.
            [[ "$key" == "MODE" && "$value" =~ [2367]$ ]] && { echo "world-writable MODE"; ok=1; }
        done < <(tr ',' '\n' <<<"$line")
    done <"$rule"
    [ $vendor = 1 ] || echo "no ATTRS{idVendor}==\"0911\" match"
    [ $uaccess = 1 ] || echo "no TAG+=\"uaccess\""
    [ $ok = 0 ] && [ $vendor = 1 ] && [ $uaccess = 1 ]
}

user_service_verifies() {
    local root="$1" dir="$TALVO_TMP/unit-check"
    mkdir -p "$dir"
    # Verified against the unpacked program: systemd checks that ExecStart names an executable.
    sed "s|^ExecStart=/usr/|ExecStart=$root/usr/|" "$root/usr/lib/systemd/user/talvo-local-server.service" \
        >"$dir/talvo-local-server.service"
    grep -q '^ExecStart=.*--listen 127\.0\.0\.1:' "$dir/talvo-local-server.service" &&
        silent systemd-analyze verify --man=no "$dir/talvo-local-server.service"
}

local_server_runs_from_tree() {
    local root="$1" dir="$TALVO_TMP/package-server" pid port url token text status=0
    mkdir -p "$dir"
    "$root/usr/bin/talvo-local-server" --listen 127.0.0.1:0 --port-file "$dir/port" --data-dir "$dir/data" \
        --workers 1 >"$dir/server.log" 2>&1 &
    pid=$!
    talvo_track_pid "$pid"
    if ! talvo_wait_for 60 test -s "$dir/port"; then cat "$dir/server.log"; return 1; fi
    read -r port <"$dir/port"
    url="http://127.0.0.1:$port"
    token=$(curl -sf -X POST "$url/auth/v1/user/sign-up-email" -H 'content-type: application/json' \
        -d '{"name":"Package","email":"package@example.org","password":"a long password"}' |
        sed -n 's/.*"token":"\([^"]*\)".*/\1/p')
    [ -n "$token" ] || { echo "sign-up gave no token"; status=1; }
    flite -voice kal16 -t "please send the report to the team tomorrow morning" -o "$dir/speech.wav"
    sox -D "$dir/speech.wav" -r 16000 -c 1 -b 16 "$dir/speech.flac" pad 0.3 0.3
    text=$(curl -sf -H "authorization: Bearer $token" -F "file=@$dir/speech.flac;type=audio/flac" \
        -F enable_postprocessing=false -F transcript_requested_at=2026-12-14T08:00:00.000Z \
        "$url/main/v1/transcribe")
    echo "transcription: $text"
    grep -q 'report' <<<"$text" || status=1
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    return $status
}

# The class part of WM_CLASS of each window the process shows.
window_classes() {
    local window
    for window in $(xdotool search --pid "$1" '' 2>/dev/null); do
        xprop -id "$window" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p'
    done
}

has_window_class() {
    local classes
    classes=$(window_classes "$1")
    grep -qx "$2" <<<"$classes"
}

# The application on the test display: a window appears, the plugin loads, the window carries the desktop
# entry's class, a second start ends with 0 while the first keeps running.
app_runs_from_tree() {
    local root="$1" launcher="$root/usr/bin/talvo" dir="$TALVO_TMP/package-app" pid second=0 code wm_class classes
    mkdir -p "$dir"
    "$launcher" >"$dir/first.log" 2>&1 &
    pid=$!
    talvo_track_pid "$pid"
    if ! talvo_wait_for 60 xdotool search --onlyvisible --pid "$pid" ''; then
        echo "no window"; cat "$dir/first.log"; return 1
    fi
    if grep -q 'Native plugin not loaded\|Native plugin lacks\|global hotkey are unavailable' "$dir/first.log"; then cat "$dir/first.log"; return 1; fi
    # The desktop shell matches the window to the entry (and its icon) through the window class.
    wm_class=$(grep '^StartupWMClass=' "$root/usr/share/applications/$TALVO_APP_ID.desktop" | cut -d= -f2)
    talvo_wait_for 30 has_window_class "$pid" "$wm_class" || {
        classes=$(window_classes "$pid")
        echo "no window of class '$wm_class' (StartupWMClass); classes: $classes"
        kill "$pid" 2>/dev/null; return 1
    }
    timeout 30 "$launcher" >"$dir/second.log" 2>&1 || second=$?
    code=0
    kill -0 "$pid" 2>/dev/null || { echo "the first instance ended"; code=1; }
    [ "$second" = 0 ] || { echo "the second start ended with $second"; cat "$dir/second.log"; code=1; }
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    return $code
}

talvo_check_package() {
    local deb="$1" root="$TALVO_TMP/package-root" listing="$TALVO_TMP/package-contents" app
    talvo_log "checking $deb"
    dpkg-deb --contents "$deb" | awk '{ $3 = $4 = $5 = ""; print }' | sed 's/  */ /g' >"$listing"
    rm -rf "$root"
    dpkg-deb -x "$deb" "$root"
    dpkg-deb -e "$deb" "$root/DEBIAN"
    app=$(find "$root/usr/lib/talvo" -maxdepth 1 -type f -perm -u+x ! -name '*.so' -printf '%f\n' | head -n 1)

    pkg_check "control: name, maintainer and dependencies from the shared libraries" control_has_dependencies "$deb"
    pkg_check "dependencies resolve from Debian (apt-get --simulate)" dependencies_resolve "$deb"
    local expected=(/usr/bin/talvo-local-server /usr/lib/talvo/talvo_native_tools_plugin.so
        /usr/lib/talvo/talvo_audio_backend.so
        "/usr/share/applications/$TALVO_APP_ID.desktop" "/usr/share/metainfo/$TALVO_APP_ID.metainfo.xml"
        "/usr/share/icons/hicolor/scalable/apps/$TALVO_APP_ID.svg"
        /usr/lib/udev/rules.d/70-talvo-speechmike.rules /usr/lib/systemd/user/talvo-local-server.service
        /usr/share/doc/talvo/copyright)
    [ -n "$app" ] && expected+=("/usr/lib/talvo/$app" /usr/bin/talvo)
    pkg_check "contents: programs, plugin, audio module, desktop files, icons, rule, service" \
        expected_files_present "$listing" "${expected[@]}"
    pkg_check "contents: only under /usr, owned by root" everything_under_usr_owned_by_root "$listing"
    pkg_check "maintainer script is valid shell" sh -n "$root/DEBIAN/postinst"
    pkg_check "programs: no run path, every library found" elf_files_are_clean "$root"
    pkg_check "icons: hicolor PNGs at their sizes and the SVG" icons_have_their_sizes "$root"
    pkg_check "desktop entry: desktop-file-validate" \
        silent desktop-file-validate "$root/usr/share/applications/$TALVO_APP_ID.desktop"
    if [ -n "$app" ]; then
        pkg_check "desktop entry: Exec and Icon name what the package installs" \
            desktop_entry_launches_installed_program "$root"
    fi
    pkg_check "AppStream: appstreamcli validate" \
        appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$TALVO_APP_ID.metainfo.xml"
    pkg_check "udev rule: syntax, vendor 0911, uaccess, ordered before 73-seat-late" \
        udev_rule_is_sound "$root/usr/lib/udev/rules.d/70-talvo-speechmike.rules"
    pkg_check "user service: systemd-analyze verify, loopback only" user_service_verifies "$root"
    pkg_check "user service: off by default" service_not_enabled "$root"
    pkg_check "local server from the unpacked tree: sign-up and a transcription" local_server_runs_from_tree "$root"
    if [ -n "$app" ]; then
        pkg_check "application from the unpacked tree: window and its class, plugin, a second start ends with 0" \
            app_runs_from_tree "$root"
    else
        talvo_log "skipped: the application program is not built yet"
    fi

    if [ ${#TALVO_PACKAGE_FAILED[@]} -gt 0 ]; then
        talvo_log "package checks failed: ${#TALVO_PACKAGE_FAILED[@]}"
        return 1
    fi
    talvo_log "package checks passed"
}
