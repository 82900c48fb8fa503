#!/usr/bin/python3
# Checks JSON documents the way a strict reader would and validates them against a JSON
# Schema (draft 2020-12) with python3-jsonschema: UTF-8 only, no NaN or Infinity, no member
# named twice. Prints one line per fault and exits 1 when there is any.
#   json_validate.py SCHEMA DOCUMENT...
import json
import sys

import jsonschema


def no_constants(name):
    raise ValueError("not a JSON number: " + name)


def unique_members(pairs):
    seen = set()
    for name, _ in pairs:
        if name in seen:
            raise ValueError("member named twice: " + name)
        seen.add(name)
    return dict(pairs)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    faults = 0
    for path in sys.argv[2:]:
        try:
            with open(path, "rb") as f:
                text = f.read().decode("utf-8")
            document = json.loads(text, parse_constant=no_constants,
                                  object_pairs_hook=unique_members)
        except ValueError as error:
            print(f"{path}: {error}")
            faults += 1
            continue
        for error in validator.iter_errors(document):
            where = "/".join(str(p) for p in error.absolute_path)
            print(f"{path}: /{where}: {error.message}"[:400])
            faults += 1
    sys.exit(1 if faults else 0)


main()
