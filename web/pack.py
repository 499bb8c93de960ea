#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

"""Makes two files of the browser edition from the built site, at build time.

usage: pack.py page SITE_DIR OUTPUT --worker FILE --module KIND:SCRIPT:WASM...
               [--leave-out FILE]...
       pack.py service-worker TEMPLATE SITE_DIR OUTPUT FILE...

page writes the whole page as one HTML file that needs nothing beside it: the site's index.html
with its style sheet, its scripts and its icon written in, and its worker as text from which the
page makes the worker through a Blob URL, since a page opened from file:// cannot load one from
a file. The worker is the worker's script with the files that its one importScripts line names
written in before it, in that order, and each module named by --module (its script and its wasm
as base64) as FractalModules[KIND], a function that makes that module, which the worker calls
for the kind it chooses. The files named by --leave-out (the manifest and the
script that installs the service worker, which a lone file has no use for) are left out.
Anything else that the page still names is an error: the one file would not work without it.

service-worker writes the service worker from its template, with the list of the site's files
that it keeps and a version, a hash of those files' names and contents, in the name of its
cache: a build that changes any of them makes a new service worker, which replaces the old
cache."""

import base64
import hashlib
import json
import os
import re
import sys

STYLE = re.compile(r'<link rel="stylesheet" href="([^"]+)">')
ICON = re.compile(r'<link rel="icon" type="image/png" href="([^"]+)">')
MANIFEST = re.compile(r'<link rel="manifest" href="([^"]+)">\n?')
SCRIPT = re.compile(r'<script src="([^"]+)" defer></script>\n?')
# A reference to a file of the site that is still in the page once everything is written in.
REFERENCE = re.compile(r'\b(?:src|href)="(?!data:|https?:|#)([^"]*)"')
IMPORT = re.compile(r'^importScripts\(([^)]*)\);\n', re.MULTILINE)

# The page makes its worker from the source written into it, once.
MAKE_WORKER = """\
globalThis.FractalInline = Object.freeze({
    makeWorker() {
        const source = new Blob([%s], { type: "text/javascript" });
        return new Worker(URL.createObjectURL(source));
    },
});
"""

# A module: its script, whose function that makes the module stays inside, and its wasm, which
# the worker cannot fetch from the page's file.
MODULE = """\
globalThis.FractalModules ??= {};
FractalModules.%s = (() => {
%s
    const wasmBinary = Uint8Array.from(atob("%s"), (c) => c.charCodeAt(0));
    return () => createFractalModule({ wasmBinary });
})();
"""


class Refusal(Exception):
    pass


def read_text(site, name):
    try:
        with open(os.path.join(site, name), encoding="utf-8") as file:
            return file.read()
    except OSError as error:
        raise Refusal(f"cannot read {name}: {error.strerror}")


def read_bytes(site, name):
    try:
        with open(os.path.join(site, name), "rb") as file:
            return file.read()
    except OSError as error:
        raise Refusal(f"cannot read {name}: {error.strerror}")


def element_text(name, text, tag):
    """The text of a file to be written into a <tag> element, which must not end it early."""
    if re.search(rf"</{tag}|<!--", text, re.IGNORECASE):
        raise Refusal(f"{name} holds </{tag} or <!--, which cannot be written into the page")
    return text


def worker_source(site, worker, modules):
    text = read_text(site, worker)
    imports = IMPORT.findall(text)
    if len(imports) != 1:
        raise Refusal(f"{worker} has {len(imports)} importScripts lines at the start of a line, "
                      "not one")
    names = re.findall(r'"([^"]+)"', imports[0])
    parts = [read_text(site, name) for name in names]
    for kind, script, wasm in modules:
        parts.append(MODULE % (kind, read_text(site, script),
                               base64.b64encode(read_bytes(site, wasm)).decode("ascii")))
    parts.append(IMPORT.sub("", text, count=1))
    return "\n".join(parts)


def module_of(value):
    fields = value.split(":")
    if len(fields) != 3 or not all(fields) or not re.fullmatch(r"[a-z]+", fields[0]):
        raise Refusal(f"--module {value} is not KIND:SCRIPT:WASM with a KIND of letters a-z")
    return tuple(fields)


def page(site, output, worker, modules, leave_out):
    html = read_text(site, "index.html")
    html = STYLE.sub(lambda m: "<style>\n" + element_text(m[1], read_text(site, m[1]), "style")
                     + "</style>", html)
    html = ICON.sub(lambda m: '<link rel="icon" type="image/png" href="data:image/png;base64,'
                    + base64.b64encode(read_bytes(site, m[1])).decode("ascii") + '">', html)

    def without(match):
        if match[1] not in leave_out:
            raise Refusal(f"the page links {match[1]}, which one file cannot carry")
        return ""

    html = MANIFEST.sub(without, html)
    # The page's scripts are deferred: written in at the end of the body, they run in the same
    # order at the same point, once the document is parsed.
    scripts = []

    def take(match):
        if match[1] not in leave_out:
            scripts.append(match[1])
        return ""

    html = SCRIPT.sub(take, html)
    left = REFERENCE.findall(html)
    if left:
        raise Refusal(f"the page still names {', '.join(left)}")
    # In a JSON string every < is escaped, so the worker's source cannot end the element.
    source = json.dumps(worker_source(site, worker, modules)).replace("<", "\\u003c")
    body = ["<script>\n" + MAKE_WORKER % source + "</script>\n"]
    body += ["<script>\n" + element_text(name, read_text(site, name), "script") + "</script>\n"
             for name in scripts]
    if html.count("</body>") != 1:
        raise Refusal("index.html has no single </body>")
    html = html.replace("</body>", "".join(body) + "</body>")
    write(output, html.encode("utf-8"))


def service_worker(template, site, output, files):
    digest = hashlib.sha256()
    for name in sorted(files):
        if name == "./":
            continue
        content = read_bytes(site, name)
        digest.update(f"{name}\0{len(content)}\0".encode("utf-8"))
        digest.update(content)
    text = read_text(os.path.dirname(template), os.path.basename(template))
    for mark in ("@VERSION@", "@FILES@"):
        if text.count(mark) != 1:
            raise Refusal(f"{template} does not say {mark} once")
    text = text.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", " ".join(files))
    write(output, text.encode("utf-8"))


def write(output, content):
    # Written whole under another name first, so that a failed build leaves no half a file.
    partial = output + ".partial"
    with open(partial, "wb") as file:
        file.write(content)
    os.replace(partial, output)


def main(args):
    try:
        if len(args) >= 3 and args[0] == "page":
            site, output, options = args[1], args[2], args[3:]
            values = {"--worker": [], "--module": [], "--leave-out": []}
            if len(options) % 2 != 0:
                raise Refusal("every option needs a value")
            for option, value in zip(options[::2], options[1::2]):
                if option not in values:
                    raise Refusal(f"unknown option {option}")
                values[option].append(value)
            if len(values["--worker"]) != 1 or not values["--module"]:
                raise Refusal("page needs one --worker and a --module")
            modules = [module_of(value) for value in values["--module"]]
            kinds = [kind for kind, _, _ in modules]
            if len(set(kinds)) != len(kinds):
                raise Refusal("two modules of one kind")
            page(site, output, values["--worker"][0], modules, set(values["--leave-out"]))
        elif len(args) >= 5 and args[0] == "service-worker":
            service_worker(args[1], args[2], args[3], args[4:])
        else:
            print(__doc__.split("\n\n")[1], file=sys.stderr)
            return 2
    except Refusal as refusal:
        print(f"pack: {refusal}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
