#!/usr/bin/env bash
# Lists the includes that cross the floors of src/ and fails on any that scripts/floors.txt
# does not allow: a floor includes from itself and from the floors it stands on, directly or
# further down, and from nothing else. With --list it prints, for each pair of floors, how
# many includes cross from one to the other.
set -euo pipefail
cd "$(dirname "$0")/.."
table=scripts/floors.txt

declare -A reach  # a floor -> " itself and every floor below it "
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
done <"$table"

for dir in src/*/; do
  dir=${dir#src/}
  dir=${dir%/}
  if [[ -z "${reach[$dir]+x}" ]]; then
    echo "src/$dir: a folder that is no floor of $table"
    fail=1
  fi
done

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
done < <(grep -rnE "$include" src --include='*.h' --include='*.cpp')

if [[ "${1:-}" == --list ]]; then
  for pair in "${!crossing[@]}"; do
    printf '%-26s %4d\n' "$pair" "${crossing[$pair]}"
  done | sort
fi

# The floors that draw show and ask; the station's rules write, and the session, which stamps
# the log-off of the connection whose life it keeps. Only the reference tables' record and
# list windows and the pattern that builds their statements from the table description they
# give keep statements that write above them.
writes='"[[:space:]]*(INSERT|UPDATE|DELETE)\b|\b(INSERT INTO|UPDATE [A-Z_]+ SET|DELETE FROM)'
while IFS= read -r hit; do
  echo "$hit: a statement that writes, in a floor that draws (it belongs to the rules)"
  fail=1
done < <(grep -rnE "$writes" src --include='*.h' --include='*.cpp' \
           | grep -vE '^src/(kernel|rules|session|masterdata)/|^src/patterns/frm(List)?Table\.cpp:' || true)

# The data module keeps the connection's life; what the windows ask of it beyond that
# belongs to a subject of the rules.
life='db|MAIN_DB|IsConnected|OpenDatabase|CloseDatabase|WriteAndCommit|CommitOrRollback|Tell|Rollback|LastSaveShowsStored|LogOff|qSecur'
while IFS= read -r hit; do
  echo "$hit: asks the data module for more than the connection's life"
  fail=1
done < <(grep -rnoE 'DM->[A-Za-z_]+' src --include='*.h' --include='*.cpp' | grep -vE "DM->($life)\$" || true)

# A rule runs its unit on the connection it was given and answers what came of it: it
# neither commits the program's connection nor tells the user.
while IFS= read -r hit; do
  echo "$hit: a rule that reaches the data module (it runs its unit on the connection it is given)"
  fail=1
done < <(grep -rnE '^[^/]*(\bDM->|"session/DataModule\.h")' src/rules --include='*.h' --include='*.cpp' || true)

# The station's figures are the rules': the windows and the prints of the documents, the
# station and the reports show them and keep no computation of their own. What a grep can
# see of it: the hectolitre factor written out, and a balance, a stock or a money count
# run up in place.
figures='src/station src/sales src/documents src/purchases src/reports'
while IFS= read -r hit; do
  echo "$hit: the hectolitre factor written out (rules/Hectolitres.h: LitresOfHectolitres, LitresPerHectolitre)"
  fail=1
done < <(grep -rnE '\*[[:space:]]*Amount\(100\)|Amount\(100\)[[:space:]]*\*' $figures --include='*.h' --include='*.cpp' || true)
# A running total: a balance, a stock, money, a total, a sum, amounts, quantities or litres
# (an element of an array of them too) added to, or figures read (an amount, a whole
# number, a hand-in's kinds) added to anything.
runningTotal='\b[A-Za-z_.]*([Bb]alance|[Ss]olde|[Ss]tock|[Mm]oney|[Tt]otal|[Ss]um|[Aa]mount|[Qq]uantit|[Ll]itre|[Pp]eriodIn|[Gg]eneral|[Tt]heo|[Rr]eel|[Ee]cart)[A-Za-z_]*(\[[^]=]*\])?[[:space:]]*(\+|-)=|(\+|-)=[^;]*(\.as(Amount|Integer)\(|byKind|\b[a-z_.]*([Aa]mount|[Tt]otal|[Ll]itres?)\b)'
while IFS= read -r hit; do
  echo "$hit: a balance, a stock, a money or a register's total run up in a window or a print (it belongs to the rules)"
  fail=1
done < <(grep -rnE "$runningTotal" $figures --include='*.h' --include='*.cpp' || true)

# A rule writes what its caller says: the user, the login, the exercise and the moment of
# the action come in a Stamp (rules/Stamp.h) or as plain values, never from the run's
# globals or the program's clock read inside the rule.
caller='\b(CurrentUserName|CurrentUserId|AllRights|ExerciseYear|DbUser)\b|(^|[^A-Za-z0-9_])(Today|Now|TimeNow)[[:space:]]*\(|\b(QDate::currentDate|QDateTime::current[A-Za-z]*|QTime::currentTime)\b|#[[:space:]]*include[[:space:]]*"kernel/Clock\.h"'
while IFS= read -r hit; do
  echo "$hit: a rule reads the user, the exercise or the clock itself (its caller hands them over in a Stamp, rules/Stamp.h, or as values)"
  fail=1
done < <(grep -rnE "$caller" src/rules --include='*.h' --include='*.cpp' \
           | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true)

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
echo "Includes across floors: every one allowed by $table; no window writes or asks the data module beyond the connection, or counts a stock, a balance, money or a total itself; no rule reads the user or the clock itself."
