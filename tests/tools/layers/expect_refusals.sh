#!/usr/bin/env bash
# Runs the layer check over a source tree that breaks its rules: the check must fail (a
# non-zero exit) and refuse exactly the lines of the expected list, each once (paths below the
# tree's root, sorted).
#
# Usage: expect_refusals.sh CHECK-LAYERS ROOT EXPECTED
set -uo pipefail
check=$1 root=$2 expected=$3
output=$(bash "$check" "$root" 2>&1)
status=$?
if [ "$status" -eq 0 ]; then
    echo "the layer check passed a tree that breaks its rules:"
    echo "$output"
    exit 1
fi
refused=$(printf '%s\n' "$output" | sed "s#^$root/##" | sort)
if ! diff <(sort "$expected") <(printf '%s\n' "$refused"); then
    echo "the layer check refused other lines than expected (< expected, > refused)"
    exit 1
fi
echo "refused as expected, exit status $status"
