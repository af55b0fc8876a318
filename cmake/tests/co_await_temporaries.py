#!/usr/bin/env python3
"""Fails on braced temporaries in a statement that awaits something.

g++ 12 destroys a temporary made from a braced list (`Account{server, user}`, a bare `{}` argument) twice
when it lives in the same full-expression as a co_await: a QString inside is released twice and the heap
is corrupted far from the cause. Such values are made as named locals before the co_await instead.

Usage: co_await_temporaries.py <folder>...   (prints each finding as path:line and exits 1)
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h")
# A type or template name directly followed by a brace, or a brace opening an argument.
BRACED = re.compile(r"(\b[A-Za-z_][\w:]*(<[^;{}]*>)?\{)|([(,]\s*\{)")
COMMENT_OR_TEXT = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"(?P<delim>[^(]*)\(.*?\)(?P=delim)"|"(\\.|[^"\\\n])*"|\'(\\.|[^\'\\\n])*\'',
    re.S)


def blank(match):
    # Keeps the line numbers: everything but the newlines of a comment or a text becomes a space.
    return "".join("\n" if c == "\n" else " " for c in match.group(0))


def statement_after(code, start):
    depth = 0
    for i in range(start, len(code)):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return code[start:i]
        elif c == ";" and depth == 0:
            return code[start:i]
    return code[start:]


def statement_start(code, end):
    # Back to the previous statement's end (a semicolon or a block's closing brace) or the enclosing
    # block's opening brace.
    depth = 0
    for i in range(end - 1, -1, -1):
        c = code[i]
        if c == "}" and depth == 0:
            return i + 1
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                return i + 1
            depth -= 1
        elif c == ";" and depth == 0:
            return i + 1
    return 0


def findings(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        code = COMMENT_OR_TEXT.sub(blank, source.read())
    for match in re.finditer(r"\bco_await\b", code):
        begin = statement_start(code, match.start())
        statement = code[begin:match.start()] + statement_after(code, match.start())
        # A lambda's body is its own statement list, not a temporary.
        statement = re.sub(r"\]\s*(\([^)]*\))?\s*(mutable)?\s*(->\s*[\w:<>]+)?\s*\{", "] ", statement)
        if BRACED.search(statement):
            yield code.count("\n", 0, match.start()) + 1


def main(folders):
    found = []
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(root, name)
                    found += [f"{path}:{line}" for line in findings(path)]
    for place in found:
        print(f"{place}: a braced temporary in an awaiting statement (make it a named local first)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
