#!/usr/bin/env python3
"""Checks that every string-table id the program's code loads exists in resources/zulauf3.rc.

A text whose id is missing from the string table never reaches the translation table: the code
shows its German stand-in (or nothing) in every language. The check reads the calls that load
texts (LoadText, LoadedText, FormatText, FormatTextNew, FormatTextOr, HtmlMessageBoxId, ... and
the helpers with a German stand-in) and the tables of id and German text, resolves each id that
is a number or a named constant (optionally plus a number) and reports those the string table
lacks. Ids computed at run time (a first id plus an index) are not followed.

    tools/lang/textids.py [repository folder]      # exit 1 and one line per missing id
"""
import os
import re
import sys

FOLDERS = ["core", "ui", "frame", "views", "app", "store", "entry", "documents", "intake"]
# function name -> index of the id argument
CALLS = {
    "LoadText": 1, "LoadFormatText": 1, "FormatText": 1, "AddResourceString": 1,
    "LoadedText": 0, "FormatTextNew": 0, "FormatTextOr": 0, "HtmlMessageBoxId": 0,
    "StoreText": 0, "LoadTextOr": 0, "TextOr": 0, "Loaded": 0,
}
CALL = re.compile(r"(?<![\w:.>])(" + "|".join(CALLS) + r")\s*\(")
CONSTANT = re.compile(r"\b([A-Za-z_]\w*)\s*=\s*(\d+)\s*[,;}]")
DEFINE = re.compile(r"#define\s+(\w+)\s+(\d+)\b")
# {252, "Datei wählen", ...} and {"csv", kCsvFilesText, "CSV-Dateien"}: an id beside its German text
TABLE_ENTRY = re.compile(r"(?:\{\s*(\d{3,5})|,\s*(k\w+Text))\s*,\s*\"[^\"]*[A-Za-z]")


def string_ids(root):
    script = open(os.path.join(root, "resources/zulauf3.rc"), encoding="utf-8").read()
    names = dict(DEFINE.findall(open(os.path.join(root, "resources/resource.h"), encoding="utf-8").read()))
    ids = set()
    for block in re.findall(r"^STRINGTABLE\s*\nBEGIN\n(.*?)^END", script, re.S | re.M):
        for key in re.findall(r"^\s*(\w+)\s+\"", block, re.M):
            ids.add(int(names.get(key, key)) if names.get(key, key).isdigit() else key)
    return ids


def constants(text):
    found = {}
    for name, value in CONSTANT.findall(text) + DEFINE.findall(text):
        found.setdefault(name, int(value))
    return found


def arguments(text, start):
    depth, args, current, i = 1, [], "", start
    while i < len(text) and depth:
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if depth == 1 and c == ",":
            args.append(current)
            current = ""
        elif depth:
            current += c
        i += 1
    args.append(current)
    return [a.strip() for a in args]


def resolve(expression, names):
    m = re.fullmatch(r"(?:UINT\s*\(\s*)?(\w+)\s*\)?(?:\s*\+\s*(\d+))?", expression)
    if not m:
        return None
    name = m.group(1)
    if not name.isdigit() and not re.fullmatch(r"k[A-Z]\w*|[A-Z][A-Z0-9_]+", name):
        return None  # a parameter or variable: its value is not known here
    base = int(name) if name.isdigit() else names.get(name)
    return None if base is None else base + int(m.group(2) or 0)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    ids = string_ids(root)
    files = []
    for folder in FOLDERS:
        for base, _, names in os.walk(os.path.join(root, folder)):
            files += [os.path.join(base, n) for n in names if n.endswith((".cpp", ".h"))]
    shared = {}
    for path in files:
        if path.endswith(".h"):
            shared.update(constants(open(path, encoding="latin-1").read()))
    shared.update({k: int(v) for k, v in DEFINE.findall(open(os.path.join(root, "resources/resource.h")).read())})
    missing = []
    for path in sorted(files):
        text = open(path, encoding="latin-1").read()
        names = dict(shared)
        names.update(constants(text))
        found = []
        for m in CALL.finditer(text):
            args = arguments(text, m.end())
            index = CALLS[m.group(1)]
            if len(args) > index and args[index]:
                found.append((m.start(), args[index]))
        found += [(m.start(), m.group(1) or m.group(2)) for m in TABLE_ENTRY.finditer(text)]
        for at, expression in found:
            value = resolve(expression, names)
            if value is not None and value > 0 and value not in ids:
                line = text.count("\n", 0, at) + 1
                missing.append(f"{os.path.relpath(path, root)}:{line}: string {value} ({expression}) is not in the string table")
    for entry in missing:
        print(entry)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
