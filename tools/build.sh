#!/usr/bin/env bash
# Configures and builds everything into build/ (executables, library and assets in
# build/bin), with the default preset of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j2
