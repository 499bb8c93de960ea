#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

"""Writes the browser edition's catalogue of translations from a Qt .ts file, at build time.

usage: catalogue.py TS OUTPUT NAME

OUTPUT is a C++ source that defines NAME, an array of CatalogueEntry (web/webcatalogue.h) with
every finished translation of TS, and NAME + "Size", their number: the same texts that the
window's lrelease compiles, with no Qt in the browser. An unfinished or obsolete entry is left
out, and its text shows as written."""

import sys
import xml.etree.ElementTree as ET


def literal(text):
    """A C++ string literal of UTF-8 text."""
    out = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return '"' + out + '"'


def entries(path):
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is None or translation.get("type") or not translation.text:
                continue
            yield name, message.findtext("source"), translation.text


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    ts, output, name = argv[1:]
    try:
        rows = list(entries(ts))
    except (OSError, ET.ParseError) as error:
        print(f"catalogue.py: cannot read {ts}: {error}", file=sys.stderr)
        return 1
    lines = ["// Written by web/catalogue.py from " + ts.rsplit("/", 1)[-1] + ".",
             '#include "web/webcatalogue.h"', "",
             f"extern const CatalogueEntry {name}[] = {{"]
    lines += [f"    {{{literal(c)}, {literal(s)}, {literal(t)}}}," for c, s, t in rows]
    lines += ["};", f"extern const std::size_t {name}Size = {len(rows)};", ""]
    with open(output, "w", encoding="utf-8") as file:
        file.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
