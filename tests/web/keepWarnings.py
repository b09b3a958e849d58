#!/usr/bin/env python3
"""Compiler launcher of the browser test's build: runs the compile as given, passes its
output on, and keeps the compiler's messages beside the object (<object>.warnings), so
the test can count the build's warnings also when most units were built in earlier runs."""
import subprocess
import sys

command = sys.argv[1:]
result = subprocess.run(command, stderr=subprocess.PIPE)
sys.stderr.buffer.write(result.stderr)
if result.returncode == 0 and "-o" in command[:-1]:
    with open(command[command.index("-o") + 1] + ".warnings", "wb") as kept:
        kept.write(result.stderr)
sys.exit(result.returncode)
