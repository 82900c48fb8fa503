#!/usr/bin/env python3
"""Writes ovelin's two help pages, valid XHTML 1.0 Strict, and checks the errors page.

  make_help_pages.py errors SRC_DIR EXPLANATIONS INTRO OUTPUT
      docs/errors.html: every fatal error, warning and debug line the code can give, read from
      the message calls of the sources, with the hand-written explanations of EXPLANATIONS.
  make_help_pages.py guide OUTPUT COMMANDS FRAGMENT...
      docs/Readme.html: the fragments in name order, "@COMMANDS@" replaced by COMMANDS.
  make_help_pages.py check SRC_DIR EXPLANATIONS PAGE
      Fails unless PAGE holds every message text of the code, every message letter has an
      explanation and no explanation is left for a message the code no longer gives.
  make_help_pages.py list SRC_DIR
      The messages found, one a line (kind, letters, text, places).
"""

import os
import re
import sys
import xml.dom.minidom

# --- Reading the sources ------------------------------------------------------------------

TOKEN = re.compile(
    r"""(?P<ws>\s+) | (?P<comment>//[^\n]*|/\*.*?\*/) | (?P<pre>\#[^\n]*) |
        (?P<str>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*") | (?P<chr>'(?:\\.|[^'\\\n])+') |
        (?P<id>[A-Za-z_][A-Za-z0-9_]*) | (?P<num>\d[\w.']*) | (?P<p>::|->|.)""",
    re.S | re.X)

KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "do", "else"}


class Token:
    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line


def tokenize(text):
    tokens, line = [], 1
    for m in TOKEN.finditer(text):
        kind, value = m.lastgroup, m.group()
        if kind not in ("ws", "comment", "pre"):
            tokens.append(Token(kind, value, line))
        line += value.count("\n")
    return tokens


ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0", "a": "\a",
           "r": "\r"}


def decode_literal(token):
    body = token.text[token.text.index('"') + 1:-1]
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), body)


def split_arguments(tokens, open_at):
    """The arguments of the call whose "(" is tokens[open_at], as lists of tokens."""
    depth, args, i = 0, [[]], open_at
    while i < len(tokens):
        t = tokens[i].text
        if t in "([{":
            depth += 1
            if depth == 1:
                i += 1
                continue
        elif t in ")]}":
            depth -= 1
            if depth == 0:
                return args, i
        if depth == 1 and t == ",":
            args.append([])
        else:
            args[-1].append(tokens[i])
        i += 1
    return args, i


class SourceFile:
    """One source file's tokens and, for each token, the function whose body holds it."""

    def __init__(self, path, text):
        self.path, self.text = path, text
        self.tokens = tokenize(text)
        self.function_at = [None] * len(self.tokens)
        stack = []
        for i, t in enumerate(self.tokens):
            if t.text == "{":
                stack.append(self.function_opened_at(i))
            elif t.text == "}" and stack:
                stack.pop()
            self.function_at[i] = next((f for f in reversed(stack) if f), None)

    def function_opened_at(self, brace):
        """(name, parameter names) when tokens[brace] opens a function body, else None."""
        i = brace - 1
        while i >= 0 and self.tokens[i].kind == "id" and self.tokens[i].text in (
                "const", "override", "noexcept", "final"):
            i -= 1
        if i < 0 or self.tokens[i].text != ")":
            return None
        depth = 0
        while i >= 0:
            if self.tokens[i].text == ")":
                depth += 1
            elif self.tokens[i].text == "(":
                depth -= 1
                if depth == 0:
                    break
            i -= 1
        if i <= 0 or self.tokens[i - 1].kind != "id" or self.tokens[i - 1].text in KEYWORDS:
            return None
        args, _ = split_arguments(self.tokens, i)
        params = [next((t.text for t in reversed(a) if t.kind == "id"), None) for a in args]
        return (self.tokens[i - 1].text, params)


class Message:
    def __init__(self, kind, text):
        self.kind, self.text = kind, text  # kind: "fatal", "warning" or "debug"
        self.letters, self.places, self.lines = set(), [], set()


CONVERSION = re.compile(r"%[-+ #0]*(?:\*|\d+)?(?:\.(?:\*|\d+))?(?:hh|h|ll|l|z|j|t|L)?[a-zA-Z%]")
# Where a message call keeps its letter, line kind and format.
CALLS = {"warn": (0, 1, 2), "debug": (0, None, 1), "fatal": (None, None, 0)}


def has_text(fmt):
    """Whether a format says anything beyond its conversions and punctuation."""
    return re.search(r"[A-Za-z]", CONVERSION.sub("", fmt)) is not None


class Scan:
    """Every message text of the sources below one directory."""

    def __init__(self, src_dir):
        self.files, self.messages, self.errors = [], {}, []
        for root, dirs, names in os.walk(src_dir):
            dirs.sort()
            for name in sorted(names):
                if name.endswith((".cc", ".h")):
                    path = os.path.join(root, name)
                    with open(path, encoding="utf-8") as f:
                        self.files.append(SourceFile(os.path.relpath(path, src_dir), f.read()))
        for source in self.files:
            for i, t in enumerate(source.tokens):
                if t.kind == "id" and t.text in CALLS and self.is_call(source, i):
                    self.read_call(source, i)

    @staticmethod
    def is_call(source, i):
        tokens = source.tokens
        if i + 1 >= len(tokens) or tokens[i + 1].text != "(":
            return False
        before = tokens[i - 1] if i else None
        # Not the declarations and definitions of the functions themselves (a type name
        # before them), nor members or pointers of that name.
        if not before:
            return True
        if before.kind == "id":
            return before.text in ("return", "else", "do", "case")
        return before.text not in ("::", ".", "->", "*", "&")

    def fail(self, source, token, why):
        self.errors.append("%s:%d: %s" % (source.path, token.line, why))

    def add(self, kind, text, letters, line_kind, place):
        message = self.messages.setdefault((kind, text), Message(kind, text))
        message.letters |= letters
        message.lines.add(line_kind)
        message.places.append(place)

    def read_call(self, source, i):
        name = source.tokens[i].text
        args, _ = split_arguments(source.tokens, i + 1)
        letter_at, line_at, format_at = CALLS[name]
        kind = {"warn": "warning"}.get(name, name)
        place = "%s:%d" % (source.path, source.tokens[i].line)
        if len(args) <= format_at:
            return self.fail(source, source.tokens[i], "cannot read the arguments of " + name)
        letters = self.letters_of(source, args[letter_at], i) if letter_at is not None else set()
        if letter_at is not None and not letters:
            return self.fail(source, source.tokens[i], "cannot tell the letter of this message")
        line_kind = "COMPLETE"
        if line_at is not None:
            words = [t.text for t in args[line_at]]
            line_kind = words[-1] if words[:1] == ["WarnLine"] else "VARIES"
        fmt_tokens = args[format_at]
        if not fmt_tokens or any(t.kind != "str" for t in fmt_tokens):
            return self.fail(source, source.tokens[i],
                             "the format of this message is not a string literal")
        fmt = "".join(decode_literal(t) for t in fmt_tokens)
        if has_text(fmt):
            return self.add(kind, fmt, letters, line_kind, place)
        # The text comes from the argument of the first conversion: a table of texts or a
        # parameter the callers of this function give as a literal.
        texts = self.relayed_texts(source, i, args[format_at + 1:format_at + 2])
        if texts is None:
            if kind == "debug":
                return  # a line of data only (a host name, a log line): its letter says what
            return self.fail(source, source.tokens[i], "cannot find the text of this message")
        for text, text_place in texts:
            self.add(kind, text, letters, line_kind, text_place)

    def letters_of(self, source, arg, at):
        if len(arg) == 1 and arg[0].kind == "chr":
            return {arg[0].text[1:-1]}
        if len(arg) == 1 and arg[0].kind == "id":
            # A letter variable: every letter the function assigns to it.
            function = source.function_at[at]
            found = set(re.findall(r"\b%s\s*=\s*'([A-Z])'" % re.escape(arg[0].text), source.text))
            return found if function else set()
        return set()

    def relayed_texts(self, source, at, arg, depth=0):
        if not arg or not arg[0]:
            return None
        words = arg[0]
        if len(words) >= 2 and words[0].kind == "id" and words[1].text == "[":
            return self.table_texts(words[0].text)
        if len(words) == 1 and words[0].kind == "id":
            function = source.function_at[at]
            if not function or words[0].text not in function[1] or depth > 3:
                return None
            return self.caller_texts(function[0], function[1].index(words[0].text), depth)
        return None

    def table_texts(self, table):
        pattern = re.compile(r"\b%s\s*\[[^\]]*\]\s*=\s*\{" % re.escape(table))
        for source in self.files:
            m = pattern.search(source.text)
            if not m:
                continue
            line = source.text.count("\n", 0, m.start()) + 1
            end = source.text.index("};", m.end())
            texts = [decode_literal(Token("str", s, 0)) for s in
                     re.findall(r'"(?:\\.|[^"\\\n])*"', source.text[m.end():end])]
            return [(t, "%s:%d" % (source.path, line)) for t in texts if has_text(t)]
        return None

    def caller_texts(self, function, index, depth):
        texts = []
        for source in self.files:
            for i, t in enumerate(source.tokens):
                if t.text != function or not self.is_call(source, i):
                    continue
                args, _ = split_arguments(source.tokens, i + 1)
                if index >= len(args):
                    continue
                arg = args[index]
                if arg and all(a.kind == "str" for a in arg):
                    texts.append(("".join(decode_literal(a) for a in arg),
                                  "%s:%d" % (source.path, t.line)))
                    continue
                relayed = self.relayed_texts(source, i, [arg], depth + 1)
                if relayed is None:
                    self.fail(source, t, "cannot find the message text given to " + function)
                else:
                    texts += relayed
        return texts or None


# --- The explanations --------------------------------------------------------------------

class Explanation:
    def __init__(self, header, line):
        self.header, self.line, self.fields, self.used = header, line, {}, False


def read_explanations(path):
    """Blocks of a header line ("warning C", "warning C: text", "fatal: text", "debug F: text")
    and indented "means:" and "do:" fields; "#" lines are comments."""
    kinds, messages, errors = {}, {}, []
    current, field = None, None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if not line[0].isspace():
                current = Explanation(line, number)
                field = None
                m = re.fullmatch(r"(warning|debug|fatal)(?: ([A-Z]))?", line)
                if m:
                    kinds[(m.group(1), m.group(2) or "")] = current
                    continue
                m = re.fullmatch(r"(?:(warning|debug) ([A-Z])|(fatal)): (.+)", line)
                if not m:
                    errors.append("%s:%d: not a header line: %s" % (path, number, line))
                    continue
                current.letter = m.group(2) or ""
                text = m.group(4).replace("\\n", "\n")
                messages[(m.group(1) or "fatal", text)] = current
                continue
            m = re.fullmatch(r"\s+(\w+):\s*(.*)", line)
            if current and m and m.group(1) in ("means", "do", "title"):
                field = m.group(1)
                current.fields[field] = m.group(2)
            elif current and field:
                current.fields[field] += " " + line.strip()
            else:
                errors.append("%s:%d: text outside a field" % (path, number))
    return kinds, messages, errors


def explanation_problems(scan, kinds, explained):
    problems = []
    for (kind, text), message in sorted(scan.messages.items()):
        for letter in sorted(message.letters) or [""]:
            if (kind, letter) not in kinds:
                problems.append("no explanation of the kind %s %s" % (kind, letter))
        e = explained.get((kind, text))
        if e:
            e.used = True
            if e.letter and e.letter not in message.letters:
                problems.append("line %d: the message has the letter(s) %s, not %s" %
                                (e.line, "".join(sorted(message.letters)), e.letter))
    for e in explained.values():
        if not e.used:
            problems.append("line %d: explanation of a message the code does not give: %s" %
                            (e.line, e.header))
    return sorted(set(problems))


# --- Writing XHTML -----------------------------------------------------------------------

def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace(
        '"', "&quot;")


PLACEHOLDERS = {"s": "…", "c": "c", "%": "%"}


def message_xhtml(text):
    """A message text as the page shows it: printf conversions become <var> placeholders,
    a newline a line break."""
    out, at = [], 0
    for m in CONVERSION.finditer(text):
        out.append(escape(text[at:m.start()]))
        letter = m.group()[-1]
        if letter == "%":
            out.append("%")
        else:
            out.append("<var>%s</var>" % PLACEHOLDERS.get(letter, "n"))
        at = m.end()
    out.append(escape(text[at:]))
    return "".join(out).replace("\n", "<br />")


def page_head(title):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN"\n'
            '  "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">\n'
            '<html xmlns="http://www.w3.org/1999/xhtml" xml:lang="en" lang="en">\n'
            '<head>\n'
            '<meta http-equiv="Content-Type" content="text/html; charset=UTF-8" />\n'
            '<title>%s</title>\n'
            '<style type="text/css">\n'
            'body { font-family: sans-serif; max-width: 52em; margin: 1em auto; padding: 0 1em;'
            ' line-height: 1.4; }\n'
            'code, pre { font-family: monospace; }\n'
            'pre { background: #f4f4f4; padding: 0.5em; overflow: auto; }\n'
            'dt { margin-top: 0.6em; }\n'
            'dt code.message { font-weight: bold; }\n'
            'var { font-style: italic; }\n'
            '</style>\n'
            '</head>\n<body>\n' % escape(title))


PAGE_END = "</body>\n</html>\n"


def slug(text):
    return re.sub(r"[^a-z0-9]+", "-", CONVERSION.sub(" ", text).lower()).strip("-")[:48]


def check_fragment(path, text):
    """A fragment must be well-formed and start with an <h2 id=...>; returns the problem."""
    try:
        xml.dom.minidom.parseString("<div>%s</div>" % text)
    except Exception as e:  # the parser's own error says where
        return "%s: not well-formed XML: %s" % (path, e)
    if not re.match(r'\s*<h2 id="[A-Za-z][\w.-]*">', text):
        return '%s: does not start with <h2 id="...">' % path
    return None


KIND_TITLES = {"fatal": "Fatal errors", "warning": "Warnings", "debug": "Debug lines"}


def message_list(messages, kind, letter, general, explained, ids):
    """The messages of one kind and letter as a definition list, each with its explanation
    or, without one, its kind's advice."""
    if not messages:
        return "<p>The program gives no %s of this kind at present.</p>\n" % (
            "debug line" if kind == "debug" else kind)
    out = ["<dl>\n"]
    for message in sorted(messages, key=lambda m: m.text.strip().lower()):
        anchor = "%s-%s%s" % (kind[0], letter + "-" if letter else "", slug(message.text))
        while anchor in ids:
            anchor += "-x"
        ids.add(anchor)
        note = ""
        if message.lines == {"CONTINUATION"}:
            note = " <em>(a further line of the message before it)</em>"
        elif message.lines == {"FIRST_OF_SEVERAL"}:
            note = " <em>(a further line with the reason follows)</em>"
        out.append('<dt id="%s"><code class="message">%s</code>%s</dt>\n' %
                   (anchor, message_xhtml(message.text), note))
        e = explained.get((kind, message.text))
        if e:
            out.append("<dd><p>%s</p>" % e.fields.get("means", ""))
            if e.fields.get("do"):
                out.append("<p>What to do: %s</p>" % e.fields["do"])
            out.append("</dd>\n")
        elif general and general.fields.get("do"):
            out.append("<dd><p>%s</p></dd>\n" % general.fields["do"])
        else:
            out.append("<dd><p>See the explanation above.</p></dd>\n")
    out.append("</dl>\n")
    return "".join(out)


def errors_page(scan, kinds, explained, intro):
    out = [page_head("ovelin: errors, warnings and debug lines")]
    out.append("<h1>ovelin: errors, warnings and debug lines</h1>\n")
    out.append(intro)
    groups = {}
    for message in scan.messages.values():
        for letter in sorted(message.letters) or [""]:
            groups.setdefault((message.kind, letter), []).append(message)
    order = sorted(set(groups) | set(kinds))
    out.append('<h2 id="contents">Contents</h2>\n<ul>\n')
    for kind in ("fatal", "warning", "debug"):
        out.append('<li><a href="#%s">%s</a>' % (kind, KIND_TITLES[kind]))
        letters = [k for k in order if k[0] == kind and k[1]]
        if letters:
            out.append("<ul>\n" + "".join(
                '<li><a href="#%s-%s">%s %s: %s</a></li>\n' %
                (kind, l, kind.capitalize(), l, escape(kinds.get((kind, l), Explanation("", 0)).fields.get("title", "")))
                for _, l in letters) + "</ul>")
        out.append("</li>\n")
    out.append("</ul>\n")
    ids = set()
    for kind in ("fatal", "warning", "debug"):
        out.append('<h2 id="%s">%s</h2>\n' % (kind, KIND_TITLES[kind]))
        top = kinds.get((kind, ""))
        if top:
            out.append("<p>%s</p>\n" % top.fields.get("means", ""))
            if top.fields.get("do"):
                out.append("<p>What to do: %s</p>\n" % top.fields["do"])
        for _, letter in [k for k in order if k[0] == kind and (k[1] or kind == "fatal")]:
            general = kinds.get((kind, letter))
            if letter:
                out.append('<h3 id="%s-%s">%s %s: %s</h3>\n' %
                           (kind, letter, kind.capitalize(), letter,
                            escape(general.fields.get("title", "")) if general else ""))
                if general:
                    out.append("<p>%s</p>\n" % general.fields.get("means", ""))
                    if general.fields.get("do"):
                        out.append("<p>What to do: %s</p>\n" % general.fields["do"])
            out.append(message_list(groups.get((kind, letter), []), kind, letter, general,
                                    explained, ids))
    out.append(PAGE_END)
    return "".join(out)


def guide_page(commands, fragments):
    parts, toc = [], []
    for path in sorted(fragments, key=os.path.basename):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        problem = check_fragment(path, text)
        if problem:
            sys.exit("make_help_pages: " + problem)
        if "@COMMANDS@" in text:
            text = text.replace("@COMMANDS@", commands)
        for m in re.finditer(r'<h2 id="([^"]+)">(.*?)</h2>', text, re.S):
            toc.append('<li><a href="#%s">%s</a></li>\n' % (m.group(1), m.group(2)))
        parts.append(text if text.endswith("\n") else text + "\n")
    out = [page_head("ovelin: the user's guide"), "<h1>ovelin: the user's guide</h1>\n"]
    out.append('<ul class="contents">\n%s</ul>\n' % "".join(toc))
    out += parts
    out.append(PAGE_END)
    return "".join(out)


# --- The commands ------------------------------------------------------------------------

def main(argv):
    if len(argv) >= 2 and argv[1] == "list" and len(argv) == 3:
        scan = Scan(argv[2])
        for m in sorted(scan.messages.values(), key=lambda m: (m.kind, m.text)):
            print("%s %s %r %s" % (m.kind, "".join(sorted(m.letters)), m.text, " ".join(m.places)))
        for e in scan.errors:
            print("error: " + e, file=sys.stderr)
        return 1 if scan.errors else 0
    if len(argv) == 6 and argv[1] == "errors":
        scan = Scan(argv[2])
        kinds, explained, errors = read_explanations(argv[3])
        if scan.errors or errors:
            for e in scan.errors + errors:
                print("make_help_pages: " + e, file=sys.stderr)
            return 1
        # A stale or missing explanation is reported here and fails the check test, but does
        # not stop the build of the page.
        for p in explanation_problems(scan, kinds, explained):
            print("make_help_pages: %s: %s" % (argv[3], p), file=sys.stderr)
        with open(argv[4], encoding="utf-8") as f:
            intro = f.read()
        page = errors_page(scan, kinds, explained, intro)
        with open(argv[5], "w", encoding="utf-8") as f:
            f.write(page)
        return 0
    if len(argv) >= 4 and argv[1] == "guide":
        with open(argv[3], encoding="utf-8") as f:
            commands = f.read()
        page = guide_page(commands, argv[4:])
        with open(argv[2], "w", encoding="utf-8") as f:
            f.write(page)
        return 0
    if len(argv) == 5 and argv[1] == "check":
        scan = Scan(argv[2])
        kinds, explained, errors = read_explanations(argv[3])
        try:
            with open(argv[4], encoding="utf-8") as f:
                page = f.read()
        except OSError as e:
            print("make_help_pages: %s" % e)
            return 1
        problems = scan.errors + errors + explanation_problems(scan, kinds, explained)
        for (kind, text), message in sorted(scan.messages.items()):
            if message_xhtml(text) not in page:
                problems.append("%s text missing from %s: %r (%s)" %
                                (kind, argv[4], text, message.places[0]))
        for p in problems:
            print("make_help_pages: " + p)
        if not scan.messages:
            print("make_help_pages: no message found below " + argv[2])
            return 1
        return 1 if problems else 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
