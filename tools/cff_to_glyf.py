#!/usr/bin/env python3
"""Rewrites an OpenType font's PostScript outlines (CFF) as TrueType ones
(glyf), the curves turned quadratic within a fraction of a unit, so that a
FreeType built with the TrueType driver alone (the browser's) reads it:

    cff_to_glyf.py IN.otf OUT.ttf

The glyph names go (post format 3); nothing that draws or shapes text reads them.
"""

import sys

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

# The largest distance of a quadratic curve from the cubic it stands for, in font units (of 1000 an em).
MAX_ERROR = 1.0


def main(source, target):
    font = TTFont(source)
    if font.sfntVersion != "OTTO" or "CFF " not in font:
        sys.exit("cff_to_glyf: %s has no PostScript outlines" % source)
    order = font.getGlyphOrder()
    glyphs = font.getGlyphSet()
    quadratic = {}
    for name in order:
        pen = TTGlyphPen(glyphs)
        glyphs[name].draw(Cu2QuPen(pen, MAX_ERROR, reverse_direction=True))
        quadratic[name] = pen.glyph()

    font["loca"] = newTable("loca")
    glyf = font["glyf"] = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = quadratic
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    glyf.compile(font)
    hmtx = font["hmtx"]
    for name, glyph in glyf.glyphs.items():
        if hasattr(glyph, "xMin"):
            hmtx[name] = (hmtx[name][0], glyph.xMin)

    maxp = font["maxp"] = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones",):
        setattr(maxp, field, 1)
    for field in ("maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    post = font["post"]
    post.formatType = 3.0
    font["head"].glyphDataFormat = 0
    font.sfntVersion = "\0\1\0\0"
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: cff_to_glyf.py IN.otf OUT.ttf")
    main(sys.argv[1], sys.argv[2])
