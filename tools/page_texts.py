#!/usr/bin/env python3
"""Writes the web page's translations as one JSON table:

    tools/page_texts.py OUT.json LOCALE_DIR SCRIPT...

The page's texts are the literals of the twinpathText('...') calls in the
scripts; each language's translations come from its compiled catalogue,
LOCALE_DIR/<lang>.mo. The table holds, for every language with a catalogue,
the texts it translates: {"vi": {"Reload": "Tải lại", ...}, ...}. A text a
catalogue leaves untranslated is left out, so the page shows its English.
"""

import gettext
import json
import os
import re
import sys

CALL = re.compile(r"twinpathText\('((?:[^'\\]|\\.)*)'\)")
ESCAPES = {"n": "\n", "t": "\t", "'": "'", '"': '"', "\\": "\\"}


def literal(text):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), text)


def page_texts(scripts):
    texts = []
    for path in scripts:
        with open(path, encoding="utf-8") as f:
            for found in CALL.findall(f.read()):
                text = literal(found)
                if text not in texts:
                    texts.append(text)
    return texts


def main(out, locale_dir, scripts):
    texts = page_texts(scripts)
    if not texts:
        sys.exit("page_texts: no twinpathText('...') in %s" % ", ".join(scripts))
    table = {}
    for name in sorted(os.listdir(locale_dir)):
        if not name.endswith(".mo"):
            continue
        with open(os.path.join(locale_dir, name), "rb") as f:
            catalogue = gettext.GNUTranslations(f)
        translated = {t: catalogue.gettext(t) for t in texts if catalogue.gettext(t) != t}
        if translated:
            table[name[:-3]] = translated
    with open(out + ".part", "w", encoding="utf-8") as f:
        json.dump(table, f, ensure_ascii=False, sort_keys=True, separators=(",", ":"))
    os.replace(out + ".part", out)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
