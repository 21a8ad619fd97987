# What the scripts take from CMakePresets.json, where each is stated once:
# the number of parallel jobs (its "jobs" build preset), for every build and
# test run, and the NODE_PATH the web preset gives Emscripten's JavaScript
# optimiser (the web build's steps run with it). Sourced by the scripts
# after they set source_dir.

# zem_preset_value KEY: the value of the one KEY in CMakePresets.json.
zem_preset_value() {
  sed -n "s/.*\"$1\": *\"\{0,1\}\([^\",}]*\).*/\1/p" "$source_dir/CMakePresets.json"
}

ZEM_JOBS=$(zem_preset_value jobs)
ZEM_WEB_NODE_PATH=$(zem_preset_value NODE_PATH)
# cmake --build and ctest take their parallel jobs from these.
export CMAKE_BUILD_PARALLEL_LEVEL=$ZEM_JOBS CTEST_PARALLEL_LEVEL=$ZEM_JOBS
if [ -z "$ZEM_JOBS" ] || [ -z "$ZEM_WEB_NODE_PATH" ]; then
  echo "$0: cannot read the jobs and the NODE_PATH from $source_dir/CMakePresets.json" >&2
  exit 1
fi

# zem_build_folder DIR: readies DIR for a configure by the presets, which
# generate for Ninja. A folder that an older tree configured for another
# generator is configured afresh (cmake refuses to change a folder's
# generator); its objects come back from the compiler cache.
zem_build_folder() {
  local cache=$1/CMakeCache.txt
  [ -f "$cache" ] || return 0
  grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache" && return 0
  rm -rf "$cache" "$1/CMakeFiles"
}

# The compiler cache (ccache), kept under the user's cache folder and shared
# by every clone on the machine: it compares compilers by their content, not
# their time stamps, leaves the working folder out of what it compares
# (every build maps the folder names out of its objects), and rewrites the
# paths under the folder that holds both the tree and its build folders to
# relative ones, so that a fresh clone laid out the same way takes the
# objects of another (relative paths stay in the objects' debug
# information, which the release builds keep out: they call
# zem_compiler_cache absolute). CCACHE_DISABLE=1 in the environment turns
# it off.
# zem_compiler_cache [absolute]
zem_compiler_cache() {
  local common=$source_dir
  while [ "$common" != / ]; do
    case $build_root/ in "$common"/*) break ;; esac
    common=$(dirname "$common")
  done
  export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
  export CCACHE_NOHASHDIR=1 CCACHE_COMPILERCHECK=content CCACHE_BASEDIR=$common
  [ "${1:-}" != absolute ] || export CCACHE_BASEDIR=
}
