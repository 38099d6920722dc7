#!/usr/bin/python3
"""Writes res/txt/pinyin.txt, the toneless pinyin of the 6763 GB 2312 hanzi.

Source: the Unihan files of Debian's unicode-data package. kGB0 names the
characters of GB 2312 (levels 1 and 2); the first kMandarin reading gives the
syllable, tone marks stripped, u-umlaut written "v" and "ue" after l and n.
The table is plain ASCII, CR LF between lines and none after the last; a
line is "syllable,0x4e2d,..." with the characters in GB 2312 order, and the
lines follow the GB 2312 order of their first character.

Usage: make_pinyin.py [output]   (default: res/txt/pinyin.txt beside this script)
"""
import bz2
import os
import sys
import unicodedata

UNIHAN = "/usr/share/unicode"
# Unihan reads it "le"; the table keeps the reading of its other meaning.
PINNED = {0x4E86: "liao"}


def unihan_field(name, field):
    values = {}
    with bz2.open(os.path.join(UNIHAN, name), "rt", encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("#") or not line.strip():
                continue
            code, key, value = line.rstrip("\n").split("\t", 2)
            if key == field:
                values[int(code[2:], 16)] = value
    return values


def toneless(reading):
    decomposed = unicodedata.normalize("NFD", reading.lower())
    letters = []
    for ch in decomposed:
        if ch == "\u0308":          # the diaeresis of u-umlaut
            letters[-1] = "v"
        elif unicodedata.combining(ch):
            continue
        else:
            letters.append(ch)
    syllable = "".join(letters).replace("ve", "ue")
    if not syllable.isascii() or not syllable.isalpha():
        raise ValueError("unexpected reading %r" % reading)
    return syllable


def build():
    gb = unihan_field("Unihan_OtherMappings.txt.bz2", "kGB0")
    mandarin = unihan_field("Unihan_Readings.txt.bz2", "kMandarin")
    lines = {}
    for code in sorted(gb, key=lambda c: gb[c]):
        syllable = PINNED.get(code) or toneless(mandarin[code].split()[0])
        lines.setdefault(syllable, []).append(code)
    rows = ["%s,%s" % (syllable, ",".join("0x%04x" % c for c in codes))
            for syllable, codes in lines.items()]
    return "\r\n".join(rows).encode("ascii")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "res", "txt", "pinyin.txt")
    with open(out, "wb") as f:
        f.write(build())


if __name__ == "__main__":
    main()
