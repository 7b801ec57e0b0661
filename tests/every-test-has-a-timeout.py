#!/usr/bin/python3
# Every test CTest runs has a timeout, the cases that gtest_discover_tests finds at build time
# included, which configuring cannot see. Arguments: ctest, the build folder.
import json
import subprocess
import sys

ctest, build = sys.argv[1], sys.argv[2]
listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, capture_output=True, text=True, check=True)
tests = json.loads(listing.stdout)["tests"]
missing = [t["name"] for t in tests if not any(p["name"] == "TIMEOUT" for p in t.get("properties", []))]
if missing:
    print("Tests without a timeout:\n  " + "\n  ".join(missing))
    sys.exit(1)
print(f"{len(tests)} tests, each with a timeout")
