#!/usr/bin/env python3
"""check_program.py PROGRAM.exe DESCRIPTION VERSION [FOLDER...]: the program as it ships.

Reads the PE file itself (no Windows needed) and fails, naming each fault, unless
  - it imports only DLLs that are part of Windows (it is static: no C++ runtime,
    libgcc or winpthread DLL to put beside it);
  - its resources hold ICON group 1 with 16, 24, 32, 48 and 256 px images, the
    manifest RT_MANIFEST 1 (common controls 6, per-monitor DPI awareness v2 and
    v1, Windows 10, asInvoker) and a VERSIONINFO with the given version and
    description, OriginalFilename PROGRAM.exe and the copyright;
  - none of the FOLDERs (the source and build folders) is named in it.

  check_program.py build/win32/apps/brinapp.exe "Water circuit cooling calculator" 1.0.0
"""
import os
import struct
import sys

WINDOWS_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll",
    "kernel32.dll", "msimg32.dll", "msvcrt.dll", "ole32.dll", "oleacc.dll",
    "oleaut32.dll", "shell32.dll", "shlwapi.dll", "ucrtbase.dll", "user32.dll",
    "uxtheme.dll", "version.dll", "winspool.drv", "ws2_32.dll", "dwmapi.dll",
}
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


class Pe:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an MZ executable")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE header")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x20B:
            raise ValueError("not a 64-bit program")
        self.directories = [struct.unpack_from("<II", data, optional + 112 + 8 * i)
                            for i in range(16)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            _, vsize, vaddr, rsize, raddr = struct.unpack_from("<8sIIII", data, table + 40 * i)
            self.sections.append((vaddr, max(vsize, rsize), raddr))

    def offset(self, rva):
        for vaddr, size, raddr in self.sections:
            if vaddr <= rva < vaddr + size:
                return raddr + rva - vaddr
        raise ValueError(f"address {rva:#x} is in no section")

    def cstring(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imports(self):
        rva, size = self.directories[1]
        names, pos = [], self.offset(rva)
        while size:
            name_rva = struct.unpack_from("<12xI", self.data, pos)[0]
            if name_rva == 0:
                break
            names.append(self.cstring(name_rva).lower())
            pos += 20
        return names

    def resources(self):
        """{(type, name): bytes of the first language's data}."""
        rva, size = self.directories[2]
        if not size:
            return {}
        base = self.offset(rva)

        def entries(table):
            named, ids = struct.unpack_from("<12xHH", self.data, base + table)
            for i in range(named + ids):
                key, target = struct.unpack_from("<II", self.data, base + table + 16 + 8 * i)
                yield key, target

        found = {}
        for kind, names in entries(0):
            for name, languages in entries(names & 0x7FFFFFFF):
                _, leaf = next(entries(languages & 0x7FFFFFFF))
                data_rva, data_size = struct.unpack_from("<II", self.data, base + leaf)
                start = self.offset(data_rva)
                found[(kind, name)] = self.data[start:start + data_size]
        return found


def version_strings(block):
    """The StringFileInfo values of a VS_VERSIONINFO, and its fixed version."""
    values, fixed = {}, None

    def walk(pos, end):
        nonlocal fixed
        while pos + 6 <= end:
            length, value_length, kind = struct.unpack_from("<HHH", block, pos)
            if length == 0:
                return
            key_end = pos + 6
            while block[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = block[pos + 6:key_end].decode("utf-16-le")
            value = (key_end + 2 + 3) & ~3
            if key == "VS_VERSION_INFO":
                fixed = struct.unpack_from("<8xHHHH", block, value)
                walk((value + value_length + 3) & ~3, pos + length)
            elif key in ("StringFileInfo", "VarFileInfo") or (len(key) == 8 and kind == 1 and
                                                              value_length == 0):
                walk(value, pos + length)
            elif kind == 1:
                text = block[value:value + 2 * value_length].decode("utf-16-le")
                values[key] = text.rstrip("\0")
            pos = (pos + length + 3) & ~3

    walk(0, len(block))
    return values, fixed


def check(path, description, version, folders=()):
    faults = []
    with open(path, "rb") as f:
        data = f.read()
    pe = Pe(data)
    name = os.path.basename(path)

    imports = pe.imports()
    if "kernel32.dll" not in imports:
        faults.append(f"no imports read (found {imports})")
    for dll in imports:
        if dll not in WINDOWS_DLLS and not dll.startswith("api-ms-win-"):
            faults.append(f"it needs {dll}, which Windows does not have")

    resources = pe.resources()
    group = resources.get((RT_GROUP_ICON, 1))
    if group is None:
        faults.append("no icon group 1")
    else:
        count = struct.unpack_from("<4xH", group)[0]
        sizes = []
        for i in range(count):
            width, _, _, _, _, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            sizes.append(width or 256)
            image = resources.get((RT_ICON, icon_id))
            if image is None or len(image) != size:
                faults.append(f"icon image {icon_id} is missing or of the wrong size")
        if sorted(sizes) != [16, 24, 32, 48, 256]:
            faults.append(f"the icon's sizes are {sizes}")

    manifest = resources.get((RT_MANIFEST, 1), b"").decode("utf-8", "replace")
    for needed in ('name="Microsoft.Windows.Common-Controls"', 'version="6.0.0.0"',
                   ">true/pm</dpiAware>", ">PerMonitorV2, PerMonitor</dpiAwareness>",
                   "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", 'level="asInvoker"'):
        if needed not in manifest:
            faults.append(f"the manifest (RT_MANIFEST 1) lacks {needed}")

    if (RT_VERSION, 1) not in resources:
        faults.append("no version information")
    else:
        values, fixed = version_strings(resources[(RT_VERSION, 1)])
        parts = [int(p) for p in version.split(".")] + [0] * 4
        expected_fixed = (parts[1], parts[0], parts[3], parts[2])  # MS then LS words
        if fixed != expected_fixed:
            faults.append(f"FILEVERSION is {fixed}, not {version}")
        expected = {
            "CompanyName": "Cooling calculators", "ProductName": "Cooling calculators",
            "FileDescription": description, "OriginalFilename": name,
            "InternalName": name.removesuffix(".exe"),
            "FileVersion": ".".join(map(str, parts[:4])),
        }
        for key, value in expected.items():
            if values.get(key) != value:
                faults.append(f"{key} is {values.get(key)!r}, not {value!r}")
        if not values.get("LegalCopyright", "").startswith("Copyright "):
            faults.append(f"LegalCopyright is {values.get('LegalCopyright')!r}")

    for folder in folders:
        if folder.encode() in data:
            faults.append(f"the path {folder} is in the program")
    return faults


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    try:
        faults = check(argv[1], argv[2], argv[3], argv[4:])
    except (OSError, ValueError, struct.error) as e:
        faults = [f"cannot read it: {e}"]
    for fault in faults:
        print(f"FAIL: {argv[1]}: {fault}")
    if not faults:
        print(f"{os.path.basename(argv[1])}: Windows DLLs only; icon, manifest and version information")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
