#!/usr/bin/env bash
# k720ctl.exe under Wine against the Linux simulated instrument on mapped COM ports, checked
# against the Linux k720ctl on the same instrument: the files must be the same, byte for byte.
#   windows_k720ctl_test.sh K720CTL.EXE WINE
# Run by CTest in the Windows build, with the environment scripts/test-windows sets:
#   WINEPREFIX                the prefix whose dosdevices map the COM ports
#   K720_TEST_COM_CTL         a demo instrument of its own (this test deletes a unit in it)
#   K720_TEST_COM_CTL_DEVICE  its pseudo-terminal, for the Linux k720ctl
#   K720_TEST_COM_CTL_LOG     the commands it received (the simulator's --log)
#   K720_TEST_COM_PACED       a demo instrument at the line's pace, K720_TEST_COM_PACED_LOG its log
#   K720_TEST_COM_HIGH        the demo instrument above COM9, K720_TEST_COM_SILENT a silent one
#   K720_TEST_LINUX_K720CTL   the Linux k720ctl
# Exits 77 (skipped) without them.
set -uo pipefail
exe=$1
wine=$2
for variable in WINEPREFIX K720_TEST_COM_CTL K720_TEST_COM_CTL_DEVICE K720_TEST_COM_CTL_LOG \
  K720_TEST_COM_PACED K720_TEST_COM_PACED_LOG K720_TEST_COM_HIGH K720_TEST_COM_SILENT \
  K720_TEST_LINUX_K720CTL; do
  if [ -z "${!variable:-}" ]; then
    echo "SKIPPED: $variable is not set: run scripts/test-windows"
    exit 77
  fi
done
linux=$K720_TEST_LINUX_K720CTL
device=$K720_TEST_COM_CTL_DEVICE
port=COM$K720_TEST_COM_CTL

# C:\k720ctl is the scratch folder of the Windows program, and its working folder.
scratch=$WINEPREFIX/drive_c/k720ctl
rm -rf "$scratch"
mkdir -p "$scratch/linux"
cd "$scratch" || exit 1

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs k720ctl.exe (stdin from /dev/null, never longer than a minute); sets status, out and err,
# with Windows line ends made Unix ones.
win() {
  timeout 60 "$wine" "$exe" "$@" </dev/null >"$scratch/out" 2>"$scratch/err"
  status=$?
  out=$(tr -d '\r' <"$scratch/out")
  err=$(tr -d '\r' <"$scratch/err")
}
linux() {
  timeout 60 "$linux" "$@" </dev/null >/dev/null 2>&1 || fail "Linux k720ctl $*: status $?"
}
# expect WHAT STATUS TEXT: the last win call ended with STATUS and printed TEXT (stdout or stderr).
expect() {
  if [ "$status" -ne "$2" ]; then
    fail "$1: status $status, expected $2; out: $out; err: $err"
  elif [[ "$out$err" != *"$3"* ]]; then
    fail "$1: no '$3' in out: $out; err: $err"
  else
    echo "ok: $1"
  fi
}
same() {
  if cmp -s "$2" "$3"; then
    echo "ok: $1"
  else
    fail "$1: $2 and $3 differ"
  fi
}

win --help
expect "--help" 0 "usage: k720ctl [--port DEVICE]"
win read --unit K --out x.csv
expect "an unknown unit is a usage error" 2 "unknown unit 'K'"
win --port /dev/ttyS0 scan
expect "a --port that names no COM port is a usage error" 2 "names no serial port"
win --port "$port" delete --unit A
expect "delete without --yes and without a console is refused" 2 "give --yes"
win --port COM99 scan
expect "a port that is not there is named" 1 "Cannot open COM99: no such port."

win --port "$port" read --unit all --out 'C:\k720ctl\all.csv'
expect "read --unit all into a path with backslashes" 0 "Data received."
linux --port "$device" read --unit all --out "$scratch/linux/all.csv"
same "read --unit all writes the Linux k720ctl's file" "$scratch/all.csv" "$scratch/linux/all.csv"

# The report of that file: the same JSON figures as the Linux k720ctl's, but for the file's name,
# and the page beside it.
win report 'C:\k720ctl\all.csv' --json --html 'C:\k720ctl\all.html'
expect "report --json --html" 0 '"total": {"readings": '
tail -n +2 "$scratch/out" | tr -d '\r' >"$scratch/report.json"
"$linux" report "$scratch/linux/all.csv" --json | tail -n +2 >"$scratch/linux/report.json"
same "report --json gives the Linux k720ctl's figures" "$scratch/report.json" \
  "$scratch/linux/report.json"
grep -q "<svg" "$scratch/all.html" || fail "report --html: no plots in the page"

# The history in a SQLite file: a reading recorded after its file, the same file again adding
# nothing, the default store in the local application data folder, the report over it equal to
# the Linux k720ctl's, and a server's URL refused by this build.
win --port "$port" read --unit all --out 'C:\k720ctl\again.csv' --store 'C:\k720ctl\h.sqlite'
expect "read --store records the file" 0 " new readings, 0 already in the history"
win history import 'C:\k720ctl\all.csv' --store 'C:\k720ctl\h.sqlite'
expect "history import of the same readings adds nothing" 0 "all.csv: 0 new readings"
win history import 'C:\k720ctl\all.csv'
expect "history import into the default store" 0 " already in the history"
win history list
expect "history list of the default store" 0 "all.csv"
win history report --store 'C:\k720ctl\h.sqlite' --json
expect "history report --json" 0 '"trend"'
tr -d '\r' <"$scratch/out" >"$scratch/history.json"
"$linux" history import "$scratch/linux/all.csv" --store "$scratch/linux/h.sqlite" >/dev/null
"$linux" history report --store "$scratch/linux/h.sqlite" --json \
  >"$scratch/linux/history.json"
same "history report --json gives the Linux k720ctl's figures" "$scratch/history.json" \
  "$scratch/linux/history.json"
# The same cells into packs: the same placement as the Linux k720ctl's, from the file and from the
# history, the labels' CSV byte for byte, and the page with its plots.
win packs 'C:\k720ctl\all.csv' --series 6 --parallel 2 --count 3 --json \
  --csv 'C:\k720ctl\labels.csv' --html 'C:\k720ctl\packs.html'
expect "packs --json --csv --html" 0 '"plainDealSpreadPercent"'
tr -d '\r' <"$scratch/out" >"$scratch/packs.json"
"$linux" packs "$scratch/linux/all.csv" --series 6 --parallel 2 --count 3 --json \
  --csv "$scratch/linux/labels.csv" >"$scratch/linux/packs.json"
same "packs --json places the cells as the Linux k720ctl does" "$scratch/packs.json" \
  "$scratch/linux/packs.json"
same "packs --csv writes the Linux k720ctl's labels" "$scratch/labels.csv" \
  "$scratch/linux/labels.csv"
grep -q '<svg class="group-resistances"' "$scratch/packs.html" || fail "packs --html: no plots"
win packs --store 'C:\k720ctl\h.sqlite' --unit P --series 4 --parallel 3 --json
expect "packs from the history" 0 '"cell": "P-'
tr -d '\r' <"$scratch/out" >"$scratch/packs-history.json"
"$linux" packs --store "$scratch/linux/h.sqlite" --unit P --series 4 --parallel 3 --json \
  >"$scratch/linux/packs-history.json"
same "packs --store places the cells as the Linux k720ctl does" "$scratch/packs-history.json" \
  "$scratch/linux/packs-history.json"

win history list --store postgresql://bench:s3cret@lab/k720
expect "a server's URL is refused by the Windows build" 1 "bench:***@lab"
[[ "$err" == *s3cret* ]] && fail "the password was shown: $err"

mkdir -p units
win --port "${port,,}" read --unit P --out 'units\p.csv'
expect "read into a relative path with backslashes, the port in lower case" 0 "Data received."
linux --port "$device" read --unit P --out "$scratch/linux/p.csv"
same "read --unit P writes the Linux k720ctl's file" "$scratch/units/p.csv" "$scratch/linux/p.csv"

mkdir -p folder.csv
win --port "$port" read --unit A --out 'C:\k720ctl\missing\a.csv'
expect "a missing folder is refused" 2 "names a missing folder: C:\k720ctl\missing"
win --port "$port" read --unit A --out 'C:\k720ctl\folder.csv'
expect "a folder in the file's place is refused" 2 "not a file"
win --port "$port" read --unit d --out 'C:d.csv'
expect "C:d.csv names a file in the current folder of drive C" 0 "into C:.\d.csv"
[ -f "$scratch/d.csv" ] || fail "C:d.csv: no d.csv in the working folder"

win --port "\\\\.\\COM$K720_TEST_COM_HIGH" check
expect "check through the \\\\.\\COMn form" 0 "A C d P"
win -v --port "$port" check
expect "-v traces the exchanges" 0 "->    :MEM:CHECK?"

win table new --out 'C:\k720ctl\new.csv'
expect "table new" 0 ""
linux table new --out "$scratch/linux/new.csv"
same "table new writes the Linux k720ctl's file" "$scratch/new.csv" "$scratch/linux/new.csv"
win table check 'C:\k720ctl\new.csv'
expect "table check" 0 ""
win --port "$port" table put 'C:\k720ctl\new.csv'
expect "table put" 0 "Data transferred."
win --port "$port" table get --out 'C:\k720ctl\got.csv'
expect "table get" 0 "Data received."
linux --port "$device" table get --out "$scratch/linux/got.csv"
same "table get writes the Linux k720ctl's file" "$scratch/got.csv" "$scratch/linux/got.csv"

win --port "$port" clock --set "2030-01-02 03:04"
expect "clock --set" 0 "Clock set."
grep -qx "command :TIME 2030,1,2,3,4" "$K720_TEST_COM_CTL_LOG" ||
  fail "clock: no :TIME 2030,1,2,3,4 sent"

win --port "$port" delete --unit C --yes
expect "delete --unit C --yes" 0 "Deleted."
grep -qx "command :MEM:CLEAR C" "$K720_TEST_COM_CTL_LOG" || fail "delete: no :MEM:CLEAR C sent"
win --port "$port" check
expect "check after the deletion" 0 "A d P"

# On a pseudo-terminal Wine gives the program a console: the question of delete, and the progress
# line. Console output comes with Wine's own control sequences, dropped here with the blanks.
on_console() { sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$scratch/console" | tr -d ' \r'; }
# console INPUT ARGUMENTS...: runs k720ctl.exe on a console; once it asks, types INPUT.
console() {
  local input=$1 typed i
  shift
  rm -f "$scratch/typed"
  mkfifo "$scratch/typed"
  timeout 60 script -qec "$(printf '%q ' "$wine" "$exe" "$@")" /dev/null \
    <"$scratch/typed" >"$scratch/console" 2>&1 &
  local child=$!
  exec {typed}>"$scratch/typed"
  if [ -n "$input" ]; then
    for ((i = 0; i < 300; ++i)); do
      [[ "$(on_console)" == *"Proceed?[y/N]"* ]] && break
      sleep 0.1
    done
    printf '%b' "$input" >&"$typed"
    # Wine's console may put the terminal into raw mode only after the question is out: a CR typed
    # before that arrives as LF, which the console does not take for Enter. CR again ends the line.
    if [[ "$input" == *'\r' ]]; then
      for ((i = 0; i < 100 && $(jobs -pr | grep -cx "$child") > 0; ++i)); do
        ((i % 20 == 19)) && printf '\r' >&"$typed"
        sleep 0.1
      done
    fi
  fi
  wait "$child"
  status=$?
  exec {typed}>&-
  out=$(on_console)
  err=
}
if ! command -v script >/dev/null; then
  echo "SKIPPED: the console checks: no 'script' to give Wine a pseudo-terminal"
else
  console 'n\r' --port "$port" delete --unit d
  expect "delete on a console asks, and n keeps the data" 1 "Thiswilldeleteunit[d].Proceed?[y/N]"
  [[ "$out" == *"Nothingdeleted."* ]] || fail "delete answered n: $out"
  console '\x03' --port "$port" delete --unit d
  expect "Ctrl-C at the question of delete" 130 "Proceed?[y/N]"
  grep -qx "command :MEM:CLEAR D" "$K720_TEST_COM_CTL_LOG" && fail "delete sent :MEM:CLEAR D"
  console 'y\r' --port "$port" delete --unit d
  expect "delete on a console answered y" 0 "Deleted."
  console '' --port "$port" read --unit P --out 'C:\k720ctl\console.csv'
  expect "read on a console shows its progress" 0 "/400"
fi

win --port "COM$K720_TEST_COM_SILENT" scan
expect "a silent port is not the instrument" 1 "Check USB cable connection"

# Waits until the file holds a line beginning with the text (at most 10 s).
wait_for_line() {
  local i
  for ((i = 0; i < 200; ++i)); do
    grep -q "^$2" "$1" && return
    sleep 0.05
  done
}

# Wine hands SIGINT to the console control handler as Ctrl-C. The trace (stderr, unbuffered)
# shows when the first probe waits for its reply.
timeout 60 "$wine" "$exe" -v --port "COM$K720_TEST_COM_SILENT" scan </dev/null >/dev/null \
  2>"$scratch/err" &
child=$!
wait_for_line "$scratch/err" "\[.*\] ->    QPID"
kill -INT "$child"
start=$(date +%s%N)
wait "$child"
status=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
# The probe in progress ends within its 2-second reply budget; Wine's exit comes on top.
if [ "$status" -ne 130 ] || [ "$elapsed_ms" -gt 3000 ]; then
  fail "Ctrl-C during a scan: status $status after $elapsed_ms ms, expected 130 within 3 s"
else
  echo "ok: Ctrl-C during a scan ends it with status 130 ($elapsed_ms ms)"
fi

# Ctrl-C during a reading cancels it like the Cancel button: the instrument is told the reading
# ended, and the file keeps what was written.
timeout 60 "$wine" "$exe" --port "COM$K720_TEST_COM_PACED" read --unit P \
  --out 'C:\k720ctl\cut.csv' </dev/null >"$scratch/out" 2>&1 &
child=$!
wait_for_line "$scratch/out" Reading
sleep 0.5
kill -INT "$child"
wait "$child"
status=$?
out=$(tr -d '\r' <"$scratch/out")
err=
expect "Ctrl-C during a reading" 130 "Data receipt cancelled."
last=$(grep '^command ' "$K720_TEST_COM_PACED_LOG" | tail -n 1)
[ "$last" = "command :MEM:DATA:END" ] || fail "Ctrl-C during a reading: the last command was $last"
grep -q "UNIT P" "$scratch/cut.csv" || fail "Ctrl-C during a reading: no UNIT P in the file"

win scan
expect "without --port the system's listing is used" 1 "No candidate port"
echo "SKIPPED: finding the instrument without --port: Wine's device set-up lists no USB bridge"

[ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
