# Sourced by the test scripts that run a list of checks: each check runs
# whatever became of the ones before it, so that one failure hides no other
# result, and the script fails at its end when any did.
#   parts_label  what each check's lines begin with ("release", "under wine")
failed_parts=()

# Runs one check, a function and its arguments, in a subshell with -e: its
# first failing command ends the check, not the script.
part() {
  local name=$1 status
  shift
  echo "== $parts_label: $name"
  set +e
  (
    set -e
    "$@"
  )
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    failed_parts+=("$name")
    echo "== $parts_label: $name failed (status $status)" >&2
  fi
}

# Names the checks that failed, and fails when any did.
parts_end() {
  if [ ${#failed_parts[@]} -ne 0 ]; then
    printf '%s, failed: %s\n' "$parts_label" "${failed_parts[@]}" >&2
    exit 1
  fi
}
