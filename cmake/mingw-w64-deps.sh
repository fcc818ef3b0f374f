#!/usr/bin/env bash
# Builds the editor's C libraries for 64-bit Windows from Debian's source packages: zlib, libpng,
# pixman and Cairo (with its Win32 surface and GDI fonts), static, into DIR/prefix.
#
#   cmake/mingw-w64-deps.sh fetch DIR   download the source packages into DIR/src (needs a deb-src
#                                       line in apt's sources; setup.sh adds one)
#   cmake/mingw-w64-deps.sh build DIR   build whatever is not built yet into DIR/prefix
#
# Both steps are cached: a package already fetched or built (its stamp in DIR) is skipped, so a
# build tree keeps them between builds. The source package's version is part of the stamp.
set -euo pipefail

STEP=${1:?usage: mingw-w64-deps.sh fetch|build DIR}
DIR=$(realpath -m "${2:?usage: mingw-w64-deps.sh fetch|build DIR}")
HERE=$(cd "$(dirname "$0")" && pwd)
PACKAGES=(zlib libpng1.6 pixman cairo)
HOST=x86_64-w64-mingw32
JOBS=${TQ_JOBS:-$(nproc)}

SRC=$DIR/src
PREFIX=$DIR/prefix
WORK=$DIR/build
mkdir -p "$SRC" "$PREFIX" "$WORK"

# The version apt offers for a source package, e.g. "1.16.0-7".
source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}

# Folder the package's sources were unpacked into.
source_dir() {
  cat "$SRC/$1.dir"
}

fetch_one() {
  local package=$1 version
  version=$(source_version "$package")
  if [ -z "$version" ]; then
    echo "mingw-w64-deps: no source package $package; is a deb-src line configured?" >&2
    return 1
  fi
  if [ -f "$SRC/$package.fetched" ] && [ "$(cat "$SRC/$package.fetched")" = "$version" ]; then
    return 0
  fi
  local pool=$SRC/pool-$package
  rm -rf "$pool" && mkdir -p "$pool"
  # Unpacked with Debian's patches where every part of the source package downloads; a package
  # whose Debian part cannot be had is unpacked from its upstream tarball alone.
  (cd "$pool" && apt-get source -qq "$package=$version" >/dev/null 2>&1) || true
  local unpacked
  unpacked=$(find "$pool" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  if [ -z "$unpacked" ]; then
    (cd "$pool" && apt-get source -qq --download-only "$package=$version" >/dev/null 2>&1) || true
    local tarball
    tarball=$(find "$pool" -maxdepth 1 -name '*.orig.tar.*' ! -name '*.asc' ! -name '*-*.orig*' | head -n 1)
    if [ -z "$tarball" ]; then
      echo "mingw-w64-deps: could not download the sources of $package $version" >&2
      return 1
    fi
    tar -xf "$tarball" -C "$pool"
    unpacked=$(find "$pool" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  fi
  echo "$unpacked" > "$SRC/$package.dir"
  echo "$version" > "$SRC/$package.fetched"
}

# Static libraries are linked by name: the private libraries of each .pc file become public, so
# that a plain pkg-config query gives everything a static link needs.
publish_private_libraries() {
  local pc
  for pc in "$PREFIX"/lib/pkgconfig/*.pc; do
    awk '
      /^Libs.private:/ { priv = priv " " substr($0, 15); next }
      /^Requires.private:/ { rpriv = rpriv " " substr($0, 19); next }
      { lines[++n] = $0 }
      END {
        for (i = 1; i <= n; ++i) {
          line = lines[i]
          if (line ~ /^Libs:/) line = line priv
          if (line ~ /^Requires:/) { line = line (rpriv != "" ? "," rpriv : ""); hasRequires = 1 }
          print line
        }
        if (!hasRequires && rpriv != "") print "Requires:" rpriv
      }' "$pc" > "$pc.new"
    mv "$pc.new" "$pc"
  done
}

build_zlib() {
  local src=$1 out=$WORK/zlib
  # Debian's zlib source lacks the Windows resource file, so only the static library is built.
  cmake -S "$src" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$HERE/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >"$out.log" 2>&1 || { cat "$out.log" >&2; return 1; }
  cmake --build "$out" --target zlibstatic -j "$JOBS" >"$out.log" 2>&1 || { cat "$out.log" >&2; return 1; }
  mkdir -p "$PREFIX/include" "$PREFIX/lib/pkgconfig"
  cp "$src/zlib.h" "$out/zconf.h" "$PREFIX/include/"
  cp "$out/libzlibstatic.a" "$PREFIX/lib/libz.a"
  cat > "$PREFIX/lib/pkgconfig/zlib.pc" <<EOF
prefix=$PREFIX
Name: zlib
Description: zlib compression library
Version: $(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib.h")
Libs: -L\${prefix}/lib -lz
Cflags: -I\${prefix}/include
EOF
}

build_libpng() {
  local src=$1 out=$WORK/libpng
  cmake -S "$src" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$HERE/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" >"$out.log" 2>&1 \
    || { cat "$out.log" >&2; return 1; }
  cmake --build "$out" -j "$JOBS" >"$out.log" 2>&1 || { cat "$out.log" >&2; return 1; }
  cmake --install "$out" >"$out.log" 2>&1 || { cat "$out.log" >&2; return 1; }
}

autotools_build() {
  local name=$1 src=$2 subdirs=$3 cflags=$4
  shift 4
  local out=$WORK/$name
  rm -rf "$out" && mkdir -p "$out"
  # Debian's patches touch configure.ac and Makefile.am for its own packaging; the generated
  # files of the upstream release serve a cross build as they are, so make must not regenerate
  # them (that would need the autotools and gtk-doc).
  find "$src" \( -name aclocal.m4 -o -name configure -o -name config.h.in -o -name Makefile.in \) \
    -exec touch {} +
  (cd "$out" && PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" PKG_CONFIG_PATH="" \
    "$src/configure" -q --host=$HOST CC=$HOST-gcc-posix AR=$HOST-gcc-ar-posix RANLIB=$HOST-gcc-ranlib-posix \
      --prefix="$PREFIX" --enable-static --disable-shared "$@" CFLAGS="$cflags" >"$out/configure.log" 2>&1) \
    || { cat "$out/configure.log" >&2; return 1; }
  for sub in $subdirs; do
    make -s -C "$out/$sub" -j "$JOBS" >"$out/make.log" 2>&1 || { tail -n 40 "$out/make.log" >&2; return 1; }
    make -s -C "$out/$sub" install >"$out/make.log" 2>&1 || { tail -n 40 "$out/make.log" >&2; return 1; }
  done
  # pixman keeps its .pc file at the top; Cairo's come with its src folder.
  if grep -q '^install-pkgconfigDATA:' "$out/Makefile"; then
    make -s -C "$out" install-pkgconfigDATA >/dev/null
  fi
}

build_pixman() {
  autotools_build pixman "$1" pixman "-O2" --disable-gtk --disable-libpng --disable-openmp
}

build_cairo() {
  # A static Cairo initialises its locks on first use instead of in a DllMain of its own, which
  # would otherwise become the module's.
  autotools_build cairo "$1" src "-O2 -DCAIRO_WIN32_STATIC_BUILD" \
    --enable-win32=yes --enable-win32-font=yes --enable-png=yes \
    --enable-ft=no --enable-fc=no --enable-xlib=no --enable-xcb=no --enable-quartz=no \
    --enable-gl=no --enable-egl=no --enable-glx=no --enable-wgl=no \
    --enable-script=no --enable-ps=no --enable-pdf=no --enable-svg=no --enable-tee=no --enable-xml=no \
    --enable-gobject=no --enable-trace=no --enable-interpreter=no --enable-symbol-lookup=no
  # What a static Cairo needs of Windows and of the compiler: GDI, its alpha blending, and the
  # checked string functions its fortified build calls.
  sed -i 's/^Libs: \(.*\)$/Libs: \1 -lgdi32 -lmsimg32 -lssp/' "$PREFIX/lib/pkgconfig/cairo.pc"
}

case "$STEP" in
  fetch)
    for package in "${PACKAGES[@]}"; do fetch_one "$package"; done
    ;;
  build)
    for package in "${PACKAGES[@]}"; do
      if [ ! -f "$SRC/$package.fetched" ]; then
        echo "mingw-w64-deps: $package has not been fetched; run setup.sh (or this script's fetch step)" >&2
        exit 1
      fi
      stamp="$PREFIX/.$package.built"
      version=$(cat "$SRC/$package.fetched")
      if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then continue; fi
      echo "mingw-w64-deps: building $package $version for Windows"
      "build_${package%1.6}" "$(source_dir "$package")"
      publish_private_libraries
      echo "$version" > "$stamp"
    done
    ;;
  *)
    echo "usage: mingw-w64-deps.sh fetch|build DIR" >&2
    exit 2
    ;;
esac
