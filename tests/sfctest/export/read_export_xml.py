"""Prints every element of an exported XML file as "path=value" (UTF-8), one a line.

Parsed by lxml; a document that is not well-formed makes the script fail."""
import sys

from lxml import etree


def walk(element, path, out):
    here = path + "/" + element.tag
    value = element.get("value")
    out.append(here if value is None else here + "=" + value)
    for child in element:
        walk(child, here, out)


def main():
    tree = etree.parse(sys.argv[1], etree.XMLParser(resolve_entities=False))
    if tree.docinfo.encoding.lower() != "windows-1250":
        raise SystemExit("encoding " + tree.docinfo.encoding)
    out = []
    walk(tree.getroot(), "", out)
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


main()
