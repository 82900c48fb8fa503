#!/usr/bin/env python3
"""Rewrites bare numbers into names across the tree, idempotently:
  - language string numbers into the LS_ constants of the generated lang_strings.h, in calls of
    the accessors below, in subscripts of a language strings array and in the tables below;
  - the line modes 1, 0, -1 of warn() and of the bad-argument messages into WarnLine values;
  - report numbers compared with a variable named report, or used in the tables below, into
    the REP_ constants of the ReportNumber enumeration.
Files may have moved: the names are read from whichever header under src/ defines them, and
every .cc/.h file under the given roots is searched. Adds the include a rewritten file needs.

  python3 scripts/name_constants.py [--dry-run] [TREE]     (TREE defaults to the current one)

Needs lang_strings.h (tools/make_lang_names.py writes it) and base/warn_line.h in the tree.
Changed lines go through clang-format when it is installed. Prints every file it changed, then
as "left:" each langText call with a bare number and each warn call with a bare mode that it
could not name (none on a tree it has run over).
"""
import difflib
import os
import re
import shutil
import subprocess
import sys

# --- What to rewrite -------------------------------------------------------------------------

# Accessors taking a language string number: name -> index of that argument (-1: the last).
LANG_ACCESSORS = {
    "langText": -1,
    "languageString": -1,
    "lang": -1,          # LaTeX style: lang(out, s, n)
    "text": -1,          # listing sentence: text(out, s, n); only a third argument counts
    "gensumCount": 2,
    "gensumBytes": 2,
    "timeText": 1,       # LaTeX style: timeText(s, format, time)
}
# Accessors whose string argument is only taken when the call has exactly this many arguments.
LANG_ACCESSOR_ARITY = {"text": 3}

# Numbers before an offset ("53 + power") that name the string before a series, not a string.
LANG_BASES = {53: "LS_KILO - 1", 61: "LS_PREFIX_K - 1"}

# Tables of string or report numbers: (declaration regex, {field index: kind}, zero means none).
# A field index of None means every element of a flat list. kinds: "ls" or "rep".
TABLES = [
    (r"\bkReportTable\s*\[[^\]]*\]", {0: "rep", -1: "ls"}, False),
    (r"\bkShapes\s*\[[^\]]*\]", {3: "ls", 4: "ls"}, False),
    (r"\bkHeadings\s*\[[^\]]*\]", {None: "ls"}, True),
    (r"\bkMeasureWords\s*\[[^\]]*\]", {i: "ls" for i in range(6)}, True),
    (r"\bkBusiestLabels\s*\[[^\]]*\]", {None: "ls"}, False),
    (r"\bkQuestionMarkStrings\s*\[[^\]]*\]", {None: "ls"}, False),
    (r"\bkComputerCodes\s*\[[^\]]*\]", {0: "ls"}, False),
    (r"\bkGensumKeys\s*\[[^\]]*\]", {0: "ls"}, False),
    (r"\bkFormatOverrides\s*\[[^\]]*\]", {0: "ls"}, False),
    (r"\bkPlaceholderAliases\s*\[[^\]]*\]", {-1: "ls"}, False),
    (r"\bCountLine\s+lines\s*\[[^\]]*\]", {1: "ls"}, False),
]

# Loops over ranges of strings, written with both ends named.
LANG_LOOPS = [r"\b(?P<v>\w+)\s*=\s*(?P<a>\d+)\s*;\s*(?P=v)\s*<=\s*(?P<b>\d+)\s*;"]

# Calls taking a warning line mode: name -> index of that argument (-1: the last).
WARN_CALLS = {"warn": 1, "commandMessage": 0, "badArgument": -1, "bad": -1}
WARN_CALL_ARITY = {"bad": 2}
WARN_VALUES = {"-1": "WarnLine::CONTINUATION", "0": "WarnLine::FIRST_OF_SEVERAL",
               "1": "WarnLine::COMPLETE"}

# Signatures and tests of the line mode: (regex, replacement). Each is applied everywhere.
WARN_EDITS = [
    (r"signed char trailerMode", "WarnLine line"),
    (r"\btrailerMode == -1\b", "line == WarnLine::CONTINUATION"),
    (r"\btrailerMode != 0\b", "line != WarnLine::FIRST_OF_SEVERAL"),
    (r"(commandMessage\()signed char level\b", r"\1WarnLine level"),
    (r"static_cast<signed char>\(level\)", "level"),
    (r"((?:badArgument|BadArgument|\bbad)\s*\([^()]*?)\bint level = 1\b",
     r"\1WarnLine level = WarnLine::COMPLETE"),
    (r"((?:badArgument|BadArgument)\s*\)?\s*\([^()]*?)\bint level\b", r"\1WarnLine level"),
    (r'("bad argument %d: %s %s", )level\b', r"\1static_cast<int>(level)"),
    (r"// A warning\. trailerMode: 1 ordinary \(help trailer may follow\), 0 first line of a "
     r"message\n// that continuation lines follow, -1 a continuation line \(\"\.\.\.cont\.\.:\" "
     r"prefix\)\.",
     "// A warning line; line says its place in the message (see WarnLine)."),
    (r"// A refused argument; level 1 ordinary, 0 when a continuation line follows\.",
     "// A refused argument; level FIRST_OF_SEVERAL when a continuation line follows."),
    (r"badArgument's level is 1 for an ordinary warning and 0 when a\n// continuation line "
     r"\(written here with warn\('C', -1, \.\.\.\)\) follows\.",
     "badArgument's level is COMPLETE for an ordinary warning and\n// FIRST_OF_SEVERAL when a "
     "continuation line (warn('C', WarnLine::CONTINUATION, ...)) follows."),
]

# Variables whose comparisons with a number are comparisons of report numbers.
REPORT_VARIABLES = ["report"]

LANG_ROOTS = ["src"]                      # tests keep the numbers where they test the table
WARN_ROOTS = ["src", "tests", "bench"]

LANG_HEADER = "lang_strings.h"
WARN_HEADER = "warn_line.h"
SKIP_FILES = {LANG_HEADER, WARN_HEADER}

# --- Scanning C++ text ------------------------------------------------------------------------


def skip_literal(text, i):
    """Index after the string, character literal or comment starting at i, else i."""
    c = text[i]
    if c in "\"'":
        j = i + 1
        while j < len(text) and text[j] != c:
            j += 2 if text[j] == "\\" else 1
        return j + 1
    if text.startswith("//", i):
        j = text.find("\n", i)
        return len(text) if j < 0 else j
    if text.startswith("/*", i):
        j = text.find("*/", i + 2)
        return len(text) if j < 0 else j + 2
    return i


def matching(text, i):
    """Index of the bracket closing the one at text[i], or -1."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    stack = []
    j = i
    while j < len(text):
        k = skip_literal(text, j)
        if k != j:
            j = k
            continue
        c = text[j]
        if c in pairs:
            stack.append(pairs[c])
        elif c in ")]}":
            if not stack or stack.pop() != c:
                return -1
            if not stack:
                return j
        j += 1
    return -1


def split_top(text, sep=","):
    """Pieces of text split at separators outside brackets and literals (pieces keep spaces)."""
    pieces, depth, start, j = [], 0, 0, 0
    while j < len(text):
        k = skip_literal(text, j)
        if k != j:
            j = k
            continue
        c = text[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == sep and depth == 0:
            pieces.append(text[start:j])
            start = j + 1
        j += 1
    pieces.append(text[start:])
    return pieces


def split_ternary(expr):
    """(condition, then, else) for a top-level ?: expression, else None."""
    depth, j, question, nested = 0, 0, -1, 0
    while j < len(expr):
        k = skip_literal(expr, j)
        if k != j:
            j = k
            continue
        c = expr[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0 and c == "?":
            if question < 0:
                question = j
            else:
                nested += 1
        elif depth == 0 and c == ":" and question >= 0 and not expr.startswith("::", j) \
                and expr[j - 1] != ":":
            if nested == 0:
                return expr[:question], expr[question + 1:j], expr[j + 1:]
            nested -= 1
        j += 1
    return None


def keep_space(old, new_core):
    """new_core with the leading and trailing white space of old."""
    lead = old[: len(old) - len(old.lstrip())]
    trail = old[len(old.rstrip()):]
    return lead + new_core + trail


def code_spans(text):
    """(start, end) of the parts of text outside comments and literals."""
    spans, start, j = [], 0, 0
    while j < len(text):
        k = skip_literal(text, j)
        if k != j:
            spans.append((start, j))
            start = j = k
        else:
            j += 1
    spans.append((start, len(text)))
    return spans


def sub_in_code(pattern, repl, text):
    """re.sub applied only outside comments and literals."""
    out, last = [], 0
    for a, b in code_spans(text):
        out.append(text[last:a])
        out.append(re.sub(pattern, repl, text[a:b]))
        last = b
    out.append(text[last:])
    return "".join(out)


def rewrite_calls(text, names, index_of, arity, rewrite_arg):
    """Rewrites one argument of every call of the given names."""
    pattern = re.compile(r"(?<![\w])(" + "|".join(map(re.escape, names)) + r")\s*\(")
    out, last = [], 0
    in_code = code_spans(text)
    for m in pattern.finditer(text):
        if not any(a <= m.start() < b for a, b in in_code) or m.start() < last:
            continue
        open_at = m.end() - 1
        close_at = matching(text, open_at)
        if close_at < 0:
            continue
        args = split_top(text[open_at + 1:close_at])
        name = m.group(1)
        if name in arity and len(args) != arity[name]:
            continue
        index = index_of[name]
        if index >= len(args) or (index < 0 and len(args) < 2):
            continue
        new = rewrite_arg(args[index])
        if new == args[index]:
            continue
        args[index] = new
        out.append(text[last:open_at + 1])
        out.append(",".join(args))
        last = close_at
    out.append(text[last:])
    return "".join(out)


# --- Names ------------------------------------------------------------------------------------


def find_file(tree, roots, predicate):
    for root in roots:
        for dirpath, _, files in os.walk(os.path.join(tree, root)):
            for f in sorted(files):
                path = os.path.join(dirpath, f)
                if predicate(path):
                    return path
    return None


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


def load_lang_names(tree):
    path = find_file(tree, ["src"], lambda p: os.path.basename(p) == LANG_HEADER)
    if not path:
        sys.exit(f"no {LANG_HEADER} under src/: run tools/make_lang_names.py first")
    names = {int(n): name for name, n in re.findall(r"\b(LS_\w+) = (\d+),", read(path))}
    return names, os.path.relpath(path, os.path.join(tree, "src"))


def load_report_names(tree):
    path = find_file(tree, ["src"], lambda p: p.endswith(".h")
                     and re.search(r"enum\s+ReportNumber\b", read(p)))
    if not path:
        sys.exit("no header under src/ defines enum ReportNumber")
    body = re.search(r"enum\s+ReportNumber\b[^{]*\{([^}]*)\}", read(path)).group(1)
    body = re.sub(r"//[^\n]*", "", body)
    names = [n.strip().split("=")[0].strip() for n in body.split(",") if n.strip()]
    names = [n for n in names if n.startswith("REP_")]
    return dict(enumerate(names)), os.path.relpath(path, os.path.join(tree, "src"))


class Namer:
    def __init__(self, lang, reports):
        self.lang, self.reports = lang, reports

    def lang_value(self, expr):
        """expr with its string numbers named: a literal, the branches of ?:, a base + offset."""
        core = expr.strip()
        if not core:
            return expr
        if re.fullmatch(r"\d+", core):
            n = int(core)
            return keep_space(expr, self.lang[n]) if n in self.lang else expr
        if core.startswith("("):
            close = matching(core, 0)
            if close == len(core) - 1:
                return keep_space(expr, "(" + self.lang_value(core[1:-1]) + ")")
            if close > 0 and re.match(r"\s*\+", core[close + 1:]):  # (a ? 358 : 355) + g
                return keep_space(expr, "(" + self.lang_value(core[1:close]) + ")" +
                                  core[close + 1:])
        parts = split_ternary(core)
        if parts:
            cond, then, other = parts
            return keep_space(expr, cond + "?" + self.lang_value(then) + ":" +
                              self.lang_value(other))
        m = re.fullmatch(r"(\d+)(\s*\+\s*)(.+)", core, re.S)
        if m and not re.fullmatch(r"\d+", m.group(3).strip()):
            n = int(m.group(1))
            base = LANG_BASES.get(n, self.lang.get(n))
            if base:
                return keep_space(expr, base + m.group(2) + m.group(3))
        return expr

    def field(self, text, kind, zero_is_none):
        core = text.strip()
        if not re.fullmatch(r"\d+", core) or (zero_is_none and core == "0"):
            return text
        table = self.lang if kind == "ls" else self.reports
        n = int(core)
        return keep_space(text, table[n]) if n in table else text


def warn_value(expr):
    core = expr.strip()
    return keep_space(expr, WARN_VALUES[core]) if core in WARN_VALUES else expr


# --- Tables -----------------------------------------------------------------------------------


def align_rows(rows):
    """Rows of fields re-joined with each column padded to its widest entry."""
    width = {}
    for fields in rows:
        for i, f in enumerate(fields[:-1]):
            width[i] = max(width.get(i, 0), len(f) + 1)
    numeric = {i for i in width if all(re.fullmatch(r"\d+", r[i]) for r in rows if i < len(r))}

    def cell(i, f, last):
        if last:
            return f
        return (f + ",").rjust(width[i]) if i in numeric else (f + ",").ljust(width[i])

    return ["{" + " ".join(cell(i, f, i == len(fields) - 1) for i, f in enumerate(fields)) + "}"
            for fields in rows]


def rewrite_table(body, fields, zero_is_none, namer):
    """The table body with its numbered fields named (rows re-aligned when any changed)."""
    rows = []  # (start, end) of each row in body
    j = 0
    while j < len(body):
        k = skip_literal(body, j)
        if k != j:
            j = k
            continue
        if body[j] == "{":
            end = matching(body, j)
            if end < 0:
                return body
            rows.append((j, end))
            j = end
        j += 1
    if not rows:  # a flat list
        if None not in fields:
            return body
        return rewrite_flat(body, fields[None], zero_is_none, namer)
    parsed, changed = [], False
    for a, b in rows:
        parts = split_top(body[a + 1:b])
        new = []
        for i, p in enumerate(parts):
            kind = fields.get(i, fields.get(i - len(parts)))
            q = namer.field(p, kind, zero_is_none) if kind else p
            changed |= q != p
            new.append(q.strip())
        parsed.append(new)
    if not changed:
        return body
    aligned = align_rows(parsed) if len({len(p) for p in parsed}) == 1 else \
        ["{" + ", ".join(p) + "}" for p in parsed]
    between = [body[rows[i][1] + 1:rows[i + 1][0]] for i in range(len(rows) - 1)]
    if any("\n" not in t for t in between) and not any("//" in t for t in between):
        # Several rows shared a line: one row per line now that the names are longer.
        indent = re.match(r"\s*?([ \t]*)\{", body).group(1)
        return "\n" + "".join(f"{indent}{row},\n" for row in aligned) + \
            body[len(body.rstrip()):].lstrip("\n")
    old_width = max(len(line) for line in body.split("\n"))
    if old_width <= 100 and max(len(line) for line in aligned) + 8 > 100:
        return wrap_rows(body, rows, parsed)
    out, last = [], 0
    longest = max(len(row) for row in aligned)
    for (a, b), row in zip(rows, aligned):
        out.append(body[last:a])
        out.append(row)
        last = b + 1
        comment = re.match(r",[ \t]*//", body[last:])  # keep the rows' comments in a column
        if comment:
            out.append("," + " " * (longest - len(row) + 2))
            last += comment.end() - 2
    out.append(body[last:])
    return "".join(out)


def wrap_rows(body, rows, parsed):
    """Rows grown past the line limit: each row filled onto lines, its comment above it."""
    out = []
    last = 0
    for (a, b), fields in zip(rows, parsed):
        line_start = body.rfind("\n", 0, a) + 1
        indent = body[line_start:a]
        line_end = body.find("\n", b)
        line_end = len(body) if line_end < 0 else line_end
        tail = body[b + 1:line_end]  # ",  // REQUESTS"
        comment = tail[tail.find("//"):] if "//" in tail else ""
        out.append(body[last:line_start])
        if comment:
            out.append(f"{indent}{comment}\n")
        lines, line = [], indent + "{"
        for i, f in enumerate(fields):
            piece = f + ("," if i < len(fields) - 1 else "},")
            if len(line) + len(piece) + 1 > 100 and line.strip() != "{":
                lines.append(line.rstrip())
                line = indent + " "
            line += piece + " "
        lines.append(line.rstrip())
        out.append("\n".join(lines))
        last = line_end
    out.append(body[last:])
    return "".join(out)


def rewrite_flat(body, kind, zero_is_none, namer):
    """A flat list; with a comment line labelling each element, one element per line."""
    code = re.sub(r"//[^\n]*", "", body)
    elements = [e for e in split_top(code) if e.strip()]
    named = [namer.field(e, kind, zero_is_none).strip() for e in elements]
    if named == [e.strip() for e in elements]:
        return body
    labels = []
    for line in body.splitlines():
        if line.strip().startswith("//"):
            labels = line.strip()[2:].split()
    if len(labels) == len(named):
        indent = re.match(r"\s*?([ \t]*)\S", body).group(1)
        width = max(len(n) for n in named) + 1
        lines = [f"{indent}{(n + ',').ljust(width)}  // {label}"
                 for n, label in zip(named, labels)]
        return "\n" + "\n".join(lines) + body[len(body.rstrip()):]
    new = sub_in_code(r"\b\d+\b", lambda m: namer.field(m.group(0), kind, zero_is_none), body)
    if "\n" in body or len(new) <= 60:
        return new
    # A one-line list grown too long: filled lines of four-space indent under the declaration.
    lines, line = [], "   "
    for n in named:
        if len(line) + len(n) + 2 > 100:
            lines.append(line)
            line = "   "
        line += " " + n + ","
    lines.append(line)
    return "\n" + "\n".join(lines)[:-1]


def rewrite_tables(text, namer):
    for decl, fields, zero_is_none in TABLES:
        for m in list(re.finditer(decl + r"\s*=\s*\{", text)):
            open_at = m.end() - 1
            close_at = matching(text, open_at)
            if close_at < 0:
                continue
            body = text[open_at + 1:close_at]
            new = rewrite_table(body, fields, zero_is_none, namer)
            if new != body:
                text = text[:open_at + 1] + new + text[close_at:]
    return text


# --- Report numbers ---------------------------------------------------------------------------


def rewrite_reports(text, reports):
    var = "|".join(REPORT_VARIABLES)

    def compare(m):
        n = int(m.group(3))
        if n == 0 or n not in reports:  # "report >= 0" is a bounds check, not report 0
            return m.group(0)
        return m.group(1) + m.group(2) + reports[n]

    text = sub_in_code(r"\b((?:" + var + r")\s*(?:==|!=|<=|>=|<|>)\s*)()(\d+)\b(?!\.)",
                       compare, text)
    for m in list(re.finditer(r"\bswitch\s*\(\s*(?:" + var + r")\s*\)\s*\{", text)):
        open_at = m.end() - 1
        close_at = matching(text, open_at)
        if close_at < 0:
            continue
        body = text[open_at:close_at]
        new = sub_in_code(r"\bcase\s+(\d+)\s*:",
                          lambda c: f"case {reports[int(c.group(1))]}:"
                          if int(c.group(1)) in reports else c.group(0), body)
        text = text[:open_at] + new + text[close_at:]
    return text


# --- Includes ---------------------------------------------------------------------------------


def add_include(text, header, path):
    line = f'#include "{header}"'
    if line in text:
        return text
    lines = text.split("\n")
    own = os.path.splitext(os.path.basename(path))[0] + ".h"
    includes = [i for i, l in enumerate(lines) if l.startswith('#include "')]
    if includes and path.endswith(".cc") and lines[includes[0]].endswith("/" + own + '"'):
        includes = includes[1:]
    if not includes:
        after = max((i for i, l in enumerate(lines)
                     if l.startswith("#include <") or l.startswith("#pragma once")), default=0)
        lines[after + 1:after + 1] = ["", line]
        return "\n".join(lines)
    for i in includes:
        if lines[i] > line:
            lines.insert(i, line)
            return "\n".join(lines)
    lines.insert(includes[-1] + 1, line)
    return "\n".join(lines)


def format_changed_lines(old, new, path):
    """new with clang-format applied to the lines that differ from old (when it is installed)."""
    tool = shutil.which("clang-format")
    if not tool:
        return new
    ranges = []
    matcher = difflib.SequenceMatcher(None, old.split("\n"), new.split("\n"), autojunk=False)
    for tag, _, _, j1, j2 in matcher.get_opcodes():
        if tag != "equal" and j2 > j1:
            ranges.append(f"--lines={j1 + 1}:{j2}")
    if not ranges:
        return new
    result = subprocess.run([tool, f"--assume-filename={path}", *ranges], input=new,
                            capture_output=True, text=True, encoding="latin-1")
    return result.stdout if result.returncode == 0 else new


# --- The run ----------------------------------------------------------------------------------


def sources(tree, roots):
    for root in roots:
        for dirpath, _, files in os.walk(os.path.join(tree, root)):
            for f in sorted(files):
                if f.endswith((".cc", ".h")) and f not in SKIP_FILES:
                    yield os.path.join(dirpath, f)


def rewrite_lang(text, namer):
    text = rewrite_calls(text, LANG_ACCESSORS, LANG_ACCESSORS, LANG_ACCESSOR_ARITY,
                         namer.lang_value)

    out, last = [], 0
    for m in re.finditer(r"\bstrings\[", text):
        if m.start() < last:
            continue
        open_at = m.end() - 1
        close_at = matching(text, open_at)
        if close_at < 0:
            continue
        inner = text[open_at + 1:close_at]
        new = namer.lang_value(inner)
        if new != inner:
            out.append(text[last:open_at + 1] + new)
            last = close_at
    out.append(text[last:])
    text = "".join(out)
    lines = text.split("\n")
    for i, line in enumerate(lines):
        for loop in LANG_LOOPS:
            m = re.search(loop, line)
            if not m or not re.search(r"\bstrings\[\s*" + m.group("v") + r"\s*\]", line):
                continue
            a, b = int(m.group("a")), int(m.group("b"))
            if a in namer.lang and b in namer.lang:
                named = re.sub(r"=\s*\d+", "= " + namer.lang[a], m.group(0), count=1)
                named = re.sub(r"<=\s*\d+", "<= " + namer.lang[b], named, count=1)
                lines[i] = line[:m.start()] + named + line[m.end():]
    text = "\n".join(lines)
    return rewrite_tables(text, namer)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    dry = "--dry-run" in sys.argv
    tree = os.path.abspath(args[0] if args else ".")
    lang, lang_header = load_lang_names(tree)
    reports, report_header = load_report_names(tree)
    namer = Namer(lang, reports)
    changed = []
    paths = sorted(set(sources(tree, LANG_ROOTS)) | set(sources(tree, WARN_ROOTS)))
    lang_paths = set(sources(tree, LANG_ROOTS))
    for path in paths:
        old = read(path)
        text = old
        if path in lang_paths:
            had_reports = re.search(r"\bREP_\w+", text) is not None
            text = rewrite_lang(text, namer)
            text = rewrite_reports(text, reports)
            if text != old and re.search(r"\bLS_\w+", text):
                text = add_include(text, lang_header, path)
            if not had_reports and re.search(r"\bREP_\w+", text):
                text = add_include(text, report_header, path)
        before_warn = text
        text = rewrite_calls(text, WARN_CALLS, WARN_CALLS, WARN_CALL_ARITY, warn_value)
        for pattern, repl in WARN_EDITS:
            text = re.sub(pattern, repl, text)
        if text != before_warn and "WarnLine" in text and \
                ('#include "base/diagnostics.h"' not in text or
                 os.path.basename(path) == "diagnostics.h"):
            text = add_include(text, "base/" + WARN_HEADER, path)
        if text != old:
            text = format_changed_lines(old, text, path)
        if text != old:
            changed.append(os.path.relpath(path, tree))
            if not dry:
                with open(path, "w", encoding="latin-1") as f:
                    f.write(text)
    for c in changed:
        print("rewrote", c)
    left = []
    for path in sources(tree, ["src"]):
        text = read(path)
        for m in re.finditer(r"langText\([^,]+, *[0-9]+\)|warn\('.', *-?[01],", text):
            left.append(f"{os.path.relpath(path, tree)}: {m.group(0)}")
    for l in left:
        print("left:", l)
    return 0


if __name__ == "__main__":
    sys.exit(main())
