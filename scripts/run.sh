#!/usr/bin/env bash
# Installs what is missing, builds the program and starts the desktop dialog.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
if [[ -x build/bin/tallyforge ]]; then
    exec build/bin/tallyforge
fi
echo "Built build/bin/tallyforge-cli (the desktop program is not part of this build yet)."
