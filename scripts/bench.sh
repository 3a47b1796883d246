#!/usr/bin/env bash
# Installs what is missing, builds the bench preset (the optimised program and the benchmarks) and
# measures: the whole program against the bare Qt window on private X servers, then the shape
# builder. Arguments go to shape_bench.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
lightstring_install_packages "${LIGHTSTRING_BENCH_PRESET_PACKAGES[@]}"

cmake --preset bench >/dev/null
cmake --build --preset bench
bench/whole_program.sh build/bench
build/bench/bench/shape_bench "$@"
