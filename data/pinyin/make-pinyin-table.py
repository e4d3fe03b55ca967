#!/usr/bin/env python3
"""Generates pinyin-table.inc, the pinyin reading table behind the catalogue's
pinyin-initials keys.

The table has one entry for every GBK double-byte code (lead byte 0x81-0xFE,
trail byte 0x40-0xFE), at (lead - 0x81) * 191 + (trail - 0x40): 0 when the
character has no reading, else the number (from 1) of its syllable in the
syllable list. Syllables are lower case, without tones, "v" standing for "ü".

Readings come from Unicode's Unihan database (field kMandarin, first value: the
customary mainland reading), as shipped by Debian's unicode-data package under
/usr/share/unicode. A compatibility ideograph without a reading of its own takes
the reading of the ideograph it stands for. overrides.txt, beside this script,
fixes the reading of polyphonic characters whose choice matters and supplies
GBK characters Unihan has no reading for; it wins over Unihan.

Every catalogue key is built with this table, so a catalogue is only searchable
with the table its keys were made with: regenerate with care.

Usage: make-pinyin-table.py [--unihan FILE] [--output FILE]
Standard library only.
"""

import argparse
import bz2
import gzip
import io
import re
import sys
import unicodedata
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
UNICODE_DIR = Path("/usr/share/unicode")
READINGS_NAMES = ("Unihan_Readings.txt", "Unihan_Readings.txt.bz2",
                  "Unihan_Readings.txt.gz", "Unihan.zip")

LEAD_FIRST, LEAD_LAST = 0x81, 0xFE
TRAIL_FIRST, TRAIL_LAST = 0x40, 0xFE
LEAD_COUNT = LEAD_LAST - LEAD_FIRST + 1
TRAIL_COUNT = TRAIL_LAST - TRAIL_FIRST + 1
SYLLABLE_PATTERN = re.compile(r"^[a-z]+$")


def find_unihan(explicit):
    if explicit:
        return Path(explicit)
    for name in READINGS_NAMES:
        found = sorted(UNICODE_DIR.rglob(name))
        if found:
            return found[0]
    sys.exit(f"no Unihan readings file ({', '.join(READINGS_NAMES)}) under {UNICODE_DIR}; "
             "install Debian's unicode-data package or pass --unihan")


def open_readings(path):
    """Returns a text stream over the Unihan_Readings.txt content of path."""
    if path.suffix == ".zip":
        archive = zipfile.ZipFile(path)
        return io.TextIOWrapper(archive.open("Unihan_Readings.txt"), encoding="utf-8")
    if path.suffix == ".bz2":
        return bz2.open(path, "rt", encoding="utf-8")
    if path.suffix == ".gz":
        return gzip.open(path, "rt", encoding="utf-8")
    return open(path, encoding="utf-8")


def read_kmandarin(path):
    """Returns ({code point: first kMandarin reading}, Unicode version or "?")."""
    readings = {}
    version = "?"
    with open_readings(path) as lines:
        for line in lines:
            if line.startswith("# Unicode version:"):
                version = line.split(":", 1)[1].strip()
            if not line.startswith("U+"):
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            if field == "kMandarin":
                readings[int(code[2:], 16)] = value.split()[0]
    return readings, version


def plain_syllable(reading):
    """lǜ -> lv, zhōng -> zhong, ê̄ -> e."""
    decomposed = unicodedata.normalize("NFD", reading.lower()).replace("u\u0308", "v")
    syllable = "".join(c for c in decomposed if not unicodedata.combining(c))
    if not SYLLABLE_PATTERN.match(syllable):
        sys.exit(f"unexpected kMandarin reading {reading!r}")
    return syllable


def gbk_code(character):
    """Returns (lead, trail) of a character GBK holds in two bytes, else None."""
    try:
        encoded = character.encode("gbk")
    except UnicodeEncodeError:
        return None
    return tuple(encoded) if len(encoded) == 2 else None


def read_overrides(path):
    overrides = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 2 or len(fields[0]) != 1 or not SYLLABLE_PATTERN.match(fields[1]):
            sys.exit(f"{path}:{number}: expected 'character<TAB>syllable'")
        if gbk_code(fields[0]) is None:
            sys.exit(f"{path}:{number}: {fields[0]} is not a GBK double-byte character")
        overrides[fields[0]] = fields[1]
    return overrides


def gbk_character(lead, trail):
    try:
        return bytes((lead, trail)).decode("gbk")
    except UnicodeDecodeError:
        return None


def reading_of(character, kmandarin, overrides):
    if character in overrides:
        return overrides[character]
    for form in (character, unicodedata.normalize("NFC", character)):
        reading = kmandarin.get(ord(form))
        if reading:
            return plain_syllable(reading)
    return None


def build_readings(kmandarin, overrides):
    """Returns {(lead, trail): syllable} for every GBK code with a reading."""
    readings = {}
    for lead in range(LEAD_FIRST, LEAD_LAST + 1):
        for trail in range(TRAIL_FIRST, TRAIL_LAST + 1):
            character = gbk_character(lead, trail)
            if character is None or len(character) != 1:
                continue
            syllable = reading_of(character, kmandarin, overrides)
            if syllable:
                readings[(lead, trail)] = syllable
    return readings


def wrapped(items, width=96, indent="    "):
    lines, line = [], indent
    for item in items:
        if len(line) + len(item) + 1 > width:
            lines.append(line.rstrip())
            line = indent
        line += item + ","
        line += " " if item.startswith('"') else ""
    lines.append(line.rstrip())
    return "\n".join(lines)


def render(readings, syllables, source, version):
    number = {syllable: index + 1 for index, syllable in enumerate(syllables)}
    out = [
        "// Generated by data/pinyin/make-pinyin-table.py from Unihan kMandarin",
        f"// (Unicode {version}, {source.name}) and data/pinyin/overrides.txt. Do not edit.",
        "//",
        "// kPinyinSyllables: lower case, without tones, \"v\" standing for \"ü\".",
        "// kPinyinReadings: one entry per GBK double-byte code, at",
        "// (lead - 0x81) * kPinyinTrailCount + (trail - 0x40); 0 = no reading,",
        "// n = kPinyinSyllables[n - 1].",
        "// clang-format off",
        "",
        f"constexpr int kPinyinLeadCount = {LEAD_COUNT};",
        f"constexpr int kPinyinTrailCount = {TRAIL_COUNT};",
        f"constexpr int kPinyinSyllableCount = {len(syllables)};",
        f"constexpr int kPinyinReadingCount = {len(readings)};",
        "",
        "constexpr const char* kPinyinSyllables[kPinyinSyllableCount] = {",
        wrapped(f'"{s}"' for s in syllables),
        "};",
        "",
        "constexpr std::uint16_t kPinyinReadings[kPinyinLeadCount * kPinyinTrailCount] = {",
    ]
    for lead in range(LEAD_FIRST, LEAD_LAST + 1):
        out.append(f"    // lead 0x{lead:02X}")
        out.append(wrapped(str(number.get(readings.get((lead, trail)), 0))
                           for trail in range(TRAIL_FIRST, TRAIL_LAST + 1)))
    out += ["};", "", "// clang-format on", ""]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--unihan", help="Unihan_Readings.txt[.bz2|.gz] or Unihan.zip")
    parser.add_argument("--output", default=str(HERE / "pinyin-table.inc"))
    args = parser.parse_args()

    source = find_unihan(args.unihan)
    kmandarin, version = read_kmandarin(source)
    overrides = read_overrides(HERE / "overrides.txt")
    readings = build_readings(kmandarin, overrides)
    syllables = sorted(set(readings.values()))
    if len(syllables) > 0xFFFF:
        sys.exit("too many syllables for 16-bit entries")

    Path(args.output).write_text(render(readings, syllables, source, version), encoding="utf-8")

    print(f"source: {source} (Unicode {version})")
    print(f"overrides: {len(overrides)}")
    print(f"non-zero entries: {len(readings)} of {LEAD_COUNT * TRAIL_COUNT}")
    print(f"syllables: {len(syllables)}")
    print(f"written: {args.output}")


if __name__ == "__main__":
    main()
