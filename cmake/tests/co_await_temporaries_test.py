#!/usr/bin/env python3
"""Cases of co_await_temporaries.py: what it must find and what it must leave alone."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import co_await_temporaries  # noqa: E402

CASES = [
    # (code, lines the check must report)
    ("Task f() {\n  co_await g(Account{server, user});\n}\n", [2]),
    ("Task f() {\n  co_await g(a,\n           {});\n}\n", [2]),
    ("Task f() {\n  auto x = co_await g(flag ? h() : Account{a});\n}\n", [2]),
    ("Task f() {\n  co_await Modal{text, action}.open(w);\n}\n", [2]),
    ("Task f() {\n  const Account a{server, user};\n  co_await g(a);\n}\n", []),
    ("Task f() {\n  if (x) {\n    co_return Outcome{e};\n  }\n  co_await g(a);\n}\n", []),
    ("Task f() {\n  co_await run([this] { use(v); });\n}\n", []),
    ("Task f() {\n  // co_await g(Account{a});\n  co_await g(a); // {}\n  log(\"co_await g({})\");\n}\n", []),
]


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "case.cpp")
        for code, expected in CASES:
            with open(path, "w", encoding="utf-8") as source:
                source.write(code)
            found = list(co_await_temporaries.findings(path))
            if found != expected:
                failures += 1
                print(f"expected {expected}, found {found} in:\n{code}")
    print(f"{len(CASES) - failures} of {len(CASES)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
