# Debian's sources of the libraries a cross build makes itself (Allegro 4.4,
# libogg, libvorbis, mpg123), shared by scripts/windows.sh and
# scripts/web.sh: fetched with apt, checked against apt's signed index and
# their .dsc, unpacked with Debian's patches and ours, the build of the
# autotools libraries among them, the stamp that says whether the libraries
# built from them are still up to date, and their build behind it.
#
# The script that sources this file sets first:
#   root     the top of the source tree
#   deps     its folder of sources (deps/sources, fetched), unpacked sources
#            (deps/src) and library builds (deps/build)
#   patches  the folder of our patches, NAME-VERSION-*.patch for the
#            unpacked folder NAME-VERSION
#   prefix   where the libraries are installed (its stamp beside them)
#   jobs     how many jobs a build runs
#   who      the word its messages begin with ("windows", "web")

# Sourced by sh; every variable it takes from the script is named above or
# where it is used.
# shellcheck shell=sh disable=SC2154

say() { echo "$who: $*" >&2; }
seconds_since() { echo $(($(date +%s) - $1)); }

# The deb-src entries: for every Debian deb entry without one, the same URI,
# suites, components and keyring as deb-src.
ensure_deb_src() {
    if [ -n "$(apt-cache showsrc --only-source allegro4.4 2>/dev/null | head -n 1)" ]; then
        return
    fi
    say "adding deb-src entries beside the Debian deb entries"
    python3 - /etc/apt/sources.list.d/glowmites-deb-src <<'EOF'
import glob, os, re, sys
base = sys.argv[1]
stanzas, lines = [], []
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    if path.startswith(base):
        continue
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        f = {}
        for line in stanza.splitlines():
            m = re.match(r"^([A-Za-z-]+):\s*(.*)$", line)
            if m:
                f[m.group(1).lower()] = m.group(2).strip()
        types = f.get("types", "").split()
        if "deb" not in types or "deb-src" in types or f.get("enabled", "yes") == "no":
            continue
        if "debian.org" not in f.get("uris", ""):
            continue
        text = "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n" % (f["uris"], f["suites"], f["components"])
        if "signed-by" in f:
            text += "Signed-By: %s\n" % f["signed-by"]
        stanzas.append(text)
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    if os.path.exists(path) and not path.startswith(base):
        for line in open(path):
            if re.match(r"^\s*deb\s", line) and "debian.org" in line:
                lines.append(re.sub(r"^\s*deb\s", "deb-src ", line).rstrip("\n") + "\n")
if stanzas:
    open(base + ".sources", "w").write("\n".join(stanzas))
if lines:
    open(base + ".list", "w").write("".join(lines))
if not stanzas and not lines:
    sys.exit("no Debian deb entry found in /etc/apt to add a deb-src entry beside")
EOF
    apt-get update -qq
}

# The files apt would fetch for a source package, "NAME SHA256" a line,
# from apt's signed index (nothing is downloaded).
source_files() {
    apt-get source --print-uris --download-only "$1" 2>/dev/null |
        sed -n "s/^'[^']*' \([^ ]*\) [0-9]* SHA256:\([0-9a-f]*\)$/\1 \2/p"
}

# The SHA-256 a .dsc gives for one of its files.
dsc_sha256() {
    awk -v name="$2" '/^Checksums-Sha256:/ {on = 1; next} /^[^ ]/ {on = 0}
        on && $3 == name {print $1}' "$1"
}

# Fetches one source package into $deps/sources and checks it: the .dsc
# against the index, every file of the .dsc against the .dsc.  apt exits
# 100 when a file it lists cannot be fetched (some answer 404: an upstream
# signature, a Debian patch tarball); those are only said, the original
# tarball is required.
fetch_source() {
    pkg=$1
    mkdir -p "$deps/sources"
    files=$(source_files "$pkg")
    dsc=$(echo "$files" | awk '$1 ~ /\.dsc$/ {print $1}')
    if [ -z "$dsc" ]; then
        echo "$who: apt knows no source package $pkg (deb-src entries?)" >&2
        exit 1
    fi
    need=false
    for f in $(echo "$files" | awk '{print $1}'); do
        [ -f "$deps/sources/$f" ] || need=true
    done
    if $need; then
        (cd "$deps/sources" && apt-get source --download-only "$pkg" >/dev/null 2>"$pkg.fetch.log") ||
            say "apt could not fetch every file of $pkg ($(grep -c '^E:' "$deps/sources/$pkg.fetch.log") errors, see $deps/sources/$pkg.fetch.log); checking what came"
    fi
    want=$(echo "$files" | awk -v f="$dsc" '$1 == f {print $2}')
    got=$(sha256sum "$deps/sources/$dsc" | cut -d' ' -f1)
    if [ "$want" != "$got" ]; then
        echo "$who: $deps/sources/$dsc does not match apt's index" >&2
        exit 1
    fi
    for f in $(echo "$files" | awk '{print $1}'); do
        [ "$f" = "$dsc" ] && continue
        want=$(dsc_sha256 "$deps/sources/$dsc" "$f")
        if [ ! -f "$deps/sources/$f" ]; then
            case $f in
            *.orig.tar.gz | *.orig.tar.xz | *.orig.tar.bz2)
                echo "$who: the original tarball $f of $pkg could not be fetched" >&2
                exit 1
                ;;
            esac
            say "$f of $pkg could not be fetched: built without it"
            continue
        fi
        got=$(sha256sum "$deps/sources/$f" | cut -d' ' -f1)
        if [ -z "$want" ] || [ "$want" != "$got" ]; then
            echo "$who: $deps/sources/$f does not match the checksum in $dsc" >&2
            rm -f "$deps/sources/$f"
            exit 1
        fi
    done
}

# Unpacks a checked source package into $deps/src/<upstream dir> and applies
# Debian's patches (when its Debian tarball came) and ours from $patches.
# Prints the folder.
unpack_source() {
    pkg=$1
    dsc=$(source_files "$pkg" | awk '$1 ~ /\.dsc$/ {print $1}')
    # Debian's file names: plain words, safe to list.
    # shellcheck disable=SC2010
    orig=$(cd "$deps/sources" && ls "${pkg}_"*.orig.tar.* | grep -v '\.asc$' | head -n 1)
    mkdir -p "$deps/src"
    top=$(tar tf "$deps/sources/$orig" | head -n 1 | cut -d/ -f1)
    rm -rf "${deps:?}/src/$top"
    tar xf "$deps/sources/$orig" -C "$deps/src"
    # shellcheck disable=SC2012
    debian=$(cd "$deps/sources" && ls "${dsc%.dsc}".debian.tar.* 2>/dev/null | head -n 1)
    if [ -n "$debian" ]; then
        tar xf "$deps/sources/$debian" -C "$deps/src/$top"
        if [ -f "$deps/src/$top/debian/patches/series" ]; then
            sed -e 's/#.*//' "$deps/src/$top/debian/patches/series" | while read -r p opt; do
                [ -n "$p" ] || continue
                # The series line's options for patch, as words.
                # shellcheck disable=SC2086
                patch -d "$deps/src/$top" -s ${opt:--p1} <"$deps/src/$top/debian/patches/$p" >&2
            done
        fi
    fi
    for p in "$patches/$top"-*.patch; do
        [ -f "$p" ] || continue
        patch -d "$deps/src/$top" -s -p1 <"$p" >&2
    done
    echo "$deps/src/$top"
}

# What builds the libraries, for the stamp: this file and the library part
# of the script $1 (from its "--- 2." line to its next "# ---" line), both
# without their comment and empty lines, and our patches from their first
# file on (not the reasons in their headers).
library_recipe() {
    {
        grep -v '^[[:space:]]*#\|^[[:space:]]*$' "$root/scripts/lib/debian_sources.sh"
        sed -n '/^# --- 2\./,/^# --- [^2]/p' "$1" | grep -v '^[[:space:]]*#\|^[[:space:]]*$'
        for p in "$patches"/*.patch; do
            if [ -f "$p" ]; then
                awk '/^--- /{on = 1} on' "$p"
            fi
        done
    }
}

# The autotools libraries (libogg, libvorbis, mpg123), static, into $prefix
# with $jobs jobs.  The script gives:
#   host         configure's --host
#   lib_env      the function that exports the compilers and their flags
#                (configure and make run with it)
#   lib_unpack   the function that unpacks a source package and prints its
#                folder (unpack_source, or a step of its own around it)
#   mpg123_cpu   mpg123's --with-cpu
#   mpg123_libs  what mpg123 links besides (LIBS), or nothing

# Configures an autotools library, static, in $deps/build/$2: $1 the source
# folder, then configure's own options.
build_autotools() {
    src=$1
    name=$2
    shift 2
    rm -rf "${deps:?}/build/$name"
    mkdir -p "$deps/build/$name"
    (cd "$deps/build/$name" && $lib_env &&
        "$src/configure" --host="$host" --build="$(gcc -dumpmachine)" --prefix="$prefix" \
            --disable-shared --enable-static "$@" >configure.log 2>&1) ||
        { tail -n 30 "$deps/build/$name/configure.log" >&2; exit 1; }
}

# Makes the targets given after $1 in $deps/build/$1, logged to
# $deps/build/$1.log.
make_autotools() {
    name=$1
    shift
    ($lib_env && make -C "$deps/build/$name" -j "$jobs" "$@" >"$deps/build/$name.log" 2>&1) ||
        { tail -n 30 "$deps/build/$name.log" >&2; exit 1; }
}

build_ogg_vorbis() {
    src=$($lib_unpack libogg)
    build_autotools "$src" ogg
    make_autotools ogg install
    src=$($lib_unpack libvorbis)
    build_autotools "$src" vorbis --disable-docs --disable-examples --disable-oggtest --with-ogg="$prefix"
    make_autotools vorbis install
}

# mpg123: the library only (its programs and output modules are not
# needed).
build_mpg123() {
    src=$($lib_unpack mpg123)
    build_autotools "$src" mpg123 --with-cpu="$mpg123_cpu" --disable-modules --with-audio=dummy \
        --with-default-audio=dummy --enable-network=no ${mpg123_libs:+"LIBS=$mpg123_libs"}
    make_autotools mpg123 src/libmpg123/libmpg123.la
    b=$deps/build/mpg123
    mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
    cp "$b/src/libmpg123/.libs/libmpg123.a" "$prefix/lib/"
    cp "$b/src/libmpg123/mpg123.h" "$src/src/libmpg123/fmt123.h" "$prefix/include/"
    cp "$b/libmpg123.pc" "$prefix/lib/pkgconfig/"
}

# Builds the libraries into $prefix unless its stamp says they are up to
# date.  The script gives PACKAGES, what the autotools libraries above
# take, and the steps deps_stamp (the stamp's text) and build_allegro.
build_deps() {
    ensure_deb_src
    stamp=$(deps_stamp)
    if [ -f "$prefix/stamp" ] && [ "$(cat "$prefix/stamp")" = "$stamp" ]; then
        return
    fi
    started=$(date +%s)
    say "building the libraries (Allegro, libogg, libvorbis, mpg123) into $prefix"
    rm -rf "$prefix" "$deps/build" "$deps/src"
    mkdir -p "$prefix" "$deps/build"
    for pkg in $PACKAGES; do fetch_source "$pkg"; done
    # Two chains at once: each configure runs on one core while the other
    # chain compiles.
    build_allegro &
    allegro=$!
    (build_ogg_vorbis && build_mpg123) &
    audio=$!
    failed=false
    wait $allegro || failed=true
    wait $audio || failed=true
    if $failed; then
        say "building the libraries failed (logs in $deps/build)"
        exit 1
    fi
    echo "$stamp" >"$prefix/stamp"
    say "libraries built in $(seconds_since "$started") s"
}
