#!/usr/bin/env python3
"""Puts the installer's Russian texts into an MSI that wixl built.

wixl leaves the database in code page 0, where every non-ASCII string of its tables is lost (the
product name, file and shortcut names come out empty). This sets the database's code page to
Windows-1251 and writes each such text of the .wxs into its table again with msibuild.

msi_texts.py WXS MSI
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

NS = "{http://schemas.microsoft.com/wix/2006/wi}"

# (element, attribute) -> (table, column, key column, the key from the element)
PLACES = {
    ("Product", "Name"): ("Property", "Value", "Property", lambda e: "ProductName"),
    ("Property", "Value"): ("Property", "Value", "Property", lambda e: e.get("Id")),
    ("File", "Name"): ("File", "FileName", "File", lambda e: e.get("Id")),
    ("Shortcut", "Name"): ("Shortcut", "Name", "Shortcut", lambda e: e.get("Id")),
    ("Shortcut", "Description"): ("Shortcut", "Description", "Shortcut", lambda e: e.get("Id")),
    ("MajorUpgrade", "DowngradeErrorMessage"):
        ("LaunchCondition", "Description", "Condition", lambda e: "NOT WIX_DOWNGRADE_DETECTED"),
}
CODEPAGE = 1251


def queries(wxs):
    for element in ET.parse(wxs).iter():
        tag = element.tag.removeprefix(NS)
        for attribute, text in element.attrib.items():
            if text.isascii():
                continue
            place = PLACES.get((tag, attribute))
            if place is None:
                sys.exit(f"{wxs}: {tag}/@{attribute} is not ASCII and has no table here")
            if "'" in text or "$(" in text:
                sys.exit(f"{wxs}: {tag}/@{attribute} holds a quote or a variable")
            text.encode(f"cp{CODEPAGE}")  # fails on a character the code page does not have
            table, column, key_column, key = place
            yield f"UPDATE `{table}` SET `{column}` = '{text}' WHERE `{key_column}` = '{key(element)}'"


def main():
    wxs, msi = sys.argv[1:]
    todo = list(queries(wxs))
    idt = f"{msi}.codepage.idt"
    with open(idt, "w", newline="") as f:
        f.write(f"\r\n\r\n{CODEPAGE}\t_ForceCodepage\r\n")
    subprocess.run(["msibuild", msi, "-i", idt], check=True)
    os.remove(idt)
    for query in todo:
        subprocess.run(["msibuild", msi, "-q", query], check=True)
    # Each text must have landed: an UPDATE that matches no row says nothing.
    for query in todo:
        table = query.split("`")[1]
        shown = subprocess.run(["msiinfo", "export", msi, table], check=True,
                               capture_output=True).stdout.decode("utf-8")
        text = query.split("'")[1]
        if text not in shown:
            sys.exit(f"{msi}: '{text}' did not land in {table}")


if __name__ == "__main__":
    main()
