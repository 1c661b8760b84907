#!/usr/bin/env python3
"""Checks that every #include "..." in src/ runs down the layers, never up.

  text            pure text and keys; includes only text/
  host            the seams and their policies; text/ and host/
  host/posix      one host layer; text/, host/ and its own folder
  host/windows    the other host layer, likewise
  program         calendar/, monthfile/, screen/, ohne/; text/, host/ and
                  each other, never a host layer's own folder
  pdf             tepa-pdf; text/, host/ and pdf/

Usage: include_layers.py SRC_DIR   prints each include against the direction
                                   and exits 1 when there is one
       include_layers.py --self-test   plants includes against the direction
                                   in a temporary tree and exits 1 unless each
                                   is reported and the sound ones are not
"""
import os
import re
import sys
import tempfile

PROGRAM = {"calendar", "monthfile", "screen", "ohne"}
ALLOWED = {
    "text": {"text"},
    "host": {"text", "host"},
    "host/posix": {"text", "host", "host/posix"},
    "host/windows": {"text", "host", "host/windows"},
    "program": {"text", "host"} | PROGRAM,
    "pdf": {"text", "host", "pdf"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(path):
    """The layer a path below src/ belongs to (a file or an included name)."""
    parts = path.replace(os.sep, "/").split("/")
    if parts[0] == "host" and len(parts) > 2:
        return "host/" + parts[1]
    if parts[0] in PROGRAM:
        return "program"
    return parts[0]


def folder_of(path):
    """The folder an included name names, as the allowed sets spell it."""
    parts = path.split("/")
    if parts[0] == "host" and len(parts) > 2:
        return "host/" + parts[1]
    return parts[0]


def violations(src):
    found = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            layer = layer_of(rel)
            allowed = ALLOWED.get(layer)
            with open(full, encoding="utf-8") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                if allowed is None or folder_of(included) not in allowed:
                    found.append(f"{rel}: includes \"{included}\" ({layer} may not)")
    return found


def self_test():
    sound = {
        "text/a.h": "",
        "host/b.h": '#include "text/a.h"\n',
        "host/posix/c.cpp": '#include "host/b.h"\n#include "host/posix/c.h"\n',
        "monthfile/d.cpp": '#include "ohne/globals.h"\n#include "host/b.h"\n',
        "pdf/e.cpp": '#include "host/b.h"\n#include "text/a.h"\n',
    }
    against = {
        "text/x.cpp": '#include "host/b.h"\n',
        "host/y.cpp": '#include "monthfile/d.h"\n',
        "host/posix/z.cpp": '#include "host/windows/w.h"\n',
        "calendar/u.cpp": '#include "host/posix/dos_host.h"\n',
        "pdf/v.cpp": '#include "screen/console.h"\n',
    }
    with tempfile.TemporaryDirectory() as tree:
        for rel, text in {**sound, **against}.items():
            path = os.path.join(tree, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        reported = {line.split(":")[0] for line in violations(tree)}
    wrong = sorted(reported ^ set(against))
    for rel in wrong:
        print(f"self-test: {rel} {'reported' if rel in reported else 'not reported'} wrongly")
    return 1 if wrong else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = violations(argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
