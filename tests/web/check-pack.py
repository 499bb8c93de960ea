#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The fractal-figures developers
#
# SPDX-License-Identifier: MIT

"""web/pack.py on a small site of its own: the one-file page and what it carries, what it
refuses to write, and the service worker's version, which every file's change changes.

usage: check-pack.py PACK_PY"""

import base64
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

PACK = None

INDEX = """<!DOCTYPE html>
<html>
<head>
<link rel="icon" type="image/png" href="icon.png">
<link rel="manifest" href="app.webmanifest">
<link rel="stylesheet" href="page.css">
<script src="shared.js" defer></script>
<script src="page.js" defer></script>
<script src="offline.js" defer></script>
</head>
<body>
<canvas id="box"></canvas>
</body>
</html>
"""

FILES = {
    "index.html": INDEX,
    "page.css": "canvas { background: #fff; }\n",
    "shared.js": '"use strict";\nconst Shared = 1;\n',
    "page.js": "const page = Shared + 1;\n",
    "offline.js": "register();\n",
    "worker.js": 'importScripts("shared.js");\nconst worker = "</script>";\n',
    "module.js": "var createFractalModule = () => 1;\n",
    "module-simd.js": "var createFractalModule = () => 2;\n",
    "app.webmanifest": "{}\n",
}
# Bytes of every value, < among them; the second module's in another order.
WASM = bytes(range(256))
SIMD_WASM = bytes(reversed(range(256)))
ICON = b"\x89PNG not quite"


class Site:
    def __init__(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.out = os.path.join(self.root, "out.html")
        for name, text in FILES.items():
            self.write(name, text)
        self.write("module.wasm", WASM)
        self.write("module-simd.wasm", SIMD_WASM)
        self.write("icon.png", ICON)

    def write(self, name, content):
        mode = "wb" if isinstance(content, bytes) else "w"
        with open(os.path.join(self.root, name), mode) as file:
            file.write(content)

    def pack(self, *args):
        return subprocess.run([sys.executable, PACK, *args], capture_output=True, text=True,
                              timeout=60)

    def page(self, modules=("plain:module.js:module.wasm", "simd:module-simd.js:module-simd.wasm")):
        options = [value for module in modules for value in ("--module", module)]
        return self.pack("page", self.root, self.out, "--worker", "worker.js", *options,
                         "--leave-out", "app.webmanifest", "--leave-out", "offline.js")

    def version(self, files=("./", "index.html", "page.css", "module.wasm")):
        template = os.path.join(self.root, "sw.template")
        with open(template, "w") as file:
            file.write('const name = "cache-@VERSION@";\nconst files = "@FILES@";\n')
        out = os.path.join(self.root, "sw.js")
        result = self.pack("service-worker", template, self.root, out, *files)
        if result.returncode != 0:
            raise AssertionError(result.stderr)
        with open(out) as file:
            text = file.read()
        return re.search(r"cache-([0-9a-f]+)", text)[1], re.search(r'files = "(.*)"', text)[1]


class TestPack(unittest.TestCase):
    def setUp(self):
        self.site = Site()

    def tearDown(self):
        self.site.dir.cleanup()

    def test_the_one_file_carries_everything_the_page_needs(self):
        result = self.site.page()
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.site.out, encoding="utf-8") as file:
            html = file.read()
        # Nothing named that would have to be beside it; the manifest and offline.js left out.
        self.assertIsNone(re.search(r'(src|href)="(?!data:)', html))
        self.assertNotIn("register();", html)
        self.assertIn("<style>\n" + FILES["page.css"] + "</style>", html)
        self.assertIn(base64.b64encode(ICON).decode(), html)
        # The page's scripts at the end of the body, in their order, after the worker's maker.
        body = html[html.index("<body>"):]
        at = [body.find(text) for text in ("FractalInline", "const Shared", "const page",
                                           "</body>")]
        self.assertTrue(0 < at[0] < at[1] < at[2] < at[3], at)
        # The worker: its helpers in their order, each module's script and wasm under its
        # kind, then the worker without its importScripts line; nothing in it can end the
        # script element that holds it.
        source = re.search(r"new Blob\(\[(\".*?\")\]", html, re.DOTALL)[1]
        self.assertNotIn("<", source)
        worker = json.loads(source)
        self.assertNotIn("importScripts", worker)
        wasms = [base64.b64decode(text) for text in re.findall(r'atob\("([^"]*)"\)', worker)]
        self.assertEqual(wasms, [WASM, SIMD_WASM])
        at = [worker.find(text) for text in ("const Shared", "FractalModules.plain",
                                             "() => 1", "FractalModules.simd", "() => 2",
                                             'const worker = "</script>"')]
        self.assertTrue(0 <= at[0] < at[1] < at[2] < at[3] < at[4] < at[5], at)
        # Each module's function makes its own module, with its own wasm.
        script = worker.replace('const worker = "</script>";', "")
        made = subprocess.run(["node", "-e", script + """
            for (const kind of ["plain", "simd"]) console.log(kind, FractalModules[kind]());"""],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertEqual(made.stdout.split(), ["plain", "1", "simd", "2"])

    def test_refuses_modules_it_cannot_tell_apart(self):
        for modules, reason in (((), "a --module"),
                                (("plain:module.js",), "not KIND:SCRIPT:WASM"),
                                (("Plain-1:module.js:module.wasm",), "not KIND:SCRIPT:WASM"),
                                (("plain:module.js:module.wasm", "plain:module-simd.js:module.wasm"),
                                 "two modules of one kind")):
            with self.subTest(reason=reason):
                result = self.site.page(modules)
                self.assertEqual(result.returncode, 1)
                self.assertIn(reason, result.stderr)

    def test_refuses_a_page_that_one_file_cannot_hold(self):
        cases = [
            ("page.css", "p::after { content: '</style>'; }\n", "page.css holds </style"),
            ("page.js", 'const end = "</script>";\n', "page.js holds </script"),
            ("page.js", "x = 1; <!-- y\n", "page.js holds </script or <!--"),
            ("worker.js", "const worker = 1;\n", "0 importScripts lines"),
            ("worker.js", 'importScripts("shared.js");\nimportScripts("module.js");\n',
             "2 importScripts lines"),
            ("worker.js", 'importScripts("missing.js");\n', "cannot read missing.js"),
            ("index.html", INDEX.replace("<canvas", '<img src="picture.png"><canvas'),
             "still names picture.png"),
            ("index.html", INDEX.replace("app.webmanifest", "other.webmanifest"),
             "links other.webmanifest"),
        ]
        for name, text, reason in cases:
            with self.subTest(name=name, reason=reason):
                site = Site()
                try:
                    site.write(name, text)
                    result = site.page()
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                    self.assertTrue(result.stderr.startswith("pack: "), result.stderr)
                    self.assertIn(reason, result.stderr)
                    self.assertFalse(os.path.exists(site.out))
                finally:
                    site.dir.cleanup()

    def test_the_service_worker_version_follows_every_file(self):
        version, files = self.site.version()
        self.assertEqual(files, "./ index.html page.css module.wasm")
        self.assertEqual(self.site.version()[0], version)
        seen = {version}
        for name, content in (("index.html", INDEX + "\n"), ("page.css", "p {}\n"),
                              ("module.wasm", WASM[:-1] + b"\x00")):
            with self.subTest(name=name):
                self.site.write(name, content)
                changed = self.site.version()[0]
                self.assertNotIn(changed, seen)
                seen.add(changed)
        # A file that it does not keep is no part of the version.
        self.site.write("page.js", "const page = 2;\n")
        self.assertIn(self.site.version()[0], seen)

    def test_refuses_a_service_worker_template_without_its_marks(self):
        template = os.path.join(self.site.root, "sw.template")
        with open(template, "w") as file:
            file.write('const files = "@FILES@";\n')
        result = self.site.pack("service-worker", template, self.site.root,
                                os.path.join(self.site.root, "sw.js"), "index.html")
        self.assertEqual(result.returncode, 1)
        self.assertIn("@VERSION@", result.stderr)


if __name__ == "__main__":
    PACK = sys.argv.pop(1)
    unittest.main(verbosity=2)
