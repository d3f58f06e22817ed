#!/usr/bin/python3
"""The counts of the tests run under Wine, from the reports wine-test.sh keeps.

test-counts.py RESULTS [NOT-RUN...]
    Sums the last "Totals:" line of every Qt Test report (RESULTS/<program>.txt), names each
    program that failed or ended without its totals, lists every skip with its reason and the
    tests not run on Windows (NOT-RUN). Exits 1 when no report had totals: a run that ran
    nothing has checked nothing.
"""

import pathlib
import re
import sys

TOTALS = re.compile(r"^Totals: (\d+) passed, (\d+) failed, (\d+) skipped", re.MULTILINE)
SKIP = re.compile(r"^SKIP\s*:\s*(.*)$", re.MULTILINE)


def main():
    results = pathlib.Path(sys.argv[1])
    not_run = sys.argv[2:]
    programs = passed = failed = skipped = 0
    skips = []
    for report in sorted(results.glob("*.txt")):
        text = report.read_text(encoding="utf-8", errors="replace").replace("\r", "")
        totals = TOTALS.findall(text)
        if not totals:
            # A program that crashed or was stopped leaves a report without its totals.
            print(f"    {report.stem:<28} ended without its totals")
            continue
        p, f, s = map(int, totals[-1])
        programs += 1
        passed, failed, skipped = passed + p, failed + f, skipped + s
        if f:
            print(f"    {report.stem:<28} {p} passed, {f} failed, {s} skipped")
        skips += SKIP.findall(text)
    print(f"    Qt Test programs run: {programs}; test functions run: {passed + failed + skipped}, "
          f"passed: {passed}, failed: {failed}, skipped: {skipped}")
    for reason in sorted(skips):
        print(f"    skipped: {reason.strip()}")
    print(f"    not run on Windows (Linux tools around the program): {' '.join(not_run)}")
    return 0 if programs else 1


if __name__ == "__main__":
    sys.exit(main())
