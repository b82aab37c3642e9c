# Installs the Debian packages Tarvo needs to build, play and test.
# Sourced by the scripts; installs only what is missing.
tarvo_install_deps() {
    local wanted=(cmake g++ make pkg-config liballegro4-dev libjpeg-dev libx11-dev libxext-dev libxxf86vm-dev libgtest-dev libbenchmark-dev libfreetype-dev fonts-dejavu-core locales acl "$@")
    local missing=()
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" || return 1
}

tarvo_build() {
    local build="$1"
    cmake -S "$TARVO_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
    cmake --build "$build" -j "$(nproc)" || return 1
}

# Starts an Xvfb of its own and lets it choose a free display number, exports
# DISPLAY and sets tarvo_xvfb_pid (the caller kills that pid when done).
# Choosing the number by looking for lock files races with any other X server
# started at the same moment, and key presses then reach the wrong game.
# Key autorepeat is off (-r): on a loaded machine a held key's release can
# come after the repeat delay, and the key would count again.
tarvo_start_xvfb() {
    local dir n=""
    dir="$(mktemp -d)"
    mkfifo "$dir/display"
    Xvfb -displayfd 3 -r -screen 0 640x480x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
    tarvo_xvfb_pid=$!
    read -r -t 30 n <"$dir/display" || true
    rm -rf "$dir"
    if [ -z "$n" ]; then
        kill "$tarvo_xvfb_pid" 2>/dev/null || true
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$n"
}
