#!/usr/bin/env python3
"""Writes src/config/lang_strings.h: one named constant per language string, numbered in the
order of the English language file lang/uk.lng (string 0 the character set, 1..432 the
report texts; day and month names are not numbered strings). Names come from the English
text, with the ranges below named by their role where the text alone would not say it.

  python3 tools/make_lang_names.py           # rewrites the header
  python3 tools/make_lang_names.py --check   # exit 1 when the header is out of date
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LANG_FILE = os.path.join(ROOT, "lang", "uk.lng")
HEADER = os.path.join(ROOT, "src", "config", "lang_strings.h")
FILE_ENTRIES = 452  # character set, 7 day names, 12 month names, 432 texts
STRING_COUNT = 433

GENDERS = ["M", "F", "N"]  # the three grammatical genders, in the file's order

# Names given by role, for strings whose text repeats or says little.
DATE_FORMATS = [
    "LAST_SEVEN_DAYS", "PAGE_HEAD", "DAILY_REPORT", "DAILY_SUMMARY", "HOURLY_REPORT",
    "HOURLY_SUMMARY", "WEEK_HOUR_SUMMARY", "MINUTE_REPORTS", "MINUTE_SUMMARIES",
    "WEEKLY_REPORT", "MONTHLY_REPORT", "QUARTERLY_REPORT", "YEARLY_REPORT", "DATE_COLUMNS",
    "DATE_TIME_COLUMNS", "LISTING",
]
FIXED = {
    0: "CHARSET",
    14: "PREFIXED_BYTES",
    364: "THOUSANDS_SEPARATOR",
    365: "DECIMAL_POINT",
    366: "LABEL_SEPARATOR",
}
for i, role in enumerate(DATE_FORMATS):
    FIXED[369 + i] = "DATE_FORMAT_" + role
for i, g in enumerate(GENDERS):
    FIXED[279 + i] = "LISTING_TOP_ONE_" + g
    FIXED[282 + i] = "LISTING_TOP_N_" + g
    FIXED[285 + i] = "LISTING_ALL_" + g

# Ranges whose names take a prefix or a gender suffix: (first, last, prefix, gendered).
RANGES = [
    (62, 69, "PREFIX_", False),       # size prefixes of column headings
    (70, 80, "SIZE_", False),         # rows of the File Size Report
    (225, 230, "", True),             # not listed / other, by gender
    (234, 247, "SUMMARY_", False),    # General Summary line labels
    (264, 278, "COLUMN_", False),     # column headings
    (318, 320, "", True),             # sorted by
    (355, 363, "", True),             # sort phrases
    (385, 432, "STATUS_", False),     # rows of the Status Code Report
]
# Shorter forms of phrases that recur in the sentence pieces.
SHORTER = [("_IN_THE_LAST_SEVEN_DAYS", "_LAST_7_DAYS"), ("MAXIMUM_NUMBER_OF_", "MAXIMUM_"),
           ("_OF_THE_", "_OF_"), ("THE_NUMBER_OF_", "NUMBER_OF_"), ("_THE_", "_")]
ITEM_REPORTS = (103, 214)  # four each: title, singular noun, plural noun, gender letter


def words(text):
    text = text.replace("%s", " ").replace("%d", " N ")
    text = text.replace("%", " PERCENT ").replace("?", " PREFIXED ")
    name = "_".join(re.findall(r"[A-Za-z0-9]+", text)).upper()
    for long, short in SHORTER:
        name = name.replace(long, short)
    return name.removeprefix("THE_").removesuffix("_THE")


def read_strings(path):
    entries = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line.strip() or line.startswith("##"):
                continue
            entries.append(line)
    if len(entries) != FILE_ENTRIES:
        sys.exit(f"{path}: {len(entries)} entries, expected {FILE_ENTRIES}")
    return [entries[0]] + entries[20:]


def make_names(strings):
    names = {}
    first, last = ITEM_REPORTS
    for n in range(first, last + 1, 4):
        stem = words(strings[n])
        stem = stem[: -len("_REPORT")] if stem.endswith("_REPORT") else stem
        names[n] = words(strings[n])
        names[n + 1] = stem + "_NOUN"
        names[n + 2] = stem + "_NOUNS"
        names[n + 3] = stem + "_GENDER"
    for n in range(1, STRING_COUNT):
        if n in names:
            continue
        if strings[n] == "(reserved)":
            names[n] = f"RESERVED_{n}"
            continue
        name = words(strings[n])
        for lo, hi, prefix, gendered in RANGES:
            if lo <= n <= hi:
                name = prefix + name
                if gendered:
                    name += "_" + GENDERS[(n - lo) % 3]
        names[n] = name
    names.update(FIXED)
    seen = {}
    for n in sorted(names):
        if names[n] in seen:
            sys.exit(f"strings {seen[names[n]]} and {n} would both be LS_{names[n]}")
        seen[names[n]] = n
    return names


def header_text(strings, names):
    out = [
        "// The language strings by name: LS_GENERAL_SUMMARY is the number of the text",
        '// "General Summary" in every language file. Generated from the order of lang/uk.lng by',
        "// tools/make_lang_names.py; do not edit by hand. Strings of three genders end in _M, _F",
        "// and _N; code adds the report's gender (0, 1, 2) to the _M string.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "// clang-format off",
        "enum LangString : uint16_t {",
    ]
    for n in range(STRING_COUNT):
        text = strings[n].replace("\\", "\\\\")
        line = f"  LS_{names[n]} = {n},  // {text}".rstrip()
        out.append(line if len(line) <= 100 else line[:97] + "...")
    out += ["};", "// clang-format on", ""]
    return "\n".join(out)


def main():
    strings = read_strings(LANG_FILE)
    text = header_text(strings, make_names(strings))
    if "--check" in sys.argv[1:]:
        with open(HEADER, encoding="latin-1") as f:
            if f.read() != text:
                sys.exit(f"{HEADER} does not match {LANG_FILE}: run tools/make_lang_names.py")
        return
    with open(HEADER, "w", encoding="latin-1") as f:
        f.write(text)


if __name__ == "__main__":
    main()
