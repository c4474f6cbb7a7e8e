"""Names every test that CTest skipped, and why, from its JUnit report
(ctest --output-junit): a skip is not a pass, so it is said in the run's last
lines. The reason is the line after GoogleTest's "Skipped" for a GoogleTest
case, else the test's last line of output (a script's reason before it exits
with the skip code). Prints nothing when no test was skipped.
Usage: skipped-tests.py REPORT"""
import sys
import xml.etree.ElementTree as ElementTree


def reason(output):
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    for index, line in enumerate(lines[:-1]):
        if line.endswith(": Skipped"):
            return lines[index + 1]
    return lines[-1] if lines else "(no output)"


skipped = []
for case in ElementTree.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") == "notrun" or case.find("skipped") is not None:
        skipped.append((case.get("name"), reason(case.findtext("system-out") or "")))
if skipped:
    print(f"\n{len(skipped)} tests were skipped, not passed:")
    for name, why in skipped:
        print(f"  {name}: {why}")
