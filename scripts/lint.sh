#!/bin/sh
# Lints the project's own C++ code (app/ window/ view/ platform/ tools/ bench/ tests/; not
# generated sources such as the packed resources, nor system headers): the formatter check
# (.clang-format), clang-tidy (.clang-tidy), cppcheck, and include-what-you-use over the
# program's code (app/ window/ view/). Each finding is printed once as
# "file:line:col: ... [check]"; any finding fails the run. clang-tidy and cppcheck take the
# compile commands of a configured build directory: BUILD (the first argument), "build"
# unless given. clang-tidy runs LINT_JOBS units at a time (one per core unless given); its
# full output is kept in BUILD/lint/, and each unit's result in BUILD/lint-cache/, which a
# later run reuses while the unit's preprocessed source and the settings stay the same
# (scripts/lint-tidy.py).
#   scripts/lint.sh [BUILD]
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${1:-build}
JOBS=${LINT_JOBS:-$(nproc)}
OWN_DIRS="app window view platform tools bench tests"
OWN_PATHS="^$ROOT/(app|window|view|platform|tools|bench|tests)/"

if [ ! -f "$BUILD/compile_commands.json" ]; then
    echo "lint: no $BUILD/compile_commands.json: configure the build first (cmake --preset default)" >&2
    exit 2
fi
for tool in clang-format clang-tidy cppcheck python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "lint: $tool is missing (scripts/ensure-deps.sh installs it)" >&2
        exit 2
    fi
done

OUT="$BUILD/lint"
rm -rf "$OUT"
mkdir -p "$OUT/tidy" "$OUT/commands"
failed=0
now() { date +%s; }

# report TOOL LOG WHERE HINT: prints the tool's findings in LOG ("file:line:col: ..."), each
# once, with the time since $start; returns 0 when there were none, else marks the run failed.
report() {
    grep -E '^[^ ]+:[0-9]+:[0-9]+: ' "$2" | grep -v ': note: ' | sed "s|^$ROOT/||" | sort -t: -k1,1 -k2,2n -k3,3n | uniq >"$OUT/$1.findings" || true
    count=$(wc -l <"$OUT/$1.findings")
    echo "lint: $1: $count findings$3 ($(( $(now) - start )) s)"
    [ "$count" -eq 0 ] && return 0
    cat "$OUT/$1.findings"
    echo "lint: $4"
    failed=1
    return 1
}

# The project's own translation units, and a compile database holding only them.
python3 - "$BUILD/compile_commands.json" "$OUT/commands/compile_commands.json" "$OWN_PATHS" \
    >"$OUT/sources" <<'EOF'
import json, re, sys
source, target, own = sys.argv[1], sys.argv[2], re.compile(sys.argv[3])
commands = [c for c in json.load(open(source)) if own.match(c["file"])]
json.dump(commands, open(target, "w"), indent=1)
print("\n".join(sorted({c["file"] for c in commands})))
EOF

# The host only reports and serves: no file under platform/host/ includes a header private
# to a kit (one under platform/app, interface, storage, support or translation); the kits'
# public headers are platform/include/ and platform/host/Host.h. Includes are resolved as
# the compiler does: beside the file, then in platform/include/ and platform/.
check_host_layering() {
    python3 - "$ROOT" >"$OUT/host-layering.log" <<'PY'
import os, re, sys
root = sys.argv[1]
platform = os.path.join(root, "platform")
kits = tuple(os.path.join(platform, kit) + os.sep for kit in ("app", "interface", "storage", "support", "translation"))
include = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')
for folder, _, names in os.walk(os.path.join(platform, "host")):
    for name in sorted(names):
        if not name.endswith((".cpp", ".h", ".c")):
            continue
        path = os.path.join(folder, name)
        for number, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
            match = include.match(line)
            if not match:
                continue
            for base in (folder, os.path.join(platform, "include"), platform):
                target = os.path.realpath(os.path.join(base, match.group(1)))
                if os.path.isfile(target):
                    if target.startswith(kits):
                        print(f"{path}:{number}:{match.start(1)}: error: the host includes {match.group(1)}, "
                              "a header private to a kit [host-layering]")
                    break
PY
}
start=$(now)
check_host_layering
report host-layering "$OUT/host-layering.log" "" \
    "the host reports through platform/host/Host.h; the kits decide what to do with it" || true

start=$(now)
# shellcheck disable=SC2086
find $OWN_DIRS -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort \
    | xargs clang-format --dry-run --Werror >"$OUT/format.log" 2>&1 || true
report clang-format "$OUT/format.log" "" "clang-format -i FILE... rewrites them in the tree's style" || true

start=$(now)
python3 scripts/lint-tidy.py "$BUILD" "$OUT" "$BUILD/lint-cache" "-header-filter=$OWN_PATHS" "$JOBS" "$ROOT"
cat "$OUT"/tidy/*.log >"$OUT/clang-tidy.log"
if report clang-tidy "$OUT/clang-tidy.log" " in $(wc -l <"$OUT/sources") units" \
    "the notes that go with them are in $OUT/clang-tidy.log" && [ -f "$OUT/tidy.failed" ]; then
    echo "lint: clang-tidy failed without a finding on:" >&2
    sed "s|^$ROOT/||" "$OUT/tidy.failed" >&2
    failed=1
fi

start=$(now)
cppcheck --project="$OUT/commands/compile_commands.json" -j "$JOBS" --quiet --inline-suppr \
    --enable=warning,performance,portability --library=googletest --library=scripts/lint-googletest-typed.cfg \
    --suppress=missingIncludeSystem \
    --error-exitcode=1 --template='{file}:{line}:{column}: {severity}: {message} [{id}]' \
    >"$OUT/cppcheck.log" 2>&1 || true
if report cppcheck "$OUT/cppcheck.log" "" \
    "a false finding is silenced on the line above it: // cppcheck-suppress ID ; why" && [ -s "$OUT/cppcheck.log" ]; then
    cat "$OUT/cppcheck.log" >&2
    failed=1
fi

start=$(now)
# include-what-you-use over the program's code: a C, C++ or POSIX header whose names a file
# uses without including it, nor a Be API header that exports it ("IWYU pragma: export").
# The Be API headers bringing one another is how the program is written against them.
if command -v iwyu_tool >/dev/null 2>&1; then
    iwyu_tool -p "$BUILD" -j "$JOBS" app window view -- -Xiwyu --no_fwd_decls >"$OUT/iwyu.log" 2>&1 || true
    awk '/ should add these lines:$/ { file = $1; adding = 1; next }
        /^$|should remove these lines:/ { adding = 0 }
        adding && /^#include </ { print file ":1:1: missing " $0 " [include-what-you-use]" }
        /: (error|fatal error): / { print }' "$OUT/iwyu.log" >"$OUT/iwyu.missing"
    report include-what-you-use "$OUT/iwyu.missing" "" \
        "include the header, or the Be API header that brings it; $OUT/iwyu.log has the full output" || true
else
    echo "lint: iwyu is missing (scripts/ensure-deps.sh installs it)" >&2
    failed=1
fi

exit "$failed"
