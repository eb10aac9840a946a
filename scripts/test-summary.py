"""Sums up the test gate from the JUnit files its ctest runs wrote (one per suite: a build and
its labels, named SUITE.xml): how many tests each suite ran and skipped, and why they skipped.
Fails when a test skipped for want of a tool that is installed here (Xvfb for "no X display",
NAME for "NAME is not installed"), or when a suite ran no test at all for any other reason
than a missing tool. Ends with the line "N passed, N failed, N skipped".

    test-summary.py RESULTS_DIR
"""
import glob
import os
import re
import shutil
import sys
import xml.etree.ElementTree as ElementTree

MISSING_TOOL = [
    (re.compile(r"no X display"), "Xvfb"),
    (re.compile(r"SKIP: (\S+) is not installed"), None),
]


def missing_tool(output):
    """The tool a skipped test says it lacks, or None when it skipped by design."""
    for pattern, tool in MISSING_TOOL:
        found = pattern.search(output)
        if found:
            return tool or found.group(1)
    return None


def reason(output):
    """The line of a skipped test's output that tells why."""
    for line in output.splitlines():
        if line.startswith("SKIP:"):
            return line[len("SKIP:"):].strip()
    lines = output.splitlines()
    for index, line in enumerate(lines):
        if line.endswith(": Skipped") and index + 1 < len(lines):
            return lines[index + 1].strip()
    return "no reason given"


totals = {"passed": 0, "failed": 0, "skipped": 0}
problems = []
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.xml"))):
    suite = os.path.basename(path)[:-len(".xml")]
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    reasons = {}
    only_missing_tools = True
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        status = case.get("status")
        if status == "run":
            counts["passed"] += 1
        elif status == "notrun" and case.find("skipped") is not None:
            counts["skipped"] += 1
            output = case.findtext("system-out") or ""
            why = reason(output)
            reasons[why] = reasons.get(why, 0) + 1
            tool = missing_tool(output)
            if tool is None:
                only_missing_tools = False
            elif shutil.which(tool):
                problems.append(f"{suite}: {case.get('name')} skipped ({why}) although {tool} is installed")
        else:
            counts["failed"] += 1
    ran = counts["passed"] + counts["failed"]
    line = f"{suite}: {ran} ran ({counts['passed']} passed, {counts['failed']} failed), {counts['skipped']} skipped"
    print(line + "".join(f"\n    {n} skipped: {why}" for why, n in sorted(reasons.items())))
    if ran == 0 and not (counts["skipped"] and only_missing_tools):
        problems.append(f"{suite}: no test ran")
    for key in totals:
        totals[key] += counts[key]

for problem in problems:
    print(f"FAIL: {problem}")
print(f"{totals['passed']} passed, {totals['failed']} failed, {totals['skipped']} skipped")
sys.exit(1 if problems else 0)
