#!/usr/bin/env python3
"""wine-link-dlls.py PREFIX: shrinks a wine prefix just made by wineboot.

wineboot copies wine's own Windows-side DLLs and programs into the prefix's
system32 and winsxs: about 600 of the prefix's 700 MB on Debian's wine 8, the
same bytes as the installed files. Each copy that is byte for byte an installed
file becomes a symbolic link to it; wine loads through a link as through the
file. Then .update-timestamp is set to "disable", so that no later wine ever
updates the prefix in place (an update would write through the links into the
installed files): a prefix made by another wine is made again instead, by its
scripts, which keep the wine version beside it.

Files that differ from the installed ones (the registry, fonts, wine's own
placeholders) stay as they are. Prints how much it linked; exits 0 when there
is nothing to link (no installed files found), non-zero only on a real error.
"""
import filecmp
import os
import sys

# Where Debian (and wine's own packages) put the PE files of 64-bit wine.
INSTALLED = ("/usr/lib/x86_64-linux-gnu/wine/x86_64-windows",
             "/usr/lib/wine/x86_64-windows",
             "/usr/lib64/wine/x86_64-windows",
             "/opt/wine-stable/lib64/wine/x86_64-windows")


def link_copies(prefix, installed):
    linked = saved = 0
    windows = os.path.join(prefix, "drive_c", "windows")
    for part in ("system32", "winsxs"):
        for root, _, files in os.walk(os.path.join(windows, part)):
            for name in files:
                path = os.path.join(root, name)
                source = os.path.join(installed, name.lower())
                if os.path.islink(path) or not os.path.isfile(source):
                    continue
                size = os.path.getsize(path)
                if size != os.path.getsize(source) or not filecmp.cmp(path, source, shallow=False):
                    continue
                temporary = path + ".link"
                os.symlink(source, temporary)
                os.replace(temporary, path)
                linked += 1
                saved += size
    return linked, saved


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    prefix = sys.argv[1]
    if not os.path.isfile(os.path.join(prefix, "system.reg")):
        print(f"wine-link-dlls.py: {prefix} is not a wine prefix", file=sys.stderr)
        return 1
    installed = os.environ.get("WINE_PE_DIR") or next(
        (d for d in INSTALLED if os.path.isfile(os.path.join(d, "kernel32.dll"))), None)
    if installed is None:
        print("wine-link-dlls.py: wine's installed DLLs not found; the prefix keeps its copies")
        return 0
    linked, saved = link_copies(prefix, installed)
    with open(os.path.join(prefix, ".update-timestamp"), "w") as stamp:
        stamp.write("disable\n")
    print(f"wine-link-dlls.py: {linked} files linked to {installed}, {saved >> 20} MB saved")
    return 0


if __name__ == "__main__":
    sys.exit(main())
