#!/usr/bin/env bash
# Two recipes for boards that give the spotlight no directory of its own.
#
# ENiGMA: the spotlight event of examples/boards/enigma-spotlight.hjson,
# its program and arguments run as the event scheduler runs them, from a
# working directory that is not the spotlight's (/), on ENiGMA's own
# DESCRIPT.ION export: a complete bulletin and the log in the spotlight
# directory, which docs/boards.md gives as the snippet does.
#
# DOSBox: dosbox-spotlight.sh, given the board's DOS paths in upper case and
# the host directory DOSBox mounts, whose names are in lower and mixed
# case: the listing and the bulletin are written where the DOS paths lead,
# and a DOS path that leads nowhere ends the night with status 2.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/boards_lib.sh"
programs_on_path

# --- ENiGMA ---------------------------------------------------------------
snippet="$RECIPES/enigma-spotlight.hjson"
event=$(sed -n '/^    lumbrixSpotlight: {$/,/^    }$/p' "$snippet")
[ -n "$event" ] || fail "no lumbrixSpotlight event in $snippet"
while IFS= read -r line; do
  grep -qxF -- "$line" <(sed 's/^ *//' "$LUMBRIX_SOURCE_DIR/docs/boards.md") ||
    fail "docs/boards.md does not give the event's line [$line]"
done < <(sed 's/^ *//' <<<"$event")
program=$(sed -n 's/^ *action: "@execute:\(.*\)"$/\1/p' <<<"$event")
[ -n "$program" ] || fail "the event runs no program: $event"
mapfile -t args < <(sed -n 's/^ *args: \[ \(.*\) \]$/\1/p' <<<"$event" | grep -o '"[^"]*"' | tr -d '"')
[ "${#args[@]}" -ge 3 ] || fail "the event's arguments: $event"

# /home/enigma is $SCRATCH/enigma: the spotlight directory with the wrapper
# in it, the area's storage directory with the export's DESCRIPT.ION.
home=$SCRATCH/enigma
spotlight_dir "$home${args[0]#/home/enigma}" "${args[2]}"
mkdir -p "$(dirname "$home${args[1]#/home/enigma}")"
cp "$SAMPLES/enigma-descript-ion.txt" "$home${args[1]#/home/enigma}"
cp "$RECIPES/spotlight-night.sh" "$home${program#/home/enigma}"
status=0
(cd / && "$home${program#/home/enigma}" --wait 0 "${args[@]//\/home\/enigma\//$home/}") >"$SCRATCH/enigma.out" 2>&1 ||
  status=$?
spotlight="$home${args[0]#/home/enigma}"
expect_eq "$status" 0 "ENiGMA's event: status ($(cat "$SCRATCH/enigma.out" "$spotlight/logs/spotlight.log" 2>&1))"
expect_board_bulletin "$spotlight/SPOTLITE.TXT" "$SAMPLES/enigma-descript-ion.txt" "ENiGMA's event"
grep -q '^lumbrix: spotlight written: ' "$spotlight/logs/spotlight.log" ||
  fail "ENiGMA's event: the log: $(cat "$spotlight/logs/spotlight.log")"

# --- DOSBox ---------------------------------------------------------------
drive=$SCRATCH/dosbox/c
spotlight_dir "$drive/bbs/Spotlite" AREA.LST
mkdir -p "$drive/bbs/files/games"
cp "$SAMPLES/classic-files-bbs.txt" "$drive/bbs/files/games/files.bbs"
run_dosbox() {
  status=0
  (cd / && "$RECIPES/dosbox-spotlight.sh" --wait 0 "$drive" "$@") >"$SCRATCH/dosbox.out" 2>&1 || status=$?
}
run_dosbox 'C:\BBS\SPOTLITE' 'C:\BBS\FILES\GAMES\FILES.BBS' AREA.LST --from auto
expect_eq "$status" 0 "DOSBox: status ($(cat "$SCRATCH/dosbox.out" "$drive/bbs/Spotlite/logs/spotlight.log" 2>&1))"
[ -f "$drive/bbs/Spotlite/AREA.LST" ] || fail "DOSBox: no listing where C:\\BBS\\SPOTLITE leads: $(find "$drive")"
expect_board_bulletin "$drive/bbs/Spotlite/SPOTLITE.TXT" "$SAMPLES/classic-files-bbs.txt" "DOSBox"
grep -qF "spotlight-night.sh: $drive/bbs/files/games/files.bbs to AREA.LST, then lumbrix --nightly=32, in $drive/bbs/Spotlite" \
  "$drive/bbs/Spotlite/logs/spotlight.log" || fail "DOSBox: the log: $(cat "$drive/bbs/Spotlite/logs/spotlight.log")"

run_dosbox 'C:\BBS\NOWHERE' 'C:\BBS\FILES\GAMES\FILES.BBS' AREA.LST
expect_eq "$status" 2 "DOSBox, a DOS directory that is not there: status"
grep -qF "no spotlight tonight: no directory \"$drive/bbs/NOWHERE\"" "$SCRATCH/dosbox.out" ||
  fail "DOSBox, a DOS directory that is not there: $(cat "$SCRATCH/dosbox.out")"
echo PASS
