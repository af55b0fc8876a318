# The Windows SDK (Qt and the other libraries built for mingw-w64) for the Windows stage. Sourced; expects
# TALVO_ROOT and talvo_log.
#
# talvo_windows_sdk_prefix: unpacks the SDK once into a cache keyed by the archive's sha256 and sets
# TALVO_WINDOWS_SDK_PREFIX to its prefix/ folder. Returns 1 with TALVO_WINDOWS_SDK_SKIP (one line saying
# why) when there is no usable SDK: the Windows stage is then skipped, never failed.
TALVO_WINDOWS_SDK_QT_VERSION=6.4.2

talvo_windows_sdk_prefix() {
    local dir="${TALVO_WINDOWS_SDK:-$TALVO_ROOT/../shared/windows-sdk}"
    local archive="$dir/talvo-windows-sdk.tar.xz" sum cache prefix
    TALVO_WINDOWS_SDK_PREFIX="" TALVO_WINDOWS_SDK_SKIP=""
    if [ ! -f "$archive" ] || [ ! -f "$archive.sha256" ]; then
        TALVO_WINDOWS_SDK_SKIP="no Windows SDK at $dir (set TALVO_WINDOWS_SDK to its folder)"
        return 1
    fi
    sum=$(cut -d' ' -f1 <"$archive.sha256")
    if ! [[ "$sum" =~ ^[0-9a-f]{64}$ ]]; then
        TALVO_WINDOWS_SDK_SKIP="the Windows SDK's $archive.sha256 names no sha256"
        return 1
    fi
    cache="${TALVO_WINDOWS_SDK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/talvo/windows-sdk}/${sum:0:16}"
    prefix="$cache/prefix"
    if [ ! -f "$cache/.unpacked" ]; then
        talvo_log "unpacking the Windows SDK into $cache"
        if ! echo "$sum  $archive" | sha256sum --check --status; then
            TALVO_WINDOWS_SDK_SKIP="the Windows SDK archive does not match its sha256 ($archive)"
            return 1
        fi
        rm -rf "$cache" && mkdir -p "$cache"
        tar -xJf "$archive" -C "$cache" || { TALVO_WINDOWS_SDK_SKIP="the Windows SDK archive did not unpack"; return 1; }
        touch "$cache/.unpacked"
    fi
    local found
    found=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$prefix/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake" \
        "$prefix/lib/cmake/Qt6/Qt6ConfigVersion.cmake" 2>/dev/null | head -n 1)
    if [ "$found" != "$TALVO_WINDOWS_SDK_QT_VERSION" ]; then
        TALVO_WINDOWS_SDK_SKIP="the Windows SDK holds Qt ${found:-(none)}, the build needs Qt $TALVO_WINDOWS_SDK_QT_VERSION"
        return 1
    fi
    TALVO_WINDOWS_SDK_PREFIX="$prefix"
}
