#!/usr/bin/env python3
"""Writes the saved files expected for two states of the window, from the EEPROM map alone.

Independent of the C++ code: the bytes are laid out, the records formed and the checksums
summed here, and the first line is encoded with Python's own cp1251 codec.
"""

FIRST_LINE = "Замените эти строки в файле прошивки Timer_nolt"


def image(intervals, reset, correction):
    """intervals: eight (on_minutes, off_minutes, ticked, pulse_seconds)."""
    data = []
    for on, off, _, _ in intervals:
        data += [on >> 8, on & 0xFF, off >> 8, off & 0xFF]
    data += [seconds for _, _, _, seconds in intervals]
    data.append(sum(1 << k for k, (_, _, ticked, _) in enumerate(intervals) if ticked))
    data += [reset >> 8, reset & 0xFF]
    word = 32768 - correction
    data += [word >> 8, word & 0xFF]
    data += [0xFF, 0xFF, 0xFF]
    assert len(data) == 48
    return data


def lines(data):
    out = [FIRST_LINE]
    for r in range(6):
        address = 0x4200 + 16 * r
        payload = []
        for byte in data[8 * r:8 * r + 8]:
            payload += [byte, 0]
        record = [16, address >> 8, address & 0xFF, 0] + payload
        checksum = (-sum(record)) & 0xFF
        out.append(":" + "".join(f"{b:02X}" for b in record + [checksum]))
    out.append(":00000001FF")
    return out


def write(name, data):
    with open(name, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines(data)).encode("cp1251"))


def hm(h, m):
    return 60 * h + m


write("zero_settings.txt", image([(0, 0, False, 0)] * 8, 0, 0))
write("rich_settings.txt", image([
    (hm(8, 0), hm(20, 30), False, 0),
    (hm(22, 0), hm(6, 0), False, 0),
    (hm(12, 15), hm(12, 15), True, 10),
    (hm(0, 59), hm(23, 59), False, 200),
    (0, 0, False, 0),
    (hm(7, 5), hm(7, 6), True, 0),
    (hm(23, 59), 0, False, 0),
    (hm(18, 45), hm(19, 0), True, 255),
], hm(6, 15), -1))
