#!/usr/bin/env python3
"""Lets an MSI that wixl built replace an installed copy of its own version.

Each build gets a new ProductCode, and wixl's MajorUpgrade finds only older versions: a rebuilt
installer of the same version would install beside the first, two entries of one version under
installed programs. wixl has no AllowSameVersionUpgrades, and takes no IncludeMaximum either:
this sets that bit on the upgrade row, so that the row takes in its own version too. Newer ones
stay refused by the downgrade row.

msi_same_version.py MSI
"""
import subprocess
import sys

INCLUDE_MAXIMUM = 0x200  # msidbUpgradeAttributesVersionMaxInclusive
PROPERTY = "WIX_UPGRADE_DETECTED"


COLUMNS = ("UpgradeCode", "VersionMin", "VersionMax", "Language", "Attributes", "Remove",
           "ActionProperty")


def upgrade_rows(msi):
    shown = subprocess.run(["msiinfo", "export", msi, "Upgrade"], check=True,
                           capture_output=True).stdout.decode("utf-8")
    # The first three lines are the columns, their types and the table's key.
    rows = [dict(zip(COLUMNS, line.split("\t"))) for line in shown.splitlines()[3:] if line]
    return [r for r in rows if r["ActionProperty"] == PROPERTY]


def main():
    (msi,) = sys.argv[1:]
    rows = upgrade_rows(msi)
    if len(rows) != 1:
        sys.exit(f"{msi}: {len(rows)} upgrade rows for {PROPERTY}, not one")
    row = rows[0]
    row["Attributes"] = str(int(row["Attributes"]) | INCLUDE_MAXIMUM)
    # The attributes are part of the table's key, which libmsi does not update: the row is
    # written again.
    given = {c: v for c, v in row.items() if v}
    values = ", ".join(v if c == "Attributes" else f"'{v}'" for c, v in given.items())
    subprocess.run(["msibuild", msi, "-q",
                    f"DELETE FROM `Upgrade` WHERE `ActionProperty` = '{PROPERTY}'"], check=True)
    subprocess.run(["msibuild", msi, "-q",
                    f"INSERT INTO `Upgrade` ({', '.join(f'`{c}`' for c in given)}) "
                    f"VALUES ({values})"], check=True)
    if upgrade_rows(msi) != [row]:
        sys.exit(f"{msi}: the upgrade row did not take its own version")


if __name__ == "__main__":
    main()
