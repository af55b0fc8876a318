# Shared by scripts/run and scripts/test: install what is missing, configure and build.
# Sourced; expects TALVO_ROOT.

talvo_log() { printf '[talvo] %s\n' "$*"; }

talvo_install_packages() {
    local wanted=() missing=() pkg
    mapfile -t wanted < <(grep -v '^\s*#' "$TALVO_ROOT/scripts/debian-packages.txt" | sed '/^\s*$/d')
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    talvo_log "installing ${#missing[@]} missing Debian packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
    $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
}

# The tests run the program in German (de_DE.UTF-8), as a German user's desktop does. The locale must be
# generated: in one that is not, the program's X side (the recording indicator of a take dictated in the
# background) and the X tools the tests drive misbehave.
talvo_ensure_test_locale() {
    if locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
        return 0
    fi
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    talvo_log "generating the de_DE.UTF-8 locale the tests run in"
    $sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
}

# Paths relative to the checkout in ccache's keys, so that another clone of the same sources (CI's)
# finds what this one compiled.
export CCACHE_BASEDIR="$TALVO_ROOT" CCACHE_NOHASHDIR=true

# talvo_build <build dir> [extra cmake arguments...]
# TALVO_BUILD_TARGETS (space-separated) builds only those targets instead of everything.
talvo_build() {
    local dir="$1"; shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$TALVO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${TALVO_BUILD_TYPE:-Debug}" "$@"
    else
        cmake "$dir" "$@" >/dev/null
    fi
    local targets=()
    [ -n "${TALVO_BUILD_TARGETS:-}" ] && targets=(--target ${TALVO_BUILD_TARGETS})
    cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}
