# Shared by scripts/run and scripts/test: package set-up and ccache settings.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc)"

bash "$ROOT/scripts/deps.sh"

# ccache: CI builds a fresh clone in another folder, so hash relative paths.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
