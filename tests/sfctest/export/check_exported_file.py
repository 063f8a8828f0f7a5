"""Checks the file the export command wrote: xmllint accepts it, and lxml reads
the three measured objects back with their names, measures and units."""
import subprocess
import sys

from lxml import etree

EXPECTED = [
    ("Pokój dzienny", "podłoga", "5.00 * 4.00", "20.00", "m2"),
    ("Listwa", "", "5.00 + 4.00", "9.00", "m"),
    ("Gniazdko", "", "1+1", "2", "szt."),
]


def main():
    path = sys.argv[1]
    lint = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
    if lint.returncode != 0:
        raise SystemExit("xmllint: " + lint.stderr)
    tree = etree.parse(path, etree.XMLParser(resolve_entities=False))
    if tree.docinfo.encoding.lower() != "windows-1250":
        raise SystemExit("encoding " + str(tree.docinfo.encoding))
    root = tree.getroot()
    if root.tag != "Kormavent-QuantaraExport":
        raise SystemExit("root " + root.tag)
    read = []
    for item in root.findall("Objects/Object"):
        read.append(tuple(item.find(tag).get("value")
                          for tag in ("Name", "Description", "Measure", "MeasureValue", "Unit")))
    if read != EXPECTED:
        raise SystemExit("objects read back: %r" % (read,))
    print("1 passed, 0 failed")


main()
