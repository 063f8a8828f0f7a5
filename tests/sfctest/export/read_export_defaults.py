"""Reads the export defaults that the export dialog saved with Python's own INI
reader: the section holds the eleven keys, in order, with the values saved."""
import configparser
import sys

EXPECTED = [
    ("ExportType", "10048"),
    ("GroupingType", "10042"),
    ("Precision", "4"),
    ("ExportExtraParameters", "1"),
    ("ExportExtraObjects", "1"),
    ("ExportComments", "0"),
    ("NameColumn", "0"),
    ("DescriptionColumn", "1"),
    ("MeasureColumn", "0"),
    ("MeasureValueColumn", "0"),
    ("UnitColumn", "0"),
]


def main():
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # keys as written, not folded to lower case
    with open(sys.argv[1], encoding="cp1250") as f:
        parser.read_file(f)
    if "EXPORT_CONFIGURATION" not in parser:
        raise SystemExit("no section EXPORT_CONFIGURATION in %s" % parser.sections())
    read = list(parser["EXPORT_CONFIGURATION"].items())
    if read != EXPECTED:
        raise SystemExit("read back: %r" % (read,))
    if "CONFIGURATION" not in parser:
        raise SystemExit("the settings' own section is gone")
    print("1 passed, 0 failed")


main()
