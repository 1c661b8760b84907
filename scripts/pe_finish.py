#!/usr/bin/env python3
"""Finishes a stripped Windows program in place, so that the file ends where
its last section's raw data ends and its header carries the right checksum.

objcopy --add-gnu-debuglink gives the program a section named
".gnu_debuglink". A section name longer than eight characters lives in the
COFF string table, which objcopy writes after the last section: a few bytes
(19 for that one name) that belong to no section, that a signature would
have to follow, and that objcopy leaves out of the checksum it writes. This
moves the string table into the unused rest of the last section's raw data
(which is padded to the file alignment anyway), points the header's symbol
table at it, cuts the file at the section's end and sets the checksum. The
section names read the same afterwards: tools find the string table through
the header, wherever it lies.

Exits with a message and leaves the file as it was when it is no PE file,
when something other than the string table follows the last section, or
when the string table does not fit into the last section's rest.

Usage: pe_finish.py PROGRAM.exe
"""
import struct
import sys


def pe_checksum(pe, field):
    """The PE header's checksum of the file's bytes: their 16-bit words
    added with the carry folded back in, the checksum field itself (at
    offset field) left out, plus the file's length."""
    data = bytearray(pe)
    data[field:field + 4] = bytes(4)
    if len(data) % 2:
        data.append(0)
    total = sum(struct.unpack(f"<{len(data) // 2}H", data))
    while total > 0xFFFF:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(pe)


def finish(pe):
    """The program's bytes finished as the module docstring says; exits with
    a message on a file it cannot finish."""
    if pe[:2] != b"MZ":
        sys.exit("no MZ header")
    nt = struct.unpack_from("<I", pe, 0x3C)[0]
    if pe[nt:nt + 4] != b"PE\0\0":
        sys.exit("no PE header")
    count, symbols_at, symbol_count, opt_size = struct.unpack_from("<2xHxxxxIIH", pe, nt + 4)
    opt = nt + 24
    magic = struct.unpack_from("<H", pe, opt)[0]
    checksum_field = opt + 64
    certificates = struct.unpack_from("<II", pe, opt + (144 if magic == 0x20B else 128))
    if certificates != (0, 0):
        sys.exit("the program is signed already")
    table = opt + opt_size
    last_used = last_end = 0
    for i in range(count):
        _name, vsize, _va, raw_size, raw = struct.unpack_from("<8sIIII", pe, table + 40 * i)
        if raw_size and raw + raw_size > last_end:
            last_used, last_end = raw + min(vsize, raw_size), raw + raw_size
    out = bytearray(pe)
    tail = pe[last_end:]
    if tail:
        # What follows the last section must be the string table alone: no
        # symbols, a length field that counts exactly the bytes there.
        if symbol_count != 0 or symbols_at != last_end or len(tail) < 4 or \
                struct.unpack_from("<I", tail)[0] != len(tail):
            sys.exit(f"{len(tail)} bytes after the last section that are no string table")
        # The string table goes after the section's data (its virtual size
        # counts it), four-byte aligned, into what is padding there.
        place = (last_used + 3) & ~3
        if place + len(tail) > last_end:
            sys.exit("the string table does not fit into the last section")
        out[place:place + len(tail)] = tail
        struct.pack_into("<I", out, nt + 12, place)
        del out[last_end:]
    struct.pack_into("<I", out, checksum_field, pe_checksum(out, checksum_field))
    return bytes(out)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        pe = f.read()
    finished = finish(pe)
    with open(sys.argv[1], "wb") as f:
        f.write(finished)


if __name__ == "__main__":
    main()
