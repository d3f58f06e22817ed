#!/usr/bin/python3
"""What Windows reads of the shipped files before any of their code runs, checked here.

pe-check.py FOLDER [--gui NAME.exe]... [--console NAME.exe]...
    Every .exe and .dll under FOLDER imports only DLLs shipped in FOLDER or Windows' own; each named .exe is a window (--gui) or console (--console)
    program and carries an application manifest (the common controls 6, per-monitor DPI
    awareness, the supported Windows versions, no elevation) and a version resource; a
    window program carries an icon. Prints the lowest Windows the imports need.
pe-check.py --icon FILE.exe ICON.ico
    FILE.exe shows every picture of ICON.ico (the installer's icon is ours, not NSIS's).

Reads the files with pefile (Debian's python3-pefile). Exits 1 on any fault, naming it.
"""

import argparse
import pathlib
import struct
import sys
import xml.etree.ElementTree as ET

import pefile

# Windows' own DLLs, which are never shipped, with the first Windows version that has each
# (major, minor, build, name); the DLLs of Windows 7 and older count as Windows 7, the oldest
# Windows anyone still installs. A DLL neither here nor shipped fails the check: a school
# computer would not start the program, though Wine, which has them all, does.
WINDOWS_7 = (6, 1, 7600, "Windows 7")
WINDOWS_8 = (6, 2, 9200, "Windows 8")
WINDOWS_81 = (6, 3, 9600, "Windows 8.1")
WINDOWS_10 = (10, 0, 10240, "Windows 10")
WINDOWS_10_1607 = (10, 0, 14393, "Windows 10 1607")
WINDOWS_10_1703 = (10, 0, 15063, "Windows 10 1703")
VERSIONS = (WINDOWS_7, WINDOWS_8, WINDOWS_81, WINDOWS_10)
SYSTEM_DLLS = {
    **{name: WINDOWS_7 for name in (
        "advapi32.dll", "authz.dll", "bcrypt.dll", "cfgmgr32.dll", "comctl32.dll", "comdlg32.dll",
        "crypt32.dll", "d2d1.dll", "d3d11.dll", "d3d9.dll", "dnsapi.dll", "dwmapi.dll", "dwrite.dll",
        "dxgi.dll", "gdi32.dll", "imm32.dll", "iphlpapi.dll", "kernel32.dll", "mpr.dll", "msvcrt.dll",
        "netapi32.dll", "ntdll.dll", "ole32.dll", "oleacc.dll", "oleaut32.dll", "secur32.dll",
        "setupapi.dll", "shell32.dll", "shlwapi.dll", "uiautomationcore.dll", "user32.dll",
        "userenv.dll", "uxtheme.dll", "version.dll", "winmm.dll", "winspool.drv", "ws2_32.dll",
        "wtsapi32.dll")},
    "shcore.dll": WINDOWS_81,
}
# The API sets (api-ms-win-*.dll) name the version of their contract, not of Windows: the
# ones that appeared after Windows 7 by the prefix of their names.
API_SETS = [
    ("api-ms-win-core-synch-l1-2-", WINDOWS_8),
    ("api-ms-win-core-winrt-", WINDOWS_8),
    ("api-ms-win-core-path-", WINDOWS_8),
    ("api-ms-win-crt-", WINDOWS_10),
    ("api-ms-win-", WINDOWS_7),
]
# Functions of Windows' own DLLs that are newer than the DLL, where a shipped file imports them
# by name (Qt finds most of the newer ones at run time instead, and does without them).
NEWER_FUNCTIONS = {
    **{name: WINDOWS_8 for name in (
        b"GetSystemTimePreciseAsFileTime", b"CreateFile2", b"SetCoalescableTimer", b"GetPointerType",
        b"GetPointerInfo", b"GetPointerFrameTouchInfo", b"GetPointerFrameTouchInfoHistory",
        b"GetPointerPenInfo", b"GetPointerPenInfoHistory", b"SkipPointerFrameMessages")},
    **{name: WINDOWS_10_1607 for name in (
        b"GetDpiForWindow", b"GetSystemMetricsForDpi", b"SystemParametersInfoForDpi",
        b"AdjustWindowRectExForDpi", b"EnableNonClientDpiScaling", b"GetAwarenessFromDpiAwarenessContext",
        b"GetWindowDpiAwarenessContext", b"SetThreadDescription", b"GetThreadDescription")},
    b"SetProcessDpiAwarenessContext": WINDOWS_10_1703,
}

RT_ICON, RT_GROUP_ICON, RT_MANIFEST, RT_VERSION = 3, 14, 24, 16
SUBSYSTEMS = {2: "window (GUI)", 3: "console (CUI)"}
# Windows 10 and 11 share this id in a manifest's supportedOS.
WINDOWS_10_ID = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

faults = []


def fault(text):
    faults.append(text)
    print(f"FAIL: {text}", file=sys.stderr)


def load(path):
    pe = pefile.PE(str(path), fast_load=True)
    pe.parse_data_directories(directories=[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"],
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"],
    ])
    return pe


def resources(pe, type_id):
    """The data of every resource of the given type, in every language."""
    out = []
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []:
        if kind.id != type_id:
            continue
        for name in kind.directory.entries:
            for lang in name.directory.entries:
                entry = lang.data.struct
                out.append(pe.get_data(entry.OffsetToData, entry.Size))
    return out


def needed_windows(pe):
    """The imports of a file and the lowest Windows they need, with the reason."""
    lowest, why, imports = WINDOWS_7, "", []
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        dll = entry.dll.decode("ascii").lower()
        imports.append(dll)
        version, what = SYSTEM_DLLS.get(dll), dll
        if version is None and dll.startswith("api-ms-win-"):
            version = next(v for prefix, v in API_SETS if dll.startswith(prefix))
        for function in entry.imports:
            newer = NEWER_FUNCTIONS.get(function.name or b"")
            if newer and newer[:3] > (version or WINDOWS_7)[:3]:
                version, what = newer, f"{dll} {function.name.decode()}"
        if version and version[:3] > lowest[:3]:
            lowest, why = version, what
    header = pe.OPTIONAL_HEADER
    # The loader refuses a file made for a newer system than itself.
    for field in ("OperatingSystem", "Subsystem"):
        major = getattr(header, f"Major{field}Version")
        minor = getattr(header, f"Minor{field}Version")
        if (major, minor) > lowest[:2]:
            named = next((v for v in VERSIONS if v[:2] >= (major, minor)),
                         (major, minor, 0, f"Windows NT {major}.{minor}"))
            lowest, why = named, f"its header's {field.lower()} version {major}.{minor}"
    return imports, lowest, why


def check_manifest(name, pe):
    manifests = resources(pe, RT_MANIFEST)
    if len(manifests) != 1:
        fault(f"{name}: {len(manifests)} application manifests, one expected")
        return
    text = manifests[0].decode("utf-8")
    root = ET.fromstring(text)
    # What a manifest says is in its elements, whatever the namespaces' prefixes.
    elements = {}
    for element in root.iter():
        elements.setdefault(element.tag.split("}")[-1], []).append(element)
    wanted = {
        "the common controls 6": any(e.get("name") == "Microsoft.Windows.Common-Controls" and
                                     e.get("version", "").startswith("6.")
                                     for e in elements.get("assemblyIdentity", [])),
        "per-monitor DPI awareness": any("PerMonitorV2" in (e.text or "") for e in elements.get("dpiAwareness", [])),
        "Windows 10 and 11 as supported": any(e.get("Id") == WINDOWS_10_ID for e in elements.get("supportedOS", [])),
        "no elevation": any(e.get("level") == "asInvoker" for e in elements.get("requestedExecutionLevel", [])),
    }
    for what, present in wanted.items():
        if not present:
            fault(f"{name}: its manifest lacks {what}")


def check_version(name, pe):
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for block in info:
            for table in getattr(block, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    if not strings:
        fault(f"{name} has no version resource")
        return
    for key in ("ProductName", "ProductVersion", "CompanyName", "FileDescription", "FileVersion",
                "LegalCopyright", "OriginalFilename"):
        if not strings.get(key):
            fault(f"{name}: its version resource has no {key}")
    if strings.get("OriginalFilename", name).lower() != name.lower():
        fault(f"{name}: its version resource names it {strings['OriginalFilename']}")
    print(f"    {name}: {strings.get('FileDescription')}, {strings.get('ProductName')} "
          f"{strings.get('ProductVersion')}, {strings.get('CompanyName')}")


def check_folder(folder, kinds):
    files = sorted(p for p in folder.rglob("*") if p.suffix.lower() in (".exe", ".dll"))
    if not files:
        fault(f"no .exe or .dll in {folder}")
    lowest, why = WINDOWS_7, ""
    # Windows looks for a DLL a plugin needs in the program's folder, not the plugin's.
    beside = {p.name.lower() for p in folder.iterdir()}
    for path in files:
        name = path.relative_to(folder).as_posix()
        pe = load(path)
        imports, needs, reason = needed_windows(pe)
        for dll in imports:
            if dll not in beside and dll not in SYSTEM_DLLS and not dll.startswith("api-ms-win-"):
                fault(f"{name} needs {dll}, which is neither shipped nor Windows' own")
        if needs[:3] > lowest[:3]:
            lowest, why = needs, f"{name}: {reason}"
        kind = kinds.pop(path.name, None) if path.parent == folder else None
        if kind is None:
            continue
        subsystem = pe.OPTIONAL_HEADER.Subsystem
        expected = 2 if kind == "gui" else 3
        if subsystem != expected:
            fault(f"{name} is a {SUBSYSTEMS.get(subsystem, subsystem)} program, "
                  f"a {SUBSYSTEMS[expected]} one expected")
        check_manifest(name, pe)
        check_version(name, pe)
        if kind == "gui" and not resources(pe, RT_GROUP_ICON):
            fault(f"{name} has no icon")
    for name in kinds:
        fault(f"{name} is not in {folder}")
    print(f"    lowest Windows: {lowest[3]}" + (f" ({why})" if why else ""))


def check_icon(exe, ico):
    """Each picture of the .ico is one of the .exe's icon resources, byte for byte."""
    data = ico.read_bytes()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1 or count == 0:
        fault(f"{ico} is not an icon file")
        return
    shown = resources(load(exe), RT_ICON)
    for i in range(count):
        width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        if data[offset:offset + size] not in shown:
            fault(f"{exe.name} lacks the {width or 256}x{height or 256} picture of {ico.name}")
    if not faults:
        print(f"    {exe.name} shows the {count} pictures of {ico.name}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", type=pathlib.Path)
    parser.add_argument("--gui", action="append", default=[])
    parser.add_argument("--console", action="append", default=[])
    parser.add_argument("--icon", nargs=2, type=pathlib.Path, metavar=("EXE", "ICO"))
    args = parser.parse_args()
    if args.icon:
        check_icon(*args.icon)
    if args.folder:
        check_folder(args.folder, {**{n: "gui" for n in args.gui}, **{n: "console" for n in args.console}})
    if not args.icon and not args.folder:
        parser.error("nothing to check")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
