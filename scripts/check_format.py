#!/usr/bin/env python3
"""Fails when a source file does not follow the repository's .clang-format.

    check_format.py [ROOT] [--fix] [--files FILE ...]

Every .cpp and .h file git knows under ROOT's src, apps, tools and tests,
or the files given with --files (this check's own fixture, a C++ file off
the style kept as .txt so that no tool takes it for a source), is
run through clang-format-14, the one version the style is pinned to (from
scripts/install-deps.sh): another version may lay the same file out
otherwise.  Prints each file that would change, with the first lines that
would, and exits 1; exits 0 when every file follows it.  --fix formats
them in place instead.
"""
import argparse
import concurrent.futures
import difflib
import os
import shutil
import subprocess
import sys

CLANG_FORMAT = "clang-format-14"
FOLDERS = ("src", "apps", "tools", "tests")


def sources(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "--", *FOLDERS], check=True, capture_output=True,
                         text=True).stdout.split("\n")
    return [f for f in out if f.endswith((".cpp", ".h"))]


def fault(root, rel):
    """The first lines clang-format would change in `rel`, "" when none."""
    path = os.path.join(root, rel)
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    formatted = subprocess.run([CLANG_FORMAT, "--style=file", "--assume-filename=" + path], input=text,
                               check=True, capture_output=True, text=True, encoding="utf-8",
                               errors="surrogateescape").stdout
    if formatted == text:
        return ""
    diff = difflib.unified_diff(text.splitlines(), formatted.splitlines(), rel, rel + " (formatted)", n=0,
                                lineterm="")
    return "\n".join(list(diff)[:12])


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("root", nargs="?", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    p.add_argument("--fix", action="store_true", help="format the files in place")
    p.add_argument("--files", nargs="+", help="these files (relative to ROOT) in place of the repository's")
    args = p.parse_args()
    if shutil.which(CLANG_FORMAT) is None:
        print(f"check_format: {CLANG_FORMAT} is not installed (scripts/install-deps.sh installs it)", file=sys.stderr)
        return 1
    files = args.files or sources(args.root)
    if args.fix:
        for i in range(0, len(files), 50):
            subprocess.run([CLANG_FORMAT, "-i", "--style=file", *files[i:i + 50]], cwd=args.root, check=True)
        return 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        faults = [f for f in pool.map(lambda rel: fault(args.root, rel), files) if f]
    for f in faults:
        print(f)
    if faults:
        print(f"check_format: {len(faults)} of {len(files)} files do not follow .clang-format "
              f"(scripts/check_format.py --fix formats them)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
