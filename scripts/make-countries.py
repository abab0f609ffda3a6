#!/usr/bin/env python3
"""Writes the profile form's country table, app/features/settings/forms/CountryTable.cpp.

The table holds 252 (name, code) pairs: "None" with no code, then "United
States" and "Canada" at the top, then every ISO 3166-1 alpha-2 territory
once, grouped by the first letter of its name in the order below. Names are
the standard's English short names from Debian's iso-codes package, with a
trailing article dropped and accents kept; the names in WRITTEN_NAMES are
the ones the app has always shown and are used as written.

The generated file is committed; builds never run this script. It needs the
iso-codes package (/usr/share/iso-codes/json/iso_3166-1.json).

Usage:
  scripts/make-countries.py           rewrite the table
  scripts/make-countries.py --check   exit 1 when the committed table differs
"""

import argparse
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "app" / "settings" / "forms" / "CountryTable.cpp"
ISO_3166 = pathlib.Path("/usr/share/iso-codes/json/iso_3166-1.json")

ORDER = """
AX AQ AF AG AI AL AM AO DZ AR AS AT AU AW AD AZ
BD BB BA BE BF BG BH BI BJ IO BM BN BO BQ BR BZ BT BV BW BY BS
CA CC CD CF CG TD CI CK CL CM CN CO CR KY CV CW CX CY CZ KH HR KM CU
DM DK DJ DO
EG SV ER EE ET EC GQ
FJ TF FO FR FI PF FK GF
GE GG GH GI GL GM GN GP GD GR DE GT GU GA GY GW
HM HN HK HT HU VA
IL IE IM IN ID IQ IT IS IR
JE JM JO JP
KG KE KP KI KW KR KZ
LA LY LV LU LT LB LS LI LR
MW MY MA FM MZ YT MX MC MD ME MV MG MH MK MT MM MN MO MU MQ MR MS ML
MP NP NR NU NZ NO NA NL NE NF NG NI NC
OM
PY PT PS PR PN PA PE PW PG PL PK PH
QA
RU RW RO RE
KN PM ES MF LK RS LC ZA SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR VC ST GS SX SY SZ WS CH BL SS
TG TJ TK TL TM TN TO TR TT TV TW TZ TC TH
UM US UY UZ AE UG UA GB
VI VG VU VE VN
WF EH
YE
ZM ZW
""".split()

WRITTEN_NAMES = {
    "BO": "Bolivia, Plurinational State of",
    "BQ": "Bonaire, Sint Eustatius and Saba",
    "CC": "Cocos (Keeling) Islands",
    "CD": "Congo, The Democratic Republic of the",
    "CV": "Cape Verde",
    "CZ": "Czech Republic",
    "FK": "Falkland Islands (Malvinas)",
    "VA": "Holy See (Vatican City State)",
    "IR": "Iran, Islamic Republic of",
    "KP": "Korea, Democratic People's Republic of",
    "KR": "Korea, Republic of",
    "FM": "Micronesia, Federated States of",
    "MD": "Moldova, Republic of",
    "MK": "Macedonia, Republic of",
    "NL": "Netherlands",
    "PS": "Palestinian Territory, Occupied",
    "SH": "Saint Helena, Ascension and Tristan da Cunha",
    "MF": "Saint Martin (French part)",
    "SX": "Sint Maarten (Dutch part)",
    "SZ": "Swaziland",
    "TR": "Turkey",
    "TW": "Taiwan, Province of China",
    "TZ": "Tanzania, United Republic of",
    "US": "United States",
    "GB": "United Kingdom",
    "VI": "Virgin Islands, U.S.",
    "VG": "Virgin Islands, British",
    "VE": "Venezuela, Bolivarian Republic of",
}


def short_name(entry):
    name = entry["name"]
    # The standard appends an article in parentheses ("Bahamas (the)").
    return re.sub(r"\s*\((the|The)\)$", "", name)


def table():
    entries = json.loads(ISO_3166.read_text(encoding="utf-8"))["3166-1"]
    names = {e["alpha_2"]: short_name(e) for e in entries}
    names.update(WRITTEN_NAMES)
    if sorted(ORDER) != sorted(names) or len(set(ORDER)) != len(ORDER):
        sys.exit("make-countries: the order does not name every ISO 3166-1 code once")
    rows = [("None", ""), ("United States", "US"), ("Canada", "CA")]
    rows += [(names[code], code) for code in ORDER]
    return rows


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def render(rows):
    lines = [
        "// Written by scripts/make-countries.py from ISO 3166-1 (Debian iso-codes);",
        "// do not edit by hand.",
        '#include "app/features/settings/forms/CountryTable.h"',
        "",
        "const QList<CountryTable::Country> &CountryTable::countries()",
        "{",
        "    static const QList<Country> table = {",
    ]
    for name, code in rows:
        lines.append(f"        {{QStringLiteral({cpp_string(name)}), QStringLiteral({cpp_string(code)})}},")
    lines += ["    };", "    return table;", "}", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    text = render(table())
    if args.check:
        if not OUTPUT.exists() or OUTPUT.read_text(encoding="utf-8") != text:
            print(f"{OUTPUT.relative_to(ROOT)} is out of date; run scripts/make-countries.py")
            return 1
        return 0
    OUTPUT.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
