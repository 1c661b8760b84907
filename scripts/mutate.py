#!/usr/bin/env python3
"""Checks the tests by changing the code on purpose.

Each mutant in tests/mutants/*.toml names a file, an exact piece of its text
and a replacement. This copies the commit checked out once into a temporary
folder, builds it there, puts the mutant in, builds again and runs
the suite; a mutant some test notices is killed, one that every test passes
survives (a missing test, or a change that alters nothing a user could see:
say which beside the mutant, with `equivalent = "why"`). The working tree is
never changed.

  scripts/mutate.py [--match TEXT] [--keep] [--worktree] [--jobs N] [MUTANT_FILE...]

  --match TEXT   only the mutants whose id contains TEXT
  --worktree     mutate the working tree's files as they are, not the commit
                 checked out
  --keep         keep the temporary folder (its path is printed)
  --jobs N       build and test jobs (default: the machine's cores)

A mutant's `suite` is "linux" (default: the Linux build's ctest, with the
unprivileged second pass when run as root, as scripts/test.sh runs it) or
"windows" (scripts/test-windows.sh in the copy: minutes per mutant).
A mutant whose text is not found exactly once is reported as stale and not
run: the code around it changed, and the mutant must be written again.

The mutant files are TOML:

  [[mutant]]
  id = "replace-write-zero-loops"
  file = "src/host/replace.cpp"
  find = "if (n <= 0) return false;"
  replace = "if (n < 0) return false;"
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import tomllib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEST_TIMEOUT_S = 900


def load(paths):
    mutants = []
    for path in paths:
        with open(path, "rb") as f:
            for m in tomllib.load(f).get("mutant", []):
                m.setdefault("suite", "linux")
                m["source"] = os.path.relpath(path, ROOT)
                mutants.append(m)
    return mutants


LOG = None  # where the commands' output goes: the work folder's log


def run(cmd, cwd, env=None, timeout=None):
    """Runs cmd (an argument vector), its output appended to LOG; True when it
    exited with 0 within the timeout."""
    with open(LOG, "a", encoding="utf-8") as log:
        log.write(f"\n$ {' '.join(cmd)}\n")
        log.flush()
        try:
            done = subprocess.run(cmd, cwd=cwd, env=env, timeout=timeout,
                                  stdout=log, stderr=subprocess.STDOUT)
        except subprocess.TimeoutExpired:
            log.write("(timed out)\n")
            return False
    return done.returncode == 0


def copy_tree(dest, worktree):
    """The tree to mutate, into dest: the commit checked out (so that edits in
    progress elsewhere in the working tree do not count), or with worktree the
    tracked files as they are now."""
    os.makedirs(dest)
    if worktree:
        files = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, check=True,
                               capture_output=True).stdout.decode().split("\0")
        for rel in filter(None, files):
            src = os.path.join(ROOT, rel)
            if os.path.lexists(src):
                os.makedirs(os.path.dirname(os.path.join(dest, rel)), exist_ok=True)
                shutil.copy2(src, os.path.join(dest, rel), follow_symlinks=False)
    else:
        archive = subprocess.run(["git", "archive", "--format=tar", "HEAD"], cwd=ROOT,
                                 check=True, capture_output=True).stdout
        subprocess.run(["tar", "-x", "-C", dest], input=archive, check=True)
    # The design documents lie beside the project; some scripts read them.
    shared = os.path.join(os.path.dirname(ROOT), "shared")
    if os.path.isdir(shared):
        os.symlink(shared, os.path.join(os.path.dirname(dest), "shared"))


def linux_suite(tree, jobs):
    build = os.path.join(tree, "build", "test")
    if not run(["cmake", "--build", build, "-j", str(jobs)], tree):
        return "build failed"
    if not run(["ctest", "--test-dir", build, "-j", str(jobs), "--timeout", "300"], tree,
               timeout=TEST_TIMEOUT_S):
        return "tests failed"
    if os.geteuid() == 0:
        user_tmp = tempfile.mkdtemp()
        try:
            os.makedirs(os.path.join(build, "Testing", "Temporary"), exist_ok=True)
            for where in (user_tmp, os.path.join(build, "Testing")):
                subprocess.run(["chown", "-R", "65534:65534", where], check=True)
            env = dict(os.environ, TMPDIR=user_tmp, HOME=user_tmp)
            ok = run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--",
                      "ctest", "--test-dir", build, "-j", str(jobs), "--timeout", "300",
                      "-E", "^IncludeLayers[.]"], tree, env=env, timeout=TEST_TIMEOUT_S)
        finally:
            shutil.rmtree(user_tmp, ignore_errors=True)
        if not ok:
            return "tests as a user failed"
    return None


def windows_suite(tree, jobs):
    env = dict(os.environ, OHNE_JOBS=str(jobs),
               OHNE_WINDOWS_BUILD=os.path.join(tree, "build", "windows"))
    if not run([os.path.join(tree, "scripts", "test-windows.sh")], tree, env=env,
               timeout=TEST_TIMEOUT_S * 2):
        return "windows suite failed"
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("files", nargs="*")
    ap.add_argument("--match", default="")
    ap.add_argument("--keep", action="store_true")
    ap.add_argument("--worktree", action="store_true")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args()

    files = args.files or sorted(glob.glob(os.path.join(ROOT, "tests", "mutants", "*.toml")))
    mutants = [m for m in load(files) if args.match in m["id"]]
    if not mutants:
        print("no mutants")
        return 2

    global LOG
    work = tempfile.mkdtemp(prefix="ohne-mutate-")
    os.chmod(work, 0o755)  # the unprivileged pass runs the tests in it too
    LOG = os.path.join(work, "log.txt")
    tree = os.path.join(work, "main")
    copy_tree(tree, args.worktree)
    build = os.path.join(tree, "build", "test")
    subprocess.run(["cmake", "-S", tree, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                   check=True, stdout=subprocess.DEVNULL)
    why = linux_suite(tree, args.jobs)
    if why:
        print(f"without any mutant: {why}; nothing to measure (see {LOG})")
        return 2

    killed, survived, stale = [], [], []
    for m in mutants:
        path = os.path.join(tree, m["file"])
        with open(path, encoding="utf-8") as f:
            original = f.read()
        if original.count(m["find"]) != 1:
            stale.append(m)
            print(f"stale     {m['id']} ({m['file']}: text found {original.count(m['find'])} times)")
            continue
        with open(path, "w", encoding="utf-8") as f:
            f.write(original.replace(m["find"], m["replace"], 1))
        try:
            suite = windows_suite if m["suite"] == "windows" else linux_suite
            why = suite(tree, args.jobs)
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        if why:
            killed.append(m)
            print(f"killed    {m['id']} ({why})")
        else:
            survived.append(m)
            note = f"  equivalent: {m['equivalent']}" if "equivalent" in m else ""
            print(f"SURVIVED  {m['id']} ({m['file']}){note}")
        sys.stdout.flush()

    equivalent = [m for m in survived if "equivalent" in m]
    print(f"\n{len(killed)} killed, {len(survived) - len(equivalent)} surviving, "
          f"{len(equivalent)} surviving as equivalent, {len(stale)} stale, of {len(mutants)}")
    if args.keep:
        print(f"kept {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if len(survived) > len(equivalent) or stale else 0


if __name__ == "__main__":
    sys.exit(main())
