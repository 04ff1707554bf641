"""Fails when the web page is larger than its budget: 64 KiB, the whole page (its
module, script and style inside), so that a phone on a slow line has it in one
short wait. What it holds and why is in docs/performance.md ("The page").

    python3 scripts/checks/page_size.py PAGE
"""
import os
import sys

BUDGET = 64 * 1024


def main():
    page = sys.argv[1]
    size = os.path.getsize(page)
    if size > BUDGET:
        print(f"FAILED: the page {page} is {size:,} bytes, over its budget of {BUDGET:,}")
        return 1
    print(f"ok: the page is {size:,} bytes, within its budget of {BUDGET:,} ({BUDGET - size:,} to spare)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
