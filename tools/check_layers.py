#!/usr/bin/env python3
"""Fails when a file includes a header of a layer above its own.

The application's layers, lowest first: common, platform, binding, models, app, ui, entry.
A layer may include its own headers and those of the layers below it, with one exception:
views (ui) never include the binding; they work through models and the window layer. The
generated facade headers (Quorvane*.h from the build tree) belong to the binding.
"""
import pathlib
import re
import sys

ORDER = ["common", "platform", "binding", "models", "app", "ui", "entry"]
# What each layer may include besides its own headers and the layers below it.
FORBIDDEN_BELOW = {"ui": {"binding"}}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of_include(path):
    first = path.split("/", 1)[0]
    if first in ORDER:
        return first
    if "/" not in path and path.startswith("Quorvane"):
        return "binding"  # the generated facade and the core's ABI
    return None  # a header beside the file, or outside the application


def allowed(layer):
    below = set(ORDER[: ORDER.index(layer) + 1])
    return below - FORBIDDEN_BELOW.get(layer, set())


def main(root):
    src = pathlib.Path(root)
    problems = []
    for layer in ORDER:
        for file in sorted((src / layer).rglob("*")):
            if file.suffix not in (".h", ".cpp"):
                continue
            for included in INCLUDE.findall(file.read_text(encoding="utf-8")):
                target = layer_of_include(included)
                if target and target not in allowed(layer):
                    problems.append(f"{file.relative_to(src.parent)}: {layer} includes "
                                    f"\"{included}\" ({target})")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} include(s) reach past their layer; see tools/check_layers.py",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
