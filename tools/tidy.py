#!/usr/bin/env python3
"""Runs clang-tidy (the checks of .clang-tidy) over the program's own sources as a
clang build folder compiles them, two at a time; exits non-zero on any finding.

    tools/tidy.py BUILD_FOLDER

A unit found clean is remembered by the hash of its preprocessed text, the
checks and clang-tidy's version (in TARNIX2_TIDY_CACHE, else
~/.cache/tarnix2-tidy): an unchanged unit is not analysed again, and a change
to any header it includes is seen.
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ("utility", "link", "model", "program", "exchange", "editor", "trend",
           "report", "app", "cli", "tools", "fuzz")


def own(entry, build):
    """Whether a compile command builds the program's own code: a source of its
    folders, or a unity file of its targets; never a test or a generated file."""
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if "_autogen" in path or path.endswith(".c"):
        return False
    if path.startswith(build + os.sep):
        relative = os.path.relpath(path, build)
        return "/Unity/" in path and not relative.startswith("tests" + os.sep)
    relative = os.path.relpath(path, SOURCE)
    return relative.split(os.sep, 1)[0] in FOLDERS


def arguments(entry):
    """The unit's compiler arguments without the launcher (ccache) and with the
    precompiled header included as the header it was made from, so that neither
    clang-tidy nor the preprocessor depends on a .pch file being built."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    while words and not os.path.basename(words[0]).startswith(("clang", "c++", "g++", "gcc")):
        words = words[1:]
    result, k = [], 0
    while k < len(words):
        if words[k:k + 2] == ["-Xclang", "-include-pch"]:
            k += 4
        elif words[k:k + 2] == ["-Xclang", "-include"]:
            result += ["-include", words[k + 3]]
            k += 4
        else:
            result.append(words[k])
            k += 1
    return result


def preprocessed(entry):
    """The unit's text after the preprocessor, which is all clang-tidy reads; its
    comments stay, for the NOLINT marks among them."""
    command, skip = [], False
    for word in entry["arguments"]:
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif word == "-c" or word.startswith(("-MD", "-MT", "-MF")):
            pass
        else:
            command.append(word)
    result = subprocess.run(command + ["-E", "-P", "-C"], cwd=entry["directory"],
                            capture_output=True, check=False)
    return result.stdout if result.returncode == 0 else None


def check(entry, commands, cache, salt):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    text = preprocessed(entry)
    key = hashlib.sha256(salt + (text or b"")).hexdigest() if text is not None else None
    if key and os.path.exists(os.path.join(cache, key)):
        return path, True, ""
    result = subprocess.run(["clang-tidy", "--quiet", "-p", commands, path], cwd=SOURCE,
                            capture_output=True, text=True, check=False)
    clean = result.returncode == 0 and "warning:" not in result.stdout
    if clean and key:
        os.makedirs(cache, exist_ok=True)
        open(os.path.join(cache, key), "w").close()
    return path, clean, "" if clean else result.stdout + result.stderr


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: tools/tidy.py BUILD_FOLDER")
    build = os.path.abspath(sys.argv[1])
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as file:
        entries = [{"directory": entry["directory"], "file": entry["file"],
                    "arguments": arguments(entry)}
                   for entry in json.load(file) if own(entry, build)]
    commands = os.path.join(build, "tidy")
    os.makedirs(commands, exist_ok=True)
    with open(os.path.join(commands, "compile_commands.json"), "w", encoding="utf-8") as file:
        json.dump(entries, file)
    cache = os.environ.get("TARNIX2_TIDY_CACHE",
                           os.path.expanduser("~/.cache/tarnix2-tidy"))
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True,
                             check=True).stdout
    with open(os.path.join(SOURCE, ".clang-tidy"), "rb") as file:
        salt = version + file.read()
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for path, clean, output in pool.map(lambda e: check(e, commands, cache, salt), entries):
            if not clean:
                failed += 1
                print(f"clang-tidy: {os.path.relpath(path, SOURCE)}\n{output}", flush=True)
    print(f"clang-tidy: {len(entries) - failed} units clean, {failed} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
