#!/usr/bin/env python3
"""Checks that every text key the program shows has an English text in the stand-in core.

Text keys that read as names ("swap-left-right-mouse", "resolution_original_tip") are collected
from the sources: literals handed to the translating helpers, label columns of the shortcut
action table, literals named like tips, titles and messages, and the labels the stand-in itself
hands out (input sources). Each must have an entry in the stand-in's English table, so no user
sees a raw key. Exits 1 and names the keys without one.
    tools/check_text_keys.py [source root]
"""

import re
import sys
from pathlib import Path

NAME_LIKE = re.compile(r"^[a-z][a-z0-9]*(?:[_-][A-Za-z0-9{}+]+)+$")
# A literal handed to a helper that translates it (not a JSON read such as `.text("id"_L1)`).
TRANSLATED_ARG = re.compile(
    r'(?<![.>\w])(?:translate|tr|m_translate|translateText|sizeLabel|dialogTitle|showLoading)'
    r'\s*\(\s*(?:[\w.>()*&-]*\s*,\s*)*u"([^"\\]+)"_s')
BARE_TEXT_ARG = re.compile(r'(?<![.>\w])text\s*\(\s*u"([^"\\]+)"_s')
TABLE_LABEL = re.compile(r'Entry\s*\{\s*u"[^"]*"_s\s*,\s*u"([^"]+)"_s')
ANY_LITERAL = re.compile(r'u?"([^"\\]+)"(?:_s|_L1)')
TEXT_SUFFIX = re.compile(r"[_-](tip|title|msg)$")
# Labels the stand-in hands the program at run time, which the program translates.
CORE_LABELS = ["input_source_1_tip", "input_source_2_tip"]
TABLE_ENTRY = re.compile(r'\{\s*"([^"]+)",\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}')


def used_keys(root):
    keys = {key: "the stand-in's input sources" for key in CORE_LABELS}
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        text = path.read_text()
        found = [m.group(1) for pattern in (TRANSLATED_ARG, BARE_TEXT_ARG, TABLE_LABEL)
                 for m in pattern.finditer(text)]
        found += [m.group(1) for m in ANY_LITERAL.finditer(text)
                  if TEXT_SUFFIX.search(m.group(1))]
        for key in found:
            if NAME_LIKE.match(key):
                keys.setdefault(key, str(path.relative_to(root)))
    return keys


def english_table(root):
    text = (root / "core/src/ops/general/EnglishTexts.cpp").read_text()
    return {m.group(1): "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(2)))
            for m in TABLE_ENTRY.finditer(text)}


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[1])
    keys, table = used_keys(root), english_table(root)
    missing = sorted(k for k in keys if k not in table or table[k] == k)
    for key in missing:
        print(f"no English text for {key!r} (used in {keys[key]}): add it to "
              "core/src/ops/general/EnglishTexts.cpp")
    print(f"text keys: {len(keys) - len(missing)} passed, {len(missing)} failed")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
