#!/usr/bin/env bash
# Runs the built program on a real window system, as a person does: an Xvfb server of its
# own with openbox as the window manager, keys and clicks given by xdotool, which reach the
# program as a keyboard and a mouse do (through the window system to the window that has the
# focus or lies under the pointer, not straight to a widget), keys typed with no delay
# between them. What the program saved is read back from its database with isql.
#   1. F8 opens "Saisie des Index" and Esc closes it; Fichier › Wilayas opens "Listing des
#      Wilayas" and a click on its "Fermer" closes it.
#   2. Station › Dépenses, "Modifier", "Nouveau": a family chosen, a date, a label and an
#      amount typed, then a double click on "Valider" stores exactly one expense, the one
#      typed.
#   3. F8, a click on "Modifier", a new reading typed into the first shift's box and the
#      shift's attendants chosen, a click on "Valider": the shift's row holds exactly the
#      reading typed.
# The program runs in a folder of its own: started once to make its database, ended, then
# started again once a fuel, a tank, a meter with yesterday's reading, two attendants, their
# group and an expense family are laid in. Everything started is ended and the folder
# removed, however the test ends; every wait has a limit. Where Xvfb, openbox, xdotool, the
# X utilities or isql are missing, the test is skipped (exit 77) and says why.
#
#   bash tests/scripts/RealWindowsTest.sh build/bin/Tarvik
set -uo pipefail
exe=${1:?the program, build/bin/Tarvik}
skip() { echo "SKIPPED RealWindows: $*"; exit 77; }
for t in Xvfb openbox xdotool xwininfo wmctrl isql-fb; do
  command -v "$t" >/dev/null || skip "$t is missing (bash scripts/setup.sh installs it)"
done
[ -x "$exe" ] || { echo "RealWindows: no program at $exe"; exit 1; }

LIMIT=60   # seconds any one condition is waited for
work=$(mktemp -d "${TMPDIR:-/tmp}/real-windows-XXXXXX")
station=$work/station
mkdir -p "$station" "$work/home" "$work/tmp"
cp "$exe" "$station/Tarvik"
# Nothing of the session this runs in: its own home for the window manager and the program,
# its own temporary folder for the embedded engine's firebird.conf (ServerMode = SuperClassic,
# which lets isql share the database file with the running program), where the engine also
# takes its module and writes its log (FIREBIRD_BOOT_BUILD), and its own lock files, which
# the program and isql share.
mkdir -p "$work/lock"
export HOME=$work/home TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/tmp FIREBIRD_BOOT_BUILD=1 FIREBIRD_LOCK=$work/lock
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME WAYLAND_DISPLAY FIREBIRD
chmod 700 "$work/tmp"
xvfb='' wm='' app=''

# Ends a process this script started, politely first.
end() {
  local pid=$1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null
  local stop=$((SECONDS + 20))
  while kill -0 "$pid" 2>/dev/null && ((SECONDS < stop)); do sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
cleanup() {
  end "$app"
  end "$wm"
  end "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# A failure that stops the test, with the end of the program's output.
stop() {
  echo "FAILED: $*"
  if [ -s "$work/program.log" ]; then
    echo "--- the end of the program's output:"
    tail -n 30 "$work/program.log"
  fi
  exit 1
}
# Runs a command until it succeeds, within the limit.
waitfor() {
  local stop=$((SECONDS + LIMIT))
  until "$@"; do
    ((SECONDS < stop)) || return 1
    sleep 0.1
  done
}

# --- the window system ------------------------------------------------------------------
# The server picks a free display itself and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
display_ready() {
  kill -0 "$xvfb" 2>/dev/null || stop "Xvfb ended: $(tail -n 3 "$work/xvfb.log")"
  [ -s "$work/display" ]
}
waitfor display_ready || stop "Xvfb gave no display within ${LIMIT}s"
export DISPLAY=:$(head -n 1 "$work/display")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
waitfor wmctrl -m >/dev/null 2>&1 || stop "openbox did not take the display within ${LIMIT}s"

x() { xdotool "$@"; }
# The shown window whose title matches (an extended regular expression).
shown() { x search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
appears() { [ -n "$(shown "$1")" ]; }
goes() { [ -z "$(shown "$1")" ]; }
# A menu of the program is open: a window of its own that the window manager does not frame.
menu_open() {
  local w
  for w in $(x search --onlyvisible --class Tarvik 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q "Override Redirect State: yes" && return 0
  done
  return 1
}
# A window's client area on the screen: X Y W H.
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
                                       /^  Width/{w=$2} /^  Height/{h=$2} END{print x, y, w, h}'
}
# The window has the focus and stands where it stood at the last look: a window that places
# itself once shown (centred on the screen, say) has done so.
last_place=''
settled() {
  local w=$1 place
  [ "$(x getactivewindow 2>/dev/null)" = "$w" ] || { x windowactivate "$w" 2>/dev/null; return 1; }
  place=$(geometry "$w")
  [ "$place" = "$last_place" ] && return 0
  last_place=$place
  return 1
}
# Waits for a window, gives it the focus as a click on its title bar does, and waits for it
# to settle.
front() {
  local title=$1 w
  waitfor appears "$title" || return 1
  w=$(shown "$title")
  last_place=''
  waitfor settled "$w"
}
# Left clicks (two: a double click) at a point of a window's client area, counted from its
# right edge when dx is negative.
click_at() {
  local title=$1 dx=$2 dy=$3 clicks=${4:-1} X Y W H
  read -r X Y W H < <(geometry "$(shown "$title")")
  [ -n "$W" ] || return 1
  ((dx < 0)) && dx=$((W + dx))
  x mousemove $((X + dx)) $((Y + dy))
  x click --repeat "$clicks" --delay 0 1
}
keys() { x key --delay 0 "$@"; }
typed() { x type --delay 0 "$1"; }

# --- the program and its database ---------------------------------------------------------
start() {
  (cd "$station" && QT_QPA_PLATFORM=xcb exec ./Tarvik >>"$work/program.log" 2>&1) &
  app=$!
  front "Gestion de la Station" || stop "the program's main window did not show within ${LIMIT}s"
}
# A SIGTERM closes the program at once, as a log-off does.
quit() {
  kill -TERM "$app" 2>/dev/null
  local stop=$((SECONDS + LIMIT))
  while kill -0 "$app" 2>/dev/null; do
    ((SECONDS < stop)) || stop "the program did not end within ${LIMIT}s of a SIGTERM"
    sleep 0.1
  done
  wait "$app"
  local rc=$?
  app=''
  [ "$rc" = 0 ] || stop "the program ended with $rc on a SIGTERM"
}
# Runs statements on the program's database (on the engine folder the program set up), the
# values of each row on one line, separated by single spaces.
sql() {
  FIREBIRD=$TMPDIR/tarvik-firebird-$(id -u) \
    isql-fb -q -bail -user SYSDBA -password fuelgauge -i /dev/stdin "$station/Data/Tarvik_DB.DAT" 2>&1 <<<"SET HEADING OFF;
$1" | awk 'NF { $1 = $1; print }'
}

today=$(date +%F)
yesterday=$(date -d "$today -1 day" +%F)

start
quit
# The station's ground: one fuel at 20.00 + 10 % = 22.00 a litre, its tank, meter 11
# "POMPE 1" read up to 2 017 619 000 yesterday, attendants ALI and BOB in group 1, the
# expense family 1 "ENTRETIEN".
out=$(sql "
INSERT INTO T_CARB (ID_CARB, NO_ORD, LIBELLE, QT_ST, TVA, P_VENTE) VALUES (1, 10, 'GASOIL', 50000, 10, 20);
INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST, NO_ORD) VALUES (1, 1, 'CUVE GASOIL', 30000, 10000, 10);
INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (11, 1, 10, 'POMPE 1');
INSERT INTO T_POMPISTE (ID_POMPISTE, NOM, INFOS) VALUES (1, 'ALI', '');
INSERT INTO T_POMPISTE (ID_POMPISTE, NOM, INFOS) VALUES (2, 'BOB', '');
INSERT INTO T_GRP_POMPISTE (ID_GRP, NO_GRP, ID_POMPISTE_1, ID_POMPISTE_2) VALUES (1, 10, 1, 2);
INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, DATE_IDX, NO_TEAM, OLD_INDEX, NEW_INDEX, QTE, ID_GRP_POMPISTE, P_UNIT)
  VALUES (900001, 1, 11, '$yesterday', 1, 2017618000, 2017619000, 1000, 1, 22);
INSERT INTO FFAM_DEP (ID_FAM, LIBELLE) VALUES (1, 'ENTRETIEN');
COMMIT;")
[ -z "$out" ] || stop "the station's ground was refused: $out"
start

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
# What a failed step left open is closed, a window as its close box does, a menu by Esc, so
# that the next step starts from the main window.
tidy() {
  local title
  for title in "$@"; do
    appears "$title" && wmctrl -i -c "$(shown "$title")" 2>/dev/null
  done
  waitfor menus_closed || stop "a menu of the program stays open"
}
menus_closed() { menu_open || return 0; keys Escape; false; }
# The main window in front, the pointer on its status bar, away from where the menus open: a
# pointer left over the menu bar by a click takes the menus over from the keys.
main() {
  front "Gestion de la Station" || stop "the main window cannot be brought to the front"
  local X Y W H
  read -r X Y W H < <(geometry "$(shown "Gestion de la Station")")
  x mousemove $((X + W - 40)) $((Y + H - 8))
}

# 1. The index window by its key, the wilayas by the menu.
main
keys F8
if front "Saisie des Index"; then
  keys Escape
  waitfor goes "Saisie des Index" || { fail "Esc in \"Saisie des Index\" (opened by F8) left it open"; tidy "Saisie des Index"; }
else
  fail "F8 in the main window opened no \"Saisie des Index\""
fi
main
keys alt+f
if waitfor menu_open; then
  # "Wilayas" is the fourth item from the bottom of "Fichier".
  keys Up Up Up Up Return
  if front "Listing des Wilayas"; then
    # "Fermer", 80 wide at the right end of the tool row, 4 from the edges.
    click_at "Listing des Wilayas" -44 17
    waitfor goes "Listing des Wilayas" || { fail "a click on \"Fermer\" of \"Listing des Wilayas\" left it open"; tidy "Listing des Wilayas"; }
  else
    fail "Fichier › Wilayas opened no \"Listing des Wilayas\""
    tidy
  fi
else
  fail "Alt+F opened no \"Fichier\" menu"
fi

# 2. A new expense, saved by a double click.
# "Dépenses", "Fiche Dépense": xdotool matches the titles byte by byte, or with the accent
# turned into an escape where no UTF-8 locale is set, so the accented letter is left open.
list='^D.{1,8}penses$' card='^Fiche D.{1,8}pense$'
label='REPARATION POMPE 7' amount=1234.56 day=$(date -d "$today" +%d/%m/%Y)
main
keys alt+f
waitfor menu_open && keys Right
# "Dépenses" is the seventh item of "Station", which opens on its first.
waitfor menu_open && keys Down Down Down Down Down Down Return
if front "$list"; then
  # The list's "Modifier" follows "Famille" and its box (200 wide) in the tool row, 80 wide.
  click_at "$list" 306 14
  if front "$card"; then
    # The card's tool row: 80-wide buttons 2 apart from 4 in: "Nouveau", "Modifier",
    # "Supprimer", "Valider".
    click_at "$card" 44 14
    keys Down Tab         # the family, first of the list; the date
    typed "$day"
    keys Tab
    typed "$label"
    keys Tab
    typed "$amount"
    click_at "$card" 290 14 2
    keys Escape
    waitfor goes "$card" || { fail "Esc in \"Fiche Dépense\" after the save left it open (the save refused?)"; tidy "$card"; }
  else
    fail "\"Modifier\" in \"Dépenses\" opened no \"Fiche Dépense\""
  fi
  front "$list" && keys Escape
  waitfor goes "$list" || { fail "Esc in \"Dépenses\" left it open"; tidy "$list"; }
else
  fail "Station › Dépenses opened no \"Dépenses\""
  tidy
fi
got=$(sql "SELECT ID_FAM, DATE_DEP, LIBELLE, MONTANT FROM FDEP;")
[ "$got" = "1 $today $label $amount" ] ||
  fail "the expense typed and saved by a double click on \"Valider\" is not stored once, as typed: expected \"1 $today $label $amount\", the table holds \"${got//$'\n'/ | }\""

# 3. A meter reading typed with no delay, saved by a click.
reading=2017620422
main
keys F8
if front "Saisie des Index"; then
  # The readings page's tool row, below the day's header and the page's tab, right of the
  # meters' list: "Modifier", then "Valider", 80 wide. Where the fonts differ from those
  # scripts/setup.sh installs, the row may stand elsewhere: see the reading read back.
  click_at "Saisie des Index" 312 88
  typed "$reading"      # into the first shift's new reading, which "Modifier" gives the focus
  keys Tab Down         # the shift's attendants: group 1
  click_at "Saisie des Index" 398 88
  keys Escape
  waitfor goes "Saisie des Index" || { fail "Esc in \"Saisie des Index\" after \"Valider\" left it open (the posting refused?)"; tidy "Saisie des Index"; }
else
  fail "F8 in the main window opened no \"Saisie des Index\""
fi
got=$(sql "SELECT DATE_IDX, OLD_INDEX, NEW_INDEX, QTE, ID_GRP_POMPISTE FROM F_INDEX WHERE ID_CPT = 11 AND NO_TEAM = 1 AND ID_INDEX <> 900001;")
[ "$got" = "$today 2017619000 $reading 1422 1" ] ||
  fail "the first shift's reading typed and saved is not stored as typed: expected \"$today 2017619000 $reading 1422 1\", the table holds \"${got//$'\n'/ | }\""

quit
if ((failures)); then
  [ -s "$work/program.log" ] && { echo "--- the program's output:"; tail -n 30 "$work/program.log"; }
  exit 1
fi
echo "RealWindows: every step held"
