#!/usr/bin/env python3
"""Prints what a Windows program file carries in its resources, one fact a
line, for the release checks to compare:

    version FileVersion=1.0.0.0            the fixed version numbers
    version ProductVersion=1.0.0.0
    string CompanyName=...                  each text of the version resource
    icon 16 24 32 48 256                    the sizes of the program's icon
    icon-sha256 ...                         the SHA-256 of its icon file
    manifest <?xml ...                      the application manifest, whole

Usage: pe_resources.py PROGRAM.exe
"""
import hashlib
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def sections(pe):
    """The resource section's file offset and virtual address."""
    if pe[:2] != b"MZ":
        sys.exit("no MZ header")
    nt = struct.unpack_from("<I", pe, 0x3C)[0]
    if pe[nt:nt + 4] != b"PE\0\0":
        sys.exit("no PE header")
    count, opt_size = struct.unpack_from("<H12xH", pe, nt + 6)
    opt = nt + 24
    magic = struct.unpack_from("<H", pe, opt)[0]
    directories = opt + (112 if magic == 0x20B else 96)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", pe, directories + 2 * 8)
    table = opt + opt_size
    for i in range(count):
        _name, vsize, va, raw_size, raw = struct.unpack_from("<8sIIII", pe, table + 40 * i)
        if va <= rsrc_rva < va + max(vsize, raw_size):
            return raw + (rsrc_rva - va), rsrc_rva, rsrc_size
    sys.exit("no resource section")


def resources(pe):
    """{type: {id: bytes}} of the first language of every resource."""
    base, rva, _size = sections(pe)

    def entries(offset):
        named, ids = struct.unpack_from("<12xHH", pe, base + offset)
        for i in range(named + ids):
            ident, target = struct.unpack_from("<II", pe, base + offset + 16 + 8 * i)
            yield ident, target

    found = {}
    for kind, to_names in entries(0):
        for ident, to_languages in entries(to_names & 0x7FFFFFFF):
            _language, to_data = next(entries(to_languages & 0x7FFFFFFF))
            data_rva, size = struct.unpack_from("<II", pe, base + to_data)
            start = base + data_rva - rva
            found.setdefault(kind, {})[ident] = pe[start:start + size]
    return found


def version_blocks(data, offset, end):
    """The (key, value, children) blocks of a version resource."""
    while offset + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", data, offset)
        if length == 0:
            break
        block_end = offset + length
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_bytes = value_length * 2 if kind == 1 else value_length
        value = data[value_at:value_at + value_bytes]
        children_at = (value_at + value_bytes + 3) & ~3
        yield key, kind, value, list(version_blocks(data, children_at, block_end))
        offset = (block_end + 3) & ~3


def version_lines(data):
    lines = []
    for key, _kind, value, children in version_blocks(data, 0, len(data)):
        if key != "VS_VERSION_INFO":
            continue
        sig, _struct, file_ms, file_ls, prod_ms, prod_ls = struct.unpack_from("<6I", value)
        if sig != 0xFEEF04BD:
            sys.exit("no fixed file information")

        def dotted(ms, ls):
            return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

        lines.append("version FileVersion=" + dotted(file_ms, file_ls))
        lines.append("version ProductVersion=" + dotted(prod_ms, prod_ls))
        for child, _k, _v, tables in children:
            if child != "StringFileInfo":
                continue
            for _table, _k2, _v2, strings in tables:
                for name, _k3, text, _c in strings:
                    lines.append(f"string {name}=" + text.decode("utf-16-le").rstrip("\0"))
    return lines


def icon_lines(found):
    """The sizes of each icon, and the SHA-256 of the icon file it was made
    of: the group's entries with their images put back as an .ico holds
    them, one after the other behind the directory."""
    lines = []
    for _ident, group in sorted(found.get(RT_GROUP_ICON, {}).items()):
        count = struct.unpack_from("<H", group, 4)[0]
        sizes = []
        directory = group[:6]
        images = b""
        for i in range(count):
            entry = group[6 + 14 * i:6 + 14 * (i + 1)]
            width, _h, _c, _r, _p, _b, size, icon_id = struct.unpack("<BBBBHHIH", entry)
            image = found.get(RT_ICON, {}).get(icon_id)
            if image is None:
                sys.exit(f"icon image {icon_id} missing")
            sizes.append(width or 256)
            directory += entry[:12] + struct.pack("<I", 6 + 16 * count + len(images))
            images += image
        lines.append("icon " + " ".join(str(s) for s in sorted(sizes)))
        lines.append("icon-sha256 " + hashlib.sha256(directory + images).hexdigest())
    return lines


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        pe = f.read()
    found = resources(pe)
    lines = []
    for _ident, data in sorted(found.get(RT_VERSION, {}).items()):
        lines += version_lines(data)
    lines += icon_lines(found)
    for _ident, data in sorted(found.get(RT_MANIFEST, {}).items()):
        lines.append("manifest " + data.decode("utf-8"))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
