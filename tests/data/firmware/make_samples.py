#!/usr/bin/env python3
"""Writes the sample firmware and saved files the firmware tests read.

The records are computed here independently of the program's own code. Run it from this folder;
the outputs are committed, so the tests need no Python.
"""


def rec(typ, addr, data):
    b = [len(data), addr >> 8, addr & 0xFF, typ] + list(data)
    return ":" + "".join("%02X" % x for x in b) + "%02X" % ((-sum(b)) & 0xFF)


def words(values):
    out = []
    for v in values:
        out += [v & 0xFF, v >> 8]
    return out


# EEPROM: interval 1 on 8:00 off 20:30; interval 2 on 22:00 off 6:00; interval 3 pulse 10 s
# (box ticked); interval 8 box ticked with 255 s; reset 6:15; correction -1.
eeprom = [0] * 48
eeprom[0:4] = [0x01, 0xE0, 0x04, 0xCE]
eeprom[4:8] = [0x05, 0x28, 0x01, 0x68]
eeprom[34] = 10
eeprom[39] = 255
eeprom[40] = 0x84
eeprom[41:43] = [0x01, 0x77]
eeprom[43:45] = [0x80, 0x01]
eeprom[45:48] = [0xFF, 0xFF, 0xFF]
region = []
for b in eeprom:
    region += [b, 0]  # 0x4200 + 2n


def eeprom_records(size=16, start=0x4200):
    return [rec(0, start + i, region[i - (start - 0x4200):][:size]) for i in range(0, 96, size)]


program = words(range(0x2800, 0x2800 + 40))  # 80 bytes of program words at 0x0000
program_lines = [rec(0, i, program[i:i + 16]) for i in range(0, len(program), 16)]
config = [rec(4, 0, [0x00, 0x30]), rec(0, 0x0000, [0x3F, 0xFF])]  # configuration word, 0x300000


def write(name, lines, end="\r\n", encoding=None, final=True):
    text = end.join(lines) + (end if final else "")
    data = text.encode(encoding) if encoding else text.encode("ascii")
    open(name, "wb").write(data)


eof = rec(1, 0, [])
head = "Замените эти строки в файле прошивки Timer_nolt"
write("saved_1251.txt", [head] + eeprom_records() + [eof], "\r\n", "cp1251")
write("saved_utf8.txt", [head] + eeprom_records() + [eof], "\n", "utf-8")

# Our layout among program words, with a configuration word under a non-zero 04 base at the end.
write("ours_crlf.hex", [rec(4, 0, [0, 0])] + program_lines + eeprom_records() + config + [eof])

# 32-byte records straddling 0x4200 and 0x4260 (16 program bytes on each side), LF.
straddle = words(range(0x1100, 0x1108)) + region + words(range(0x2200, 0x2208))
straddle_lines = [rec(0, 0x41F0 + i, straddle[i:i + 32]) for i in range(0, len(straddle), 32)]
write("straddle_lf.hex", program_lines + straddle_lines + config + [eof], "\n")

# Segment addressing: the EEPROM reached through an 02 record with base 0x4200, offsets from 0.
segment = [rec(2, 0, [0x04, 0x20])] + [rec(0, i, region[i:i + 24]) for i in range(0, 96, 24)]
write("segment_crlf.hex",
      program_lines + segment + [rec(2, 0, [0x10, 0x00]), rec(0, 0x0010, [0xAA, 0x55]), eof])

# New settings to patch in: interval 1 on 7:05 off 7:06, interval 5 pulse 3 s without the box,
# boxes 1 and 2 ticked, reset 23:59, correction 999.
new = [0] * 48
new[0:4] = [0x01, 0xA9, 0x01, 0xAA]
new[36] = 3
new[40] = 0x03
new[41:43] = [0x05, 0x9F]
new[43:45] = [0x7C, 0x19]
new[45:48] = [0xFF, 0xFF, 0xFF]
new_region = []
for b in new:
    new_region += [b, 0]
new_records = [rec(0, 0x4200 + i, new_region[i:i + 16]) for i in range(0, 96, 16)]
write("new_saved_utf8.txt", [head] + new_records + [eof], "\n", "utf-8")

# What patching each sample with the new records must give.
write("ours_crlf.patched.hex",
      [rec(4, 0, [0, 0])] + program_lines + new_records + config + [eof])
write("straddle_lf.patched.hex",
      program_lines + [rec(0, 0x41F0, straddle[:16]), rec(0, 0x4260, straddle[-16:])] + config +
      [rec(4, 0, [0, 0])] + new_records + [eof], "\n")
write("segment_crlf.patched.hex",
      program_lines + [segment[0]] + [rec(2, 0, [0x10, 0x00]), rec(0, 0x0010, [0xAA, 0x55])] +
      [rec(2, 0, [0, 0])] + new_records + [eof])
