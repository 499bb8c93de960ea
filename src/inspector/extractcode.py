#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

"""Writes the code that the inspector shows, taken from the very sources that draw.

For every source file given, each function defined outside the anonymous namespace is kept
with its lines as written and its source line numbers, the names of its parameters (all but
the figure context, the canvas and the call site), and its events in the order of the source: each canvas
operation it asks for, directly or through a helper of the file that asks for exactly one, and
each call of another kept function of the file, with the line where the call begins.

usage: extractcode.py OUTPUT ROOT SOURCE...   (SOURCE relative to ROOT)
"""

import re
import sys

CANVAS = re.compile(r"\b(?:c|canvas|ctx\.canvas)\s*\.\s*(Clear|SetPenColor|SetPoint|LineTo|"
                    r"DrawLine|DrawBox|DrawCircle|SetPixel)\s*\(")
# A canvas operation that also takes a colour has one argument more than its plain form.
COLOURED = {("DrawLine", 5): "DrawLineColored", ("DrawCircle", 4): "DrawCircleColored"}
SKIPPED_TYPES = ("FigureContext", "CallSite", "Canvas")


def blank_comments_and_strings(text):
    """The text with comments and the insides of string literals blanked, lines kept."""
    out = []
    i = 0
    while i < len(text):
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = len(text) if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2) + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:end]))
            i = end
        elif text[i] == '"':
            end = i + 1
            while text[end] != '"':
                end += 2 if text[end] == "\\" else 1
            out.append('"' + " " * (end - i - 1) + '"')
            i = end + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def arguments(code, open_paren):
    """How many arguments the call whose parenthesis opens at open_paren has."""
    depth = 0
    count = 1
    empty = True
    for i in range(open_paren, len(code)):
        ch = code[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
            if depth == 0:
                return 0 if empty else count
        elif ch == "," and depth == 1:
            count += 1
        elif not ch.isspace() and depth >= 1:
            empty = False
    raise SystemExit("unbalanced call")


def functions(code):
    """(name, first line index, last line index, signature, in anonymous namespace) of each
    function defined in the file at the outermost level of braces or of a namespace."""
    lines = code.split("\n")
    found = []
    anonymous = False
    i = 0
    while i < len(lines):
        line = lines[i]
        if re.match(r"^namespace\s*\{", line):
            anonymous = True
        elif line.rstrip() == "}":
            # Function bodies are skipped whole, so a closing brace here ends a namespace.
            anonymous = False
        match = re.match(r"^[A-Za-z_][\w:<>&*\s]*?\b([A-Za-z_]\w*)\s*\(", line)
        if match and not line.startswith(("namespace", "struct", "class", "enum")):
            # The signature runs to the line that opens the body.
            end = i
            while "{" not in lines[end] and ";" not in lines[end]:
                end += 1
            if "{" in lines[end] and ";" not in lines[end].split("{")[0]:
                last = end
                while lines[last] != "}":
                    last += 1
                signature = " ".join(lines[i:end + 1])
                found.append((match.group(1), i, last, signature, anonymous))
                i = last + 1
                continue
        i += 1
    return found


def parameters(signature):
    inside = signature[signature.index("(") + 1:signature.rindex(")")]
    names = []
    for part in inside.split(","):
        part = part.split("=")[0].strip()
        if not part or any(t in part for t in SKIPPED_TYPES):
            continue
        names.append(re.findall(r"\w+", part)[-1])
    return names


def line_of(code, offset):
    return code.count("\n", 0, offset)


def events(code, first, last, kept, helpers):
    """The events of the function on lines first..last (indices), in the order of the source."""
    start = sum(len(l) + 1 for l in code.split("\n")[:first])
    end = sum(len(l) + 1 for l in code.split("\n")[:last + 1])
    body = code[start:end]
    # The signature is not a call.
    body_start = body.index("{")
    found = []
    for match in CANVAS.finditer(body, body_start):
        step = match.group(1)
        step = COLOURED.get((step, arguments(body, match.end() - 1)), step)
        found.append((match.start(), step, -1))
    names = "|".join(re.escape(n) for n in list(kept) + list(helpers))
    if names:
        for match in re.finditer(r"(?<![\w.])(" + names + r")\s*\(", body[body_start:]):
            at = body_start + match.start()
            name = match.group(1)
            if name in kept:
                found.append((at, "Call", kept.index(name)))
            else:
                found.append((at, helpers[name], -1))
    found.sort()
    return [(first + line_of(body, at) + 1, step, callee) for at, step, callee in found]


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def span(name, count):
    return "{%s, %d}" % (name, count) if count else "{}"


def main():
    output, root, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    out = [
        "// Generated by src/inspector/extractcode.py from the sources it shows; never edited.",
        '#include "inspector/sourcecode.h"',
        "",
        "namespace {",
        "",
    ]
    files = []
    for f, source in enumerate(sources):
        with open(root + "/" + source, encoding="utf-8") as handle:
            text = handle.read()
        lines_original = text.split("\n")
        code = blank_comments_and_strings(text)
        defined = functions(code)
        kept = [d for d in defined if not d[4]]
        kept_names = [d[0] for d in kept]
        helpers = {}
        for name, first, last, _, anonymous in defined:
            if anonymous:
                own = events(code, first, last, [], {})
                if len(own) == 1:
                    helpers[name] = own[0][1]
        entries = []
        for k, (name, first, last, signature, _) in enumerate(kept):
            prefix = "k%d_%d" % (f, k)
            shown = lines_original[first:last + 1]
            out.append("constexpr const char* %sLines[] = {" % prefix)
            out.extend("    %s," % cpp_string(l) for l in shown)
            out.append("};")
            names = parameters(signature)
            if names:
                out.append("constexpr const char* %sParameters[] = {%s};" %
                           (prefix, ", ".join(cpp_string(n) for n in names)))
            found = events(code, first, last, kept_names, helpers)
            if found:
                out.append("constexpr CodeEvent %sEvents[] = {" % prefix)
                out.extend("    {%d, CodeStep::%s, %d}," % e for e in found)
                out.append("};")
            recursive = any(step == "Call" and callee == k for _, step, callee in found)
            entries.append("    {%s, %d, %s, %s, %s, %s}," % (
                cpp_string(name), first + 1, span(prefix + "Lines", len(shown)),
                span(prefix + "Parameters", len(names)), span(prefix + "Events", len(found)),
                "true" if recursive else "false"))
        out.append("constexpr CodeFunction kFunctions%d[] = {" % f)
        out.extend(entries)
        out.append("};")
        out.append("")
        files.append("    {%s, %s}," % (cpp_string(source), span("kFunctions%d" % f, len(kept))))
    out.append("constexpr SourceFile kFiles[] = {")
    out.extend(files)
    out.append("};")
    out.append("")
    out.append("} // namespace")
    out.append("")
    out.append("std::span<const SourceFile> SourceFiles() {")
    out.append("    return kFiles;")
    out.append("}")
    text = "\n".join(out) + "\n"
    try:
        with open(output, encoding="utf-8") as handle:
            if handle.read() == text:
                return
    except OSError:
        pass
    with open(output, "w", encoding="utf-8") as handle:
        handle.write(text)


if __name__ == "__main__":
    main()
