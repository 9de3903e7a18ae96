#!/usr/bin/env bash
# Installs the Debian packages the build needs. As root it runs apt-get; as
# another user it prints the one apt-get line needed and fails.
set -euo pipefail

# qt6-base-dev: the desktop program and its tests (Widgets, PrintSupport, Test);
# fonts-dejavu-core: texts for the offscreen GUI tests and screenshots;
# poppler-utils: the printing tests read the text and pictures of the PDF pages they print.
PACKAGES=(cmake g++ make libgtest-dev libgmock-dev pkg-config qt6-base-dev fonts-dejavu-core poppler-utils)
# Extra packages for optional parts: set by the caller (e.g. KAVRO_EXTRA_PACKAGES="clang").
if [ -n "${KAVRO_EXTRA_PACKAGES:-}" ]; then
    read -r -a extra <<<"$KAVRO_EXTRA_PACKAGES"
    PACKAGES+=("${extra[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
