# Shared by the cross builds (scripts/web.sh, scripts/windows.sh): root rights for apt,
# a deb-src entry, and Debian's source packages unpacked into a cache.
# Sourced, not run; expects $cache set by the caller, and $build_label for its messages.

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages named, those missing only.
install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  echo "installing ${missing[*]}"
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# apt-get source needs a deb-src entry; add one for the archive the deb entries use,
# saying what was added.
ensure_deb_src() {
  if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  local from=/etc/apt/sources.list.d/debian.sources
  local added
  if [ -f "$from" ]; then
    added=/etc/apt/sources.list.d/zhuoyu-web-src.sources
    echo "adding $added: the deb-src twin of $from"
    sed 's/^Types: deb$/Types: deb-src/' "$from" | as_root tee "$added" >/dev/null
  elif grep -qs '^deb ' /etc/apt/sources.list; then
    added=/etc/apt/sources.list.d/zhuoyu-web-src.list
    echo "adding $added: deb-src lines for /etc/apt/sources.list"
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | as_root tee "$added" >/dev/null
  else
    echo "no deb entry to derive a deb-src entry from; add one by hand" >&2
    exit 1
  fi
  echo "$added now reads (remove it to undo):"
  sed 's/^/  /' "$added"
  as_root apt-get update
}

# Unpacks Debian's source package $1 into $cache/src/$1 (once).
fetch_source() {
  local pkg="$1"
  local dir="$cache/src/$pkg"
  [ -d "$dir" ] && return 0
  mkdir -p "$cache/src/download"
  (cd "$cache/src/download" && apt-get source --download-only "$pkg" >/dev/null)
  local dsc
  dsc="$(ls -1 "$cache/src/download/${pkg}"_*.dsc | tail -n 1)"
  dpkg-source --no-check -x "$dsc" "$dir.tmp" >/dev/null
  mv "$dir.tmp" "$dir"
}

# The sha256 of every source package used, so a build can be traced to its inputs.
print_source_sums() {
  (cd "$cache/src/download" && sha256sum ./*.dsc)
}

# A folder's top-level files and the options it is built with: what a built library
# must match to be reused.
dep_stamp() {
  local src="$1"
  shift
  { find "$src" -maxdepth 1 -type f -print0 | sort -z | xargs -0 cat; printf '%s\n' "$@"; } | sha256sum
}

# Readies $cache/build/$1 for the build stamped $2: false when that very build is there
# already, else the folder emptied and true. The caller writes the stamp when done:
#   start_build NAME "$stamp" || return 0; ...; echo "$stamp" >"$cache/build/NAME/.installed"
start_build() {
  local build="$cache/build/$1"
  [ -f "$build/.installed" ] && [ "$(cat "$build/.installed")" = "$2" ] && return 1
  echo "${build_label:+$build_label: }building $1"
  rm -rf "$build"
  mkdir -p "$build"
}
