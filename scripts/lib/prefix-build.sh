# shellcheck shell=bash disable=SC2154  # the recipe that sources this file sets its variables
# The machinery shared by scripts/windows/build-deps and scripts/web/build-deps, which build
# libraries from Debian's source packages into a prefix outside the checkout:
#
#   <cache>/<kind>-<recipe hash>
#
# The hash covers the recipe's files and its toolchain's package versions, so a changed recipe
# builds a new prefix. A finished prefix carries a stamp and is reused at once; a build happens in
# a scratch folder that is renamed only when complete, so an interrupted build is never taken for a
# finished one. The prefix is relocatable (.pc files are relative to themselves).
#
# The recipe sets, before sourcing this file:
#   root                the checkout
#   kind                the prefix's name before its hash (win64, web)
#   cache               the folder the prefixes and the downloaded sources go to
#   cache_variable      the environment variable that sets the cache, for the messages
#   versions_file       the source packages and their versions, in build order (name=version)
#   recipe_files        every file the recipe reads (this one is added)
#   toolchain_packages  the Debian packages whose versions the hash covers
#   required_tools      the programs the build needs
#   install_deps_flag   the scripts/install-deps option that installs them
# then calls prefix_begin "$@" (which handles --print-prefix and exits when the prefix is there),
# defines build_<name> for each package, and calls prefix_build.

recipe_files+=("$root/scripts/lib/prefix-build.sh")
stamp=.tessora-complete

recipe_hash() {
  local file
  for file in "${recipe_files[@]}"; do
    printf '== %s\n' "${file#"$root"/}"
    cat "$file"
  done
  dpkg-query -W "${toolchain_packages[@]}" 2>/dev/null || true
}

hash=$(recipe_hash | sha256sum | cut -c1-16)
prefix=$cache/$kind-$hash
staging=$cache/$kind-$hash.partial # the prefix while it is being built
scratch=$cache/$kind-$hash.scratch # unpacked sources and build trees
logs=$cache/$kind-$hash.logs

# Handles the command line; returns only when the prefix is to be built, with the lock held.
prefix_begin() {
  local build_deps=${0#"$root"/}
  if [[ "${1:-}" == "--print-prefix" ]]; then
    echo "$prefix"
    exit 0
  elif [[ $# -gt 0 ]]; then
    echo "usage: $build_deps [--print-prefix]" >&2
    exit 2
  fi
  if [[ -f "$prefix/$stamp" ]]; then
    echo "build-deps: reusing the complete prefix $prefix"
    exit 0
  fi
  local tool
  for tool in "${required_tools[@]}" cmake ninja pkg-config dpkg-source apt-get flock; do
    if ! command -v "$tool" >/dev/null; then
      echo "build-deps: $tool not found: run scripts/install-deps $install_deps_flag" >&2
      exit 1
    fi
  done
  mkdir -p "$cache/sources" || {
    echo "build-deps: cannot write to $cache: set $cache_variable to a writable folder" >&2
    exit 1
  }
  # One build per recipe at a time; a second caller waits, then finds the prefix complete.
  exec 9>"$cache/$kind-$hash.lock"
  flock 9
  if [[ -f "$prefix/$stamp" ]]; then
    echo "build-deps: reusing the complete prefix $prefix"
    exit 0
  fi
  # Leftovers of interrupted builds of other recipes, unless their build is still running.
  local lock
  for lock in "$cache/$kind"-*.lock; do
    [[ "$lock" == "$cache/$kind-$hash.lock" ]] && continue
    if flock -n "$lock" true; then
      rm -rf "${lock%.lock}.partial" "${lock%.lock}.scratch"
    fi
  done
  rm -rf "$staging" "$scratch" "$logs"
  mkdir -p "$staging" "$scratch" "$logs"

  declare -gA version=()
  order=()
  local name pinned
  while IFS='=' read -r name pinned; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    version[$name]=$pinned
    order+=("$name")
  done <"$versions_file"
}

# Fetches a source package once into the shared download folder. Files land in a temporary
# folder first and the .dsc moves last, so a present .dsc means a complete download.
fetch_source() {
  local name=$1 dsc=$2
  [[ -f "$cache/sources/$dsc" ]] && return 0
  local incoming=$cache/sources/.incoming-$kind-$name
  rm -rf "$incoming"
  mkdir -p "$incoming"
  if ! (cd "$incoming" &&
        apt-get source --download-only -o APT::Sandbox::User=root "$name=${version[$name]}"); then
    echo "apt-get source failed: is there a deb-src entry (scripts/install-deps $install_deps_flag)?"
    echo "Is version ${version[$name]} still served (apt-cache showsrc $name)?"
    return 1
  fi
  find "$incoming" -maxdepth 1 -type f ! -name '*.dsc' -exec mv -f {} "$cache/sources/" \;
  mv -f "$incoming/$dsc" "$cache/sources/"
  rm -rf "$incoming"
}

# Unpacks a source package with Debian's patches applied (checksums checked against the .dsc).
unpack() {
  local name=$1
  local dsc="${name}_${version[$name]#*:}.dsc"
  fetch_source "$name" "$dsc"
  dpkg-source --no-copy -x "$cache/sources/$dsc" "$scratch/$name"
}

# Configures, builds and installs one CMake project into the staging prefix with the recipe's
# toolchain file; cmake_prefix_variable names the toolchain's prefix variable and
# install_options are cmake --install's (--strip where the tools can strip the target's files).
# The install folders are typed PATH: untyped, a project that declares them PATH itself
# (libjpeg-turbo) turns "lib" into a folder under the current directory.
cmake_package() {
  local source_dir=$1 build_dir=$2
  shift 2
  cmake -S "$source_dir" -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -D"$cmake_prefix_variable"="$staging" \
    -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_LIBDIR:PATH=lib -DCMAKE_INSTALL_BINDIR:PATH=bin \
    -DCMAKE_INSTALL_INCLUDEDIR:PATH=include \
    "$@"
  cmake --build "$build_dir" -j "$jobs"
  cmake --install "$build_dir" "${install_options[@]}"
  if grep -v "^$staging/" "$build_dir/install_manifest.txt"; then
    echo "Installed outside $staging (above)"
    return 1
  fi
}

# Makes the prefix work from wherever it ends up: .pc files name their prefix relative to
# themselves, the *-config scripts relative to their own folder, CMake files relative to theirs.
make_relocatable() {
  local file
  while IFS= read -r file; do
    sed -i -e 's|^prefix=.*|prefix=${pcfiledir}/../..|' -e "s|$staging|\${prefix}|g" "$file"
  done < <(find "$staging/lib/pkgconfig" "$staging/share/pkgconfig" -name '*.pc' -type f 2>/dev/null)
  while IFS= read -r file; do
    sed -i -e 's|^prefix=.*|prefix=$(cd "$(dirname "$0")/.." \&\& pwd)|' \
      -e "s|$staging|\${prefix}|g" "$file"
  done < <(find "$staging/bin" -name '*-config' -type f 2>/dev/null)
  # CMake export files know their own prefix as ${_IMPORT_PREFIX} (libpng names zlib by path).
  while IFS= read -r file; do
    if grep -q '_IMPORT_PREFIX' "$file"; then
      sed -i "s|$staging|\${_IMPORT_PREFIX}|g" "$file"
    fi
  done < <(grep -rlI --include='*.cmake' -- "$staging" "$staging/lib" || true)
  local left
  left=$(grep -rlI -- "$staging" "$staging" || true)
  if [[ -n "$left" ]]; then
    echo "These files still name the build folder $staging:"
    echo "$left"
    return 1
  fi
}

# Runs one step with its output in a log; prints one status line (and the log's end on failure).
step() {
  local name=$1 label=$2
  shift 2
  local log="$logs/$name.log" started=$SECONDS status
  printf '  %-14s %-28s ' "$name" "$label"
  set +e
  (set -euo pipefail; "$@") >"$log" 2>&1
  status=$?
  set -e
  if [[ $status -ne 0 ]]; then
    echo "FAILED after $((SECONDS - started)) s"
    echo "---- end of $log ----"
    tail -n 40 "$log"
    echo "build-deps: stopped; the unfinished build stays in $scratch" >&2
    exit 1
  fi
  echo "ok ($((SECONDS - started)) s)"
}

# Builds every package in order, makes the prefix relocatable, stamps it and moves it in place.
prefix_build() {
  echo "build-deps: building $prefix (logs in $logs)"
  local started=$SECONDS name
  for name in "${order[@]}"; do
    step "$name" "${version[$name]}" "build_$name"
  done
  step relocate "" make_relocatable
  {
    echo "recipe $hash, built $(date -u +%Y-%m-%dT%H:%M:%SZ) in $((SECONDS - started)) s"
    for name in "${order[@]}"; do
      echo "$name=${version[$name]}"
    done
  } >"$staging/$stamp"
  rm -rf "$prefix"
  mv -T "$staging" "$prefix"
  rm -rf "$scratch"
  echo "build-deps: complete in $((SECONDS - started)) s, $(du -sh "$prefix" | cut -f1): $prefix"
}
