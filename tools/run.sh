#!/usr/bin/env bash
# Installs what the project needs, builds it and starts the editor with its bundled collection.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIN_WERROR=OFF
cmake --build build -j"$(nproc)" --target pelorin
exec ./build/pelorin/pelorin "$@"
