# SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
# SPDX-License-Identifier: MIT

# Sourced by the scripts that install with apt: how they run apt-get and ask dpkg.

# Root's commands, through sudo when not run as root (a script may add -n to fail rather than
# ask for a password).
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# apt-get without questions, waiting for another apt or dpkg that holds the lock (another user,
# another check) instead of failing at once.
apt_get() {
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# Whether a package is installed.
installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }
