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
