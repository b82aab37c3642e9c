# Installs the Debian packages Tarvo needs to build, play and test.
# Sourced by the play and test commands; installs only what is missing.
tarvo_install_deps() {
    local wanted=(cmake g++ make pkg-config liballegro4-dev libjpeg-dev libgtest-dev libbenchmark-dev libfreetype-dev fonts-dejavu-core "$@")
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
