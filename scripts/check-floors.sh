#!/usr/bin/env bash
# Lists the includes that cross the floors of src/ and fails on any that scripts/floors.txt
# does not allow: a floor includes from itself and from the floors it stands on, directly or
# further down, and from nothing else. With --list it prints, for each pair of floors, how
# many includes cross from one to the other. Then it fails on what a compiler cannot see of
# the floors' rules: the lines below say which.
#
#   bash scripts/check-floors.sh [--list] [ROOT]    # ROOT: the tree to check, this one by default
#
# The floors come from ROOT/scripts/floors.txt: which floors draw (those on ui), which show
# the station's figures (forms and those on it) and which draw nothing follow the table.
set -euo pipefail
list=0
root="$(dirname "$0")/.."
for arg in "$@"; do
  if [[ "$arg" == --list ]]; then list=1; else root=$arg; fi
done
cd "$root"
table=scripts/floors.txt

declare -A reach  # a floor -> " itself and every floor below it "
floors=()
fail=0
while read -r floor rest; do
  [[ -z "$floor" || "$floor" == \#* ]] && continue
  rest=${rest%%#*}
  allowed=" $floor "
  for b in $rest; do
    if [[ -z "${reach[$b]+x}" ]]; then
      echo "$table: $floor stands on $b, which is not a floor of an earlier line"
      fail=1
      continue
    fi
    for f in ${reach[$b]}; do
      [[ "$allowed" == *" $f "* ]] || allowed+="$f "
    done
  done
  reach[$floor]=$allowed
  floors+=("$floor")
done <"$table"

# The floors that draw stand on ui; those of the windows that show the station's figures
# stand on forms.
drawing=()
windows=()
for f in "${floors[@]}"; do
  [[ -d "src/$f" ]] || continue
  [[ "${reach[$f]}" == *" ui "* ]] && drawing+=("src/$f")
  [[ "${reach[$f]}" == *" forms "* ]] && windows+=("src/$f")
done

for dir in src/*/; do
  dir=${dir#src/}
  dir=${dir%/}
  if [[ -z "${reach[$dir]+x}" ]]; then
    echo "src/$dir: a folder that is no floor of $table"
    fail=1
  fi
done

# The sources of some floors, "file:line:text", without the lines that are only a comment.
sources() {
  [[ $# -gt 0 ]] || return 0
  grep -rnE '' "$@" --include='*.h' --include='*.cpp' | grep -vE '^[^:]+:[0-9]+:[[:space:]]*(//|/\*|\*([[:space:]]|/|$))' || true
}

declare -A crossing
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
while IFS=: read -r file line text; do
  [[ "$text" =~ $include ]] || continue
  target=${BASH_REMATCH[1]}
  [[ "$target" == */* ]] || continue  # beside the including file
  from=${file#src/}
  from=${from%%/*}
  to=${target%%/*}
  if [[ -z "${reach[$to]+x}" ]]; then
    echo "$file:$line: includes \"$target\", which is in no floor"
    fail=1
  elif [[ -n "${reach[$from]+x}" && "${reach[$from]}" != *" $to "* ]]; then
    echo "$file:$line: the floor $from includes \"$target\" from $to, which it does not stand on"
    fail=1
  elif [[ "$from" != "$to" ]]; then
    crossing["$from -> $to"]=$((${crossing["$from -> $to"]:-0} + 1))
  fi
done < <(grep -rnE "$include" src --include='*.h' --include='*.cpp' || true)

if [[ $list -eq 1 ]]; then
  for pair in "${!crossing[@]}"; do
    printf '%-26s %4d\n' "$pair" "${crossing[$pair]}"
  done | sort
fi

# The floors that draw show and ask; the station's rules write, and the session, which stamps
# the log-off of the connection whose life it keeps. Only the reference tables' record and
# list windows and the pattern that builds their statements from the table description they
# give keep statements that write above them. SQL is read in any case: a statement in lower
# case writes as well.
# A MERGE writes as an INSERT or an UPDATE does, and a procedure or a block run from the
# client may write anything.
writes='"[[:space:]]*(INSERT|UPDATE|DELETE|MERGE|EXECUTE)\b|\b(INSERT[[:space:]]+INTO|UPDATE[[:space:]]+[A-Z_$]+[[:space:]]+SET|DELETE[[:space:]]+FROM|MERGE[[:space:]]+INTO|EXECUTE[[:space:]]+(PROCEDURE|BLOCK))\b'
while IFS= read -r hit; do
  echo "$hit: a statement that writes, in a floor that draws (it belongs to the rules)"
  fail=1
done < <(sources "${drawing[@]}" | grep -iE "$writes" \
           | grep -vE '^src/masterdata/|^src/patterns/frm(List)?Table\.cpp:' || true)

# The data module keeps the connection's life; what the windows ask of it beyond that
# belongs to a subject of the rules. It is asked through DM or through any name given to it
# (a TDM pointer or reference, a variable set from DM); the start-up, which makes it and
# hands it to the main window, is the one place that asks more.
# Its connection is the one of every window's statements, but a transaction on it is
# ended by the unit that opened it (RunUnit, WriteAndCommit, CommitOrRollback), never
# committed or rolled back by hand.
ends='commit|rollback|commitRetaining|rollbackRetaining|startTransaction'
life='db|MAIN_DB|IsConnected|OpenDatabase|CloseDatabase|WriteAndCommit|CommitOrRollback|Tell|Rollback|LastSaveShowsStored|LogOff|qSecur'
while IFS= read -r hit; do
  if [[ "$hit" == *$'\t'* ]]; then
    echo "${hit%%$'\t'*}: ends a transaction of the program's connection by hand (a unit ends what it opened: RunUnit, WriteAndCommit)"
  else
    echo "$hit: asks the data module for more than the connection's life"
  fi
  fail=1
done < <(sources src | grep -vE '^src/session/|^src/app/StartUp\.cpp:' | LIFE="$life" ENDS="$ends" perl -ne '
  my ($file, $line, $text) = /^([^:]+):(\d+):(.*)$/ or next;
  if ($file ne $seen_file) { $seen_file = $file; %alias = (DM => 1); %connection = (); }
  # Names given to the data module on this line: a TDM pointer or reference, a smart pointer
  # to one, or a variable set from DM.
  $alias{$1} = 1 while $text =~ /\bTDM\s*(?:\*|&)+\s*(?:const\s+)?(\w+)/g;
  $alias{$1} = 1 while $text =~ /<\s*TDM\s*>\s*>?\s*(\w+)/g;
  $alias{$1} = 1 while $text =~ /\b(\w+)\s*=\s*[*&]?\s*DM\b(?!\s*->)/g;
  $alias{$1} = 1 while $text =~ /\b(\w+)\s*=\s*std::make_(?:unique|shared)<\s*TDM\s*>/g;
  my $names = join "|", map { quotemeta } keys %alias;
  # Names given to its connection: a Database reference or pointer set from it.
  $connection{$1} = 1 while $text =~ /\b(?:Database|auto)\s*(?:\*|&)+\s*(?:const\s+)?(\w+)\s*=\s*&?\s*(?:$names)\s*(?:->|\.)\s*(?:db\s*\(\s*\)|MAIN_DB)/g;
  while ($text =~ /(?<![\w.>])((?:$names))\s*(?:->|\.)\s*(\w+)/g) {
    my ($name, $member) = ($1, $2);
    if ($member !~ /^(?:$ENV{LIFE})$/) {
      print "$file:$line:$name->$member\n";
    } elsif ($member =~ /^(?:db|MAIN_DB)$/ && substr($text, pos($text)) =~ /^\s*(?:\(\s*\))?\s*(?:->|\.)\s*($ENV{ENDS})\b/) {
      print "$file:$line:$name->$member.$1\t\n";
    }
  }
  my $connections = join "|", map { quotemeta } keys %connection;
  if ($connections ne "") {
    while ($text =~ /(?<![\w.>])((?:$connections))\s*(?:->|\.)\s*($ENV{ENDS})\b/g) {
      print "$file:$line:$1.$2\t\n";
    }
  }' || true)

# A rule runs its unit on the connection it was given and answers what came of it: it
# neither commits the program's connection nor tells the user.
while IFS= read -r hit; do
  echo "$hit: a rule that reaches the data module (it runs its unit on the connection it is given)"
  fail=1
done < <(grep -rnE '^[^/]*(\bDM->|"session/DataModule\.h")' src/rules --include='*.h' --include='*.cpp' || true)

# The station's figures are the rules': the windows and the prints, and what they stand on
# from forms up, show them and keep no computation of their own. What a grep can see of it:
# the hectolitre factor written out, and a balance, a stock or a money count run up in place.
while IFS= read -r hit; do
  echo "$hit: the hectolitre factor written out (rules/Hectolitres.h: LitresOfHectolitres, LitresPerHectolitre)"
  fail=1
done < <(sources "${windows[@]}" | grep -E '\*[[:space:]]*Amount\(100\)|Amount\(100\)[[:space:]]*\*' || true)
# A running total: a balance, a stock, money, a total, a sum, amounts, quantities or litres
# (an element of an array of them too) added to, or figures read (an amount, a whole
# number, a hand-in's kinds) added to anything; "x = x + y" and "x = y + x" are "x += y".
# What is added to a place on the screen or the page (a width, a height, x, y, a margin) is
# the layout's; a text put together and a count of rows or pages add no figure.
while IFS= read -r hit; do
  echo "$hit: a balance, a stock, a money or a register's total run up in a window or a print (it belongs to the rules)"
  fail=1
done < <(sources "${windows[@]}" | perl -ne '
  my ($where, $text) = /^([^:]+:\d+:)(.*)$/ or next;
  my $target = qr/(?<![\w.>])(?:\w+(?:\s*(?:\.|->)\s*\w+)*)(?:\[[^\]=]*\])?/;
  (my $seen = $text) =~ s/($target)\s*=\s*\1\s*([-+])(?![-+=])/$1 $2=/g;
  # "x = y + x" adds to x as well (a sum reads in any order); "x = y - x" does not.
  $seen =~ s/($target)\s*=(?!=)\s*([^;]*?)\s*\+\s*\1\s*(?=;|$|\+)/$1 += $2/g;
  while ($seen =~ /($target)\s*[-+]=([^;]*)/g) {
    my ($place, $added) = ($1, $2);
    (my $last = $place) =~ s/\[.*//s;
    $last =~ s/^.*(?:\.|->)\s*//s;
    $last =~ s/^m_//;
    my ($word) = $last =~ /([A-Z]?[a-z]*|[A-Z]+)$/;
    next if lc($word) =~ /^(?:x|y|w|h|dx|dy|left|top|right|bottom|width|height|margin|indent|offset|extent|spacing|gap|px|pixel)s?$/;
    # A text put together (the caption of a total and its unit) adds no figure.
    next if lc($word) =~ /^(?:text|str|string|label|caption|title|html|name)s?$/;
    # A count of the rows, lines or pages shown belongs to the layout as well; what is added to it
    # must still be no figure read.
    my $counted = lc($word) =~ /^(?:row|line|page|col|column|item|entry|entries|record|cell)s?$/;
    if ((!$counted && $place =~ /(?:[Bb]alance|[Ss]olde|[Ss]tock|[Mm]oney|[Tt]otal|[Ss]um|[Aa]mount|[Qq]uantit|[Ll]itre|[Pp]eriodIn|[Gg]eneral|[Tt]heo|[Rr]eel|[Ee]cart)/)
        || $added =~ /\.as(?:Amount|Integer)\(|byKind|\b[a-z_.]*(?:[Aa]mount|[Tt]otal|[Ll]itres?)\b/) {
      print "$where$text\n";
      last;
    }
  }' || true)

# The program takes the date and the time only from its clock (kernel/Clock.h), which a test
# puts on a day of its choosing. The watchdog's last line is the one exception: it is written
# while the interface thread may hold any lock, with the machine's time and no allocation.
# The calendar clocks of <chrono> (utc, tai, gps, file) are the machine's date as much as
# system_clock; high_resolution_clock may be system_clock itself.
wallClock='\bQDate::currentDate\b|\bQDateTime::current[A-Za-z]*\b|\bQTime::currentTime\b|\b(system|utc|tai|gps|file|high_resolution)_clock\b|\bstd::time[[:space:]]*\(|(^|[^A-Za-z0-9_.>:])(::)?time[[:space:]]*\([[:space:]]*(nullptr|NULL|0|&[A-Za-z_]+)[[:space:]]*\)|\b(localtime|gmtime)(_r)?[[:space:]]*\(|\bgettimeofday\b|\bCLOCK_REALTIME\b'
while IFS= read -r hit; do
  echo "$hit: the date or the time read from the machine (the program reads them from kernel/Clock.h)"
  fail=1
done < <(sources src | grep -E "$wallClock" | grep -vE '^src/kernel/Clock\.cpp:|^src/app/EndRequests\.cpp:' || true)

# A rule writes what its caller says: the user, the login, the exercise and the moment of
# the action come in a Stamp (rules/Stamp.h) or as plain values, never from the run's
# globals or the program's clock read inside the rule. The rules' compilations cannot see
# kernel/Clock.h (cmake/readsnoclock): what is left to see here is the use.
caller='\b(CurrentUserName|CurrentUserId|AllRights|ExerciseYear|DbUser)\b|(^|[^A-Za-z0-9_])(Today|Now|TimeNow)[[:space:]]*\('
while IFS= read -r hit; do
  echo "$hit: a rule reads the user, the exercise or the clock itself (its caller hands them over in a Stamp, rules/Stamp.h, or as values)"
  fail=1
done < <(sources src/rules | grep -E "$caller" || true)

# A pointer to the connection kept outside the data layer escapes its check that no
# statement outlives its database: the floors above take it by reference, for the call.
while IFS= read -r hit; do
  echo "$hit: a pointer to a Database outside src/kernel/db"
  fail=1
done < <(grep -rnE '\bDatabase[[:space:]]*\*' src --include='*.h' --include='*.cpp' | grep -vE '^src/kernel/db/' || true)

if [[ $fail -ne 0 ]]; then
  echo "Floors: refused (see $table and the lines above)."
  exit 1
fi
echo "Includes across floors: every one allowed by $table; no window writes or asks the data module beyond the connection, or counts a stock, a balance, money or a total itself; nothing reads the date or the time but the program's clock; no rule reads the user or the clock itself."
