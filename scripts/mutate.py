#!/usr/bin/env python3
"""Checks the tests by changing the code on purpose.

Two sources of mutants:

- the hand-written ones of tests/mutants/*.toml: a file, an exact piece of
  its text and a replacement;
- generated ones, made here for every file of src/ (or those named): each
  line of code (comments and preprocessor lines left out) gives one mutant
  per place where one of the kinds below applies.

    rel    a comparison flipped or its boundary moved: == !=, < <=, > >=
    logic  && and || swapped
    arith  binary + and - swapped (also += -=)
    const  an integer constant one up, and one down (not below 0); of a
           line with more than three (a table's row) only the first
    bool   true and false swapped
    neg    the condition of an if or while negated
    not    a ! dropped
    del    a statement on a line of its own deleted (a call, an assignment,
           an increment, break, continue)
    str    a string literal changed in one character (its first \\xHH escape
           moved by 0x10, else its last letter or digit moved by one)
    chr    a character literal changed (moved by one)

A generated mutant's id is `FILE:KIND:HASH[.N]:SITE`: FILE below src/, HASH
the first 8 hex digits of the SHA-1 of the mutated line's text (without its
indentation), N the line's occurrence among the file's lines of that text
(left out for the first), SITE the place's number on that line among those
of its kind. So an id stays the same when other lines change, the same tree
gives the same list, and a mutant whose line is gone is stale.

This copies the commit checked out (or the working tree's files) into N
work folders, builds each, then for every mutant puts it into a free folder,
builds and runs its suite, stopping at the first test that fails (twice:
each failing test runs once more, as a loaded machine can slow one past its
patience). The suite is the Windows one (the Windows build, then
scripts/test-windows.sh under wine, minutes per mutant) for a mutant of
src/host/windows/* or of a line tests/mutants/windows_lines.toml names (all
builds compile it, only Windows' has its effect); else the Linux build's
ctest. A hand-written mutant may name its suite ("suite =
"windows""); else the line its text begins on decides. A mutant that
every test passes survives; as root it must then pass the whole suite once
more as an unprivileged user, as scripts/test.sh runs it, else it is killed.
A mutant that does not build is "stillborn" and left out of the score. A
surviving mutant is a missing test, or argued equivalent: `equivalent =
"why"` beside a hand-written mutant, or its id and the reason in
tests/mutants/equivalent.toml for a generated one. The working tree is
never changed.

  scripts/mutate.py [options] [MUTANT_FILE.toml...] [src/FILE...]

  --hand          only the hand-written mutants
  --generated     only the generated mutants
  --area AREA     only mutants of files of that area (repeatable): text,
                  screen, ohne, calendar, monthfile, host, host/posix,
                  host/windows, pdf
  --kind KIND     only generated mutants of that kind (repeatable)
  --suite SUITE   only mutants that suite runs: linux or windows (before
                  --per-file samples, so that the sample is of those)
  --per-file K    at most K generated mutants per file, a fixed sample (the
                  K smallest hashes of their ids), run a file at a time in
                  turn, so that a run cut short has looked at every file
  --match TEXT    only the mutants whose id contains TEXT (repeatable: any)
  --list          print the mutants (id, line, change) and run nothing
  --parallel N    work folders, each running one mutant at a time (default 1)
  --jobs N        build and test jobs per folder (default: cores / N)
  --worktree      mutate the working tree's files as they are, not the commit
                  checked out
  --keep          keep the temporary folder (its path is printed)

The mutant files are TOML:

  [[mutant]]
  id = "replace-write-zero-loops"
  file = "src/host/replace.cpp"
  find = "if (n <= 0) return false;"
  replace = "if (n < 0) return false;"

  [[equivalent]]            # in tests/mutants/equivalent.toml
  id = "text/cp437.cpp:const:1a2b3c4d:0"
  reason = "why no user could tell"
"""
import argparse
import concurrent.futures
import glob
import hashlib
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import tomllib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MUTANTS = os.path.join(ROOT, "tests", "mutants")
EQUIVALENT_FILE = os.path.join(MUTANTS, "equivalent.toml")
WINDOWS_LINES_FILE = os.path.join(MUTANTS, "windows_lines.toml")
TEST_TIMEOUT_S = 900
AREAS = ["text", "screen", "ohne", "calendar", "monthfile", "host", "host/posix",
         "host/windows", "pdf"]
KINDS = ["rel", "logic", "arith", "const", "bool", "neg", "not", "del", "str", "chr"]


def area_of(path):
    parts = os.path.relpath(path, "src").split(os.sep)
    if parts[0] == "host" and len(parts) > 2:
        return "host/" + parts[1]
    return parts[0]


def suite_of(path):
    """The suite that can tell a mutant of that file: the Windows one for a
    file only the Windows build compiles, else the Linux build's."""
    return "windows" if area_of(path) == "host/windows" else "linux"


def load_windows_lines():
    """(file, line's text without its indentation) of each line of
    WINDOWS_LINES_FILE: a line all builds compile whose effect only the
    Windows build has, so that its mutants run the Windows suite."""
    if not os.path.exists(WINDOWS_LINES_FILE):
        return set()
    with open(WINDOWS_LINES_FILE, "rb") as f:
        return {(e["file"], e["text"].strip()) for e in tomllib.load(f).get("line", [])}


# ---- the hand-written mutants

def load_hand(paths):
    mutants = []
    for path in paths:
        with open(path, "rb") as f:
            for m in tomllib.load(f).get("mutant", []):
                m["source"] = os.path.relpath(path, ROOT)
                m["where"] = m["file"]
                mutants.append(m)
    return mutants


def apply_hand(m, text):
    if text.count(m["find"]) != 1:
        return None, f"text found {text.count(m['find'])} times"
    return text.replace(m["find"], m["replace"], 1), None


# ---- the generated mutants

def mask(text):
    """The text with comments blanked and the insides of string and character
    literals replaced by '_' (quotes kept), the same length, so that the
    patterns below meet code only and its positions are the text's."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out[i:j] = " " * (j - i)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out[i:j] = [ch if ch == "\n" else " " for ch in text[i:j]]
            i = j
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isdigit()):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out[i + 1:j] = "_" * (j - i - 1)
            i = j + 1
        else:
            i += 1
    return "".join(out)


def literals(line, masked, quote):
    """(start, end) of each literal of that quote on the line, quotes included."""
    spans, i = [], 0
    while True:
        i = masked.find(quote, i)
        if i < 0:
            return spans
        j = masked.find(quote, i + 1)
        if j < 0:
            return spans
        spans.append((i, j + 1))
        i = j + 1


def closing_paren(masked, start):
    depth = 0
    for j in range(start, len(masked)):
        if masked[j] == "(":
            depth += 1
        elif masked[j] == ")":
            depth -= 1
            if depth == 0:
                return j
    return -1


def bump_escape(body):
    """The body of a literal with its first \\xHH escape moved by 0x10, else
    its last letter or digit moved by one; None when it has neither."""
    m = re.search(r"\\x([0-9A-Fa-f]{2})", body)
    if m:
        return body[:m.start(1)] + f"{int(m.group(1), 16) ^ 0x10:02X}" + body[m.end(1):]
    for k in range(len(body) - 1, -1, -1):
        ch = body[k]
        if k > 0 and body[k - 1] == "\\":
            continue
        if ch.isascii() and ch.isalnum():
            nxt = {"z": "a", "Z": "A", "9": "0"}.get(ch, chr(ord(ch) + 1))
            return body[:k] + nxt + body[k + 1:]
    return None


CHAR_ESCAPES = {"\\n": "\\r", "\\r": "\\n", "\\t": " ", "\\0": "\\1", "\\\\": "/",
                "\\'": "\"", "\\\"": "'", "\\a": "\\b", "\\b": "\\a", "\\f": "\\v",
                "\\v": "\\f", "\\e": "\\a"}

REL = {"==": "!=", "!=": "==", "<": "<=", "<=": "<", ">": ">=", ">=": ">"}
NO_DELETE = re.compile(r"^(return|case|default|using|typedef|namespace|template|static_assert"
                       r"|goto|struct|class|enum|friend|public|private|protected|throw)\b")
STATEMENT = re.compile(r"^(\+\+|--|\*?[A-Za-z_][\w:]*(\[[^\]]*\])*((\.|->)\w+(\[[^\]]*\])*)*"
                       r"\s*(\(|[-+*/%|&^]?=(?!=)|\+\+|--|<<=|>>=))")


def sites(line, masked):
    """(kind, start, end, replacement) of every mutation on one line."""
    out = []
    for m in re.finditer(r"(?<= )(==|!=|<=|>=|<|>)(?= )", masked):
        out.append(("rel", m.start(), m.end(), REL[m.group()]))
    for m in re.finditer(r"(?<= )(&&|\|\|)(?= )", masked):
        out.append(("logic", m.start(), m.end(), "||" if m.group() == "&&" else "&&"))
    for m in re.finditer(r"(?<= )(\+|-|\+=|-=)(?= )", masked):
        before, after = masked[:m.start()].rstrip(), masked[m.end():].lstrip()
        if before.endswith('"') or after.startswith('"'):
            continue  # joining strings: a minus there does not build
        out.append(("arith", m.start(), m.end(), {"+": "-", "-": "+", "+=": "-=", "-=": "+="}[
            m.group()]))
    numbers = list(re.finditer(r"(?<![\w.])(0[xX][0-9A-Fa-f]+|\d+)([uU]?[lL]{0,2}[uU]?)(?![\w.])",
                               masked))
    # A row of a table (more than three numbers): its first number stands
    # for the row, or the tables alone would give most of the mutants.
    for m in numbers[:1] if len(numbers) > 3 else numbers:
        if "virtual" in masked and masked[m.end():].strip() == ";":
            continue  # "= 0" of a pure virtual function: no number
        if masked.lstrip().startswith("extern"):
            continue  # a declaration's bound must match its definition's
        digits = m.group(1)
        base = 16 if digits[:2] in ("0x", "0X") else 8 if len(digits) > 1 and digits[0] == "0" \
            else 10
        value = int(digits, base)
        for new in (value + 1, value - 1):
            if new < 0:
                continue
            digits = (f"0x{new:0{len(m.group(1)) - 2}X}" if base == 16 else f"0{new:o}" if base == 8
                      else str(new))
            out.append(("const", m.start(1), m.end(1), digits))
    for m in re.finditer(r"\b(true|false)\b", masked):
        out.append(("bool", m.start(), m.end(), "false" if m.group() == "true" else "true"))
    for m in re.finditer(r"\b(if|while) \(", masked):
        open_at = m.end() - 1
        close_at = closing_paren(masked, open_at)
        if close_at > 0:
            cond = line[open_at + 1:close_at]
            out.append(("neg", open_at + 1, close_at, f"!({cond})"))
    for m in re.finditer(r"!(?!=)", masked):
        out.append(("not", m.start(), m.end(), ""))
    stripped = masked.strip()
    if (stripped.endswith(";") and "{" not in stripped and "}" not in stripped
            and stripped.count("(") == stripped.count(")") and not NO_DELETE.match(stripped)
            and (STATEMENT.match(stripped) or stripped in ("break;", "continue;"))):
        out.append(("del", 0, len(line), ""))
    for start, end in literals(line, masked, '"'):
        if line[:start].rstrip().endswith("extern"):
            continue
        body = bump_escape(line[start + 1:end - 1])
        if body is not None:
            out.append(("str", start + 1, end - 1, body))
    for start, end in literals(line, masked, "'"):
        body = line[start + 1:end - 1]
        if body in CHAR_ESCAPES:
            new = CHAR_ESCAPES[body]
        elif re.fullmatch(r"\\x[0-9A-Fa-f]{1,2}", body):
            new = f"\\x{(int(body[2:], 16) + 1) % 256:02X}"
        elif len(body) == 1 and body.isascii() and body.isprintable():
            new = {"~": "}", "\\": "/", "'": "\\\""}.get(body, chr(ord(body) + 1))
            new = "\\'" if new == "'" else new
        else:
            continue
        out.append(("chr", start + 1, end - 1, new))
    return out


def hand_suite(tree, m, windows_lines):
    """The suite of a hand-written mutant that names none: that of the line
    its text begins on."""
    with open(os.path.join(tree, m["file"]), encoding="utf-8") as f:
        text = f.read()
    at = text.find(m["find"])
    if at < 0:
        return suite_of(m["file"])
    number = text.count("\n", 0, at)
    line = text.split("\n")[number]
    if (m["file"], line.strip()) in windows_lines:
        return "windows"
    return suite_of(m["file"])


def generate(tree, files, windows_lines=frozenset()):
    """The generated mutants of those files (paths below tree), in file, line
    and place order."""
    mutants = []
    for rel in files:
        with open(os.path.join(tree, rel), encoding="utf-8") as f:
            text = f.read()
        lines, masked_lines = text.split("\n"), mask(text).split("\n")
        seen = {}
        continued = False
        for number, (line, masked) in enumerate(zip(lines, masked_lines), 1):
            key = line.strip()
            occurrence = seen.get(key, 0)
            seen[key] = occurrence + 1
            preprocessor = continued or masked.lstrip().startswith("#")
            continued = preprocessor and line.endswith("\\")
            if preprocessor or "static_assert" in masked:
                continue
            digest = hashlib.sha1(key.encode()).hexdigest()[:8]
            line_id = digest + (f".{occurrence}" if occurrence else "")
            count = {}
            for kind, start, end, new in sites(line, masked):
                site = count.get(kind, 0)
                count[kind] = site + 1
                new_line = line[:start] + new + line[end:]
                if new_line == line:
                    continue
                mutants.append({
                    "id": f"{os.path.relpath(rel, 'src')}:{kind}:{line_id}:{site}",
                    "file": rel, "kind": kind, "line_text": line, "occurrence": occurrence,
                    "new_line": new_line,
                    "suite": "windows" if (rel, key) in windows_lines else suite_of(rel),
                    "where": f"{rel}:{number}",
                })
    return mutants


def apply_generated(m, text):
    lines = text.split("\n")
    at = [i for i, line in enumerate(lines) if line.strip() == m["line_text"].strip()]
    if len(at) <= m["occurrence"]:
        return None, "its line is gone"
    lines[at[m["occurrence"]]] = m["new_line"]
    return "\n".join(lines), None


def describe(m):
    if "new_line" in m:
        return f"{m['where']}: {m['line_text'].strip()}  ->  {m['new_line'].strip()}"
    return f"{m['file']}: {m['find'].strip()!r} -> {m['replace'].strip()!r}"


# ---- running

# The commands running now: each in a process group of its own, which a
# Ctrl-C at the terminal does not reach by itself.
running = set()


def signal_group(pid, sig):
    try:
        os.killpg(pid, sig)
    except ProcessLookupError:
        pass  # the group has ended


def run(cmd, cwd, log, env=None, timeout=None):
    """Runs cmd (an argument vector), its output appended to log; True when it
    exited with 0 within the timeout. Past the timeout its whole process
    group ends, what it started too (a test, wine): first asked to, so that
    a script's exit trap stops its wine server and removes its folders."""
    with open(log, "a", encoding="utf-8") as out:
        out.write(f"\n$ {' '.join(cmd)}\n")
        out.flush()
        proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT,
                                start_new_session=True)
        running.add(proc)
        try:
            return proc.wait(timeout=timeout) == 0
        except subprocess.TimeoutExpired:
            signal_group(proc.pid, signal.SIGTERM)
            try:
                proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                pass
            signal_group(proc.pid, signal.SIGKILL)  # whatever is left of it
            proc.wait()
            out.write("(timed out)\n")
            return False
        finally:
            running.discard(proc)


def interrupted(signum, frame):
    """A Ctrl-C: passed on to every command running, then the run stops."""
    for proc in list(running):
        signal_group(proc.pid, signal.SIGINT)
    raise KeyboardInterrupt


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
    link = os.path.join(os.path.dirname(dest), "shared")
    if os.path.isdir(shared) and not os.path.lexists(link):
        os.symlink(shared, link)


class Folder:
    """One work folder: a copy of the tree with its own Linux build."""

    def __init__(self, work, index, worktree, jobs):
        self.tree = os.path.join(work, f"tree{index}")
        self.log = os.path.join(work, f"log{index}.txt")
        self.jobs = jobs
        copy_tree(self.tree, worktree)
        self.build = os.path.join(self.tree, "build", "test")
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.run(["cmake", "-S", self.tree, "-B", self.build, *generator,
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], check=True,
                       stdout=subprocess.DEVNULL)

    def ctest(self, *extra, env=None, user=False):
        # A test that fails runs once more: only one that fails twice counts,
        # so that a test slowed past its patience by a loaded machine kills
        # no mutant and fails no first run.
        cmd = ["ctest", "--test-dir", self.build, "-j", str(self.jobs), "--timeout", "300",
               "--output-on-failure", "--repeat", "until-pass:2", *extra]
        if user:
            cmd = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", *cmd,
                   "-E", "^IncludeLayers[.]"]
        return run(cmd, self.tree, self.log, env=env, timeout=TEST_TIMEOUT_S)

    def linux_suite(self, whole=False):
        """None when every test passes, else why not. Unless whole, ctest stops
        at the first failing test: killed is killed."""
        if not run(["cmake", "--build", self.build, "-j", str(self.jobs)], self.tree, self.log):
            return "build failed"
        if not self.ctest(*([] if whole else ["--stop-on-failure"])):
            return "tests failed"
        if os.geteuid() == 0:
            user_tmp = tempfile.mkdtemp()
            try:
                os.makedirs(os.path.join(self.build, "Testing", "Temporary"), exist_ok=True)
                for where in (user_tmp, os.path.join(self.build, "Testing")):
                    subprocess.run(["chown", "-R", "65534:65534", where], check=True)
                env = dict(os.environ, TMPDIR=user_tmp, HOME=user_tmp)
                ok = self.ctest(env=env, user=True)
            finally:
                shutil.rmtree(user_tmp, ignore_errors=True)
            if not ok:
                return "tests as a user failed"
        return None

    def windows_suite(self):
        """None when the Windows build and its suite under wine pass, else why
        not. The Windows tree is built first, as scripts/test-windows.sh
        builds it, so that a mutant it does not compile is told apart."""
        winbuild = os.path.join(self.tree, "build", "windows")
        wine_run = ";".join(["setarch", os.uname().machine, "--addr-no-randomize",
                             "/usr/lib/wine/wine64"])
        env = dict(os.environ, OHNE_JOBS=str(self.jobs), OHNE_WINDOWS_BUILD=winbuild,
                   OHNE_TESTS="ON")
        if not run([os.path.join(self.tree, "scripts", "build-windows.sh"),
                    f"-DCMAKE_CROSSCOMPILING_EMULATOR={wine_run}"], self.tree, self.log, env=env):
            return "build failed"
        # The Linux build is the unmutated reference (try_mutant built it
        # before the mutant went in).
        env = dict(os.environ, OHNE_JOBS=str(self.jobs), OHNE_WINDOWS_BUILD=winbuild,
                   OHNE_LINUX_PROGRAM=os.path.join(self.build, "tepa.exe"),
                   OHNE_LINUX_TESTS=os.path.join(self.build, "tests", "ohne_windows_screens"))
        if not run([os.path.join(self.tree, "scripts", "test-windows.sh")], self.tree, self.log,
                   env=env, timeout=TEST_TIMEOUT_S * 2):
            return "windows suite failed"
        return None

    def try_mutant(self, m):
        """(outcome, detail): outcome killed, survived, stillborn or stale."""
        path = os.path.join(self.tree, m["file"])
        with open(path, encoding="utf-8") as f:
            original = f.read()
        apply = apply_generated if "new_line" in m else apply_hand
        mutated, why = apply(m, original)
        if mutated is None:
            return "stale", why
        with open(self.log, "a", encoding="utf-8") as out:
            out.write(f"\n==== {m['id']}: {describe(m)}\n")
        # The Windows suite compares with the Linux build: built here without
        # the mutant, as a mutant tried before in this folder may have left it.
        if m["suite"] == "windows" and not run(["cmake", "--build", self.build, "-j",
                                                str(self.jobs)], self.tree, self.log):
            raise RuntimeError(f"the Linux build without a mutant failed (see {self.log})")
        with open(path, "w", encoding="utf-8") as f:
            f.write(mutated)
        try:
            why = self.windows_suite() if m["suite"] == "windows" else self.linux_suite()
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        if why == "build failed":
            return "stillborn", why
        return ("killed", why) if why else ("survived", None)


def source_files(tree, wanted):
    files = sorted(os.path.relpath(p, tree) for p in glob.glob(os.path.join(tree, "src", "**",
                                                                              "*"), recursive=True)
                   if p.endswith((".cpp", ".h")))
    if wanted:
        files = [f for f in files if any(f == w or f.startswith(w.rstrip("/") + "/")
                                         for w in wanted)]
    return files


def sample(mutants, per_file):
    """At most per_file mutants of each file, those whose ids hash smallest,
    taken one file after the other: first one of each file, then a second of
    each, so that a run cut short has looked at every file."""
    by_file = {}
    for m in mutants:
        by_file.setdefault(m["file"], []).append(m)
    rank = {}
    for ms in by_file.values():
        ms = sorted(ms, key=lambda m: hashlib.sha1(m["id"].encode()).hexdigest())
        rank.update((m["id"], k) for k, m in enumerate(ms[:per_file]))
    return sorted((m for m in mutants if m["id"] in rank), key=lambda m: (rank[m["id"]], m["file"]))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("files", nargs="*")
    ap.add_argument("--hand", action="store_true")
    ap.add_argument("--generated", action="store_true")
    ap.add_argument("--area", action="append", choices=AREAS)
    ap.add_argument("--kind", action="append", choices=KINDS)
    ap.add_argument("--suite", choices=["linux", "windows"])
    ap.add_argument("--per-file", type=int)
    ap.add_argument("--match", action="append")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--parallel", type=int, default=1)
    ap.add_argument("--jobs", type=int)
    ap.add_argument("--keep", action="store_true")
    ap.add_argument("--worktree", action="store_true")
    args = ap.parse_args()
    signal.signal(signal.SIGINT, interrupted)
    jobs = args.jobs or max(1, (os.cpu_count() or 2) // args.parallel)

    tomls = [f for f in args.files if f.endswith(".toml")]
    wanted = [os.path.relpath(os.path.abspath(f), ROOT) for f in args.files
              if not f.endswith(".toml")]
    work = tempfile.mkdtemp(prefix="ohne-mutate-")
    os.chmod(work, 0o755)  # the unprivileged pass runs the tests in it too
    try:
        folders = []
        first = os.path.join(work, "source")
        copy_tree(first, args.worktree)
        mutants = []
        if not args.generated:
            hand_files = tomls or sorted(p for p in glob.glob(os.path.join(MUTANTS, "*.toml"))
                                         if p not in (EQUIVALENT_FILE, WINDOWS_LINES_FILE))
            mutants += [m for m in load_hand(hand_files)
                        if not wanted or m["file"] in wanted or any(
                            m["file"].startswith(w.rstrip("/") + "/") for w in wanted)]
        windows_lines = load_windows_lines()
        for m in mutants:
            if "suite" not in m:
                m["suite"] = hand_suite(first, m, windows_lines)
        generated = []
        if not args.hand and not tomls:
            generated = generate(first, source_files(first, wanted), windows_lines)
        equivalent = {}
        if os.path.exists(EQUIVALENT_FILE):
            with open(EQUIVALENT_FILE, "rb") as f:
                equivalent = {e["id"]: e["reason"] for e in tomllib.load(f).get("equivalent", [])}
        for m in generated:
            if m["id"] in equivalent:
                m["equivalent"] = equivalent[m["id"]]
        if args.kind:
            generated = [m for m in generated if m["kind"] in args.kind]
        if args.suite:
            mutants = [m for m in mutants if m["suite"] == args.suite]
            generated = [m for m in generated if m["suite"] == args.suite]
        if args.per_file:
            generated = sample(generated, args.per_file)
        mutants += generated
        for m in mutants:
            m["area"] = area_of(m["file"])
        mutants = [m for m in mutants if (not args.match or any(t in m["id"] for t in args.match))
                   and (not args.area or m["area"] in args.area)]
        # An argued equivalent whose mutant this tree no longer makes: its line
        # changed, so the argument must be looked at again.
        files_in_scope = {m["file"] for m in generated}
        all_ids = {m["id"] for m in generate(first, sorted(files_in_scope))}
        stale_equivalents = sorted(i for i in equivalent if i not in all_ids and any(
            i.startswith(os.path.relpath(f, "src") + ":") for f in files_in_scope))
        # So also a line of WINDOWS_LINES_FILE that its file no longer has.
        stale_windows_lines = []
        for rel, text in sorted(windows_lines):
            if rel in files_in_scope:
                with open(os.path.join(first, rel), encoding="utf-8") as f:
                    if text not in (line.strip() for line in f.read().split("\n")):
                        stale_windows_lines.append(f"{rel}: {text}")
        if args.list:
            for m in mutants:
                print(f"{m['id']}  [{m['suite']}]  {describe(m)}")
            for i in stale_equivalents:
                print(f"stale equivalent {i}")
            for i in stale_windows_lines:
                print(f"stale windows line {i}")
            print(f"{len(mutants)} mutants")
            return 0
        if not mutants:
            print("no mutants")
            return 2

        print(f"{len(mutants)} mutants, {args.parallel} folders of {jobs} jobs in {work}")
        sys.stdout.flush()
        with concurrent.futures.ThreadPoolExecutor(args.parallel) as pool:
            folders = list(pool.map(lambda i: Folder(work, i, args.worktree, jobs),
                                    range(args.parallel)))
            why = list(pool.map(lambda f: f.linux_suite(whole=True), folders))
        if any(why):
            print(f"without any mutant: {next(w for w in why if w)}; nothing to measure "
                  f"(see {work}/log*.txt)")
            args.keep = True
            return 2
        free = queue.Queue()
        for f in folders:
            free.put(f)
        lock = threading.Lock()
        results = []

        def one(m):
            folder = free.get()
            try:
                outcome, why = folder.try_mutant(m)
            finally:
                free.put(folder)
            if outcome == "survived" and "equivalent" in m:
                outcome = "equivalent"
            with lock:
                results.append((m, outcome))
                label = {"survived": "SURVIVED"}.get(outcome, outcome)
                detail = f"({why})" if why else describe(m)
                if outcome == "equivalent":
                    detail += f"  equivalent: {m['equivalent']}"
                print(f"{label:<10} {m['id']}  {detail}")
                sys.stdout.flush()

        with concurrent.futures.ThreadPoolExecutor(args.parallel) as pool:
            list(pool.map(one, mutants))

        print(f"\n{'area':<13} {'killed':>7} {'survived':>9} {'equivalent':>11} {'stale':>6} "
              f"{'stillborn':>10}  score")
        total = {}
        for area in AREAS + ["all"]:
            counts = {k: 0 for k in ("killed", "survived", "equivalent", "stale", "stillborn")}
            for m, outcome in results:
                if area in ("all", m["area"]):
                    counts[outcome] += 1
            if area == "all":
                counts["stale"] += len(stale_equivalents) + len(stale_windows_lines)
            if not any(counts.values()):
                continue
            judged = counts["killed"] + counts["survived"]
            score = f"{100 * counts['killed'] / judged:.0f} %" if judged else "-"
            print(f"{area:<13} {counts['killed']:>7} {counts['survived']:>9} "
                  f"{counts['equivalent']:>11} {counts['stale']:>6} {counts['stillborn']:>10}  "
                  f"{score}")
            total = counts
        for i in stale_equivalents:
            print(f"stale equivalent {i} (tests/mutants/equivalent.toml)")
        for i in stale_windows_lines:
            print(f"stale windows line {i} (tests/mutants/windows_lines.toml)")
        return 1 if total["survived"] or total["stale"] else 0
    finally:
        if args.keep:
            print(f"kept {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
