#!/usr/bin/env bash
# Runs scripts/check-floors.sh on small trees made from a table of lines: each line is put
# alone in the file the table names, in a tree of the floors of scripts/floors.txt and two
# more the test adds (one on the windows' floors, one that draws nothing), and the script
# must pass it ("ok") or refuse it, naming that file ("refused").
#
#   bash tests/scripts/CheckFloorsTest.sh ROOT    # ROOT: the source tree
set -uo pipefail
root=$(cd "${1:?the source tree}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# verdict, file, line ("\n" between the lines of a file of several), separated by tabs.
cases=$(cat <<'EOF'
ok	src/station/frmLayout.cpp	totalWidth += w;
ok	src/reports/frmRptLayout.cpp	y += rows.field("H").asInteger();
ok	src/forms/GridLook.cpp	m_totalHeight = m_totalHeight + header->height();
ok	src/station/frmLayout.cpp	x += header->sectionSize(c);
ok	src/station/frmList.cpp	Query q(DM->db(), "select * from fcl where id_client = :ID");
ok	src/station/frmList.cpp	DataSet rows = Query(DM->db(), "SELECT * FROM FCL").open();
ok	src/masterdata/frmTva.cpp	Query(DM->db(), "delete from ftva where id_tva = :ID").exec();
ok	src/forms/GridSave.cpp	void save(TDM &dm) { GridLayoutStore(dm.db()); dm->Rollback(); }
ok	src/station/frmDay.cpp	const QDate day = Today();
ok	src/kernel/db/Wait.cpp	const auto until = std::chrono::steady_clock::now() + wait;
ok	src/kernel/Clock.cpp	return QDateTime::currentDateTime();
ok	src/rules/Sums.cpp	total = total + line.amount;
ok	src/kernel/Tally.cpp	total += amount;
ok	src/rules/Stock.cpp	// the caller's Today() dates the movement
ok	src/plain/Session.cpp	Query(db, "update t_log_off set done = 1 where id = :ID").exec();
ok	src/station/frmLayout.cpp	QTime time() const { return m_time; }
ok	src/reports/frmRptLayout.cpp	sumOfWidths += col;
ok	src/station/frmDayTotals.cpp	totalText += " DA";
ok	src/documents/frmList.cpp	m_totalRows += n;
ok	src/station/frmLayout.cpp	const int spare = width - x;\nsumOfHeights = rowHeight + sumOfHeights;
ok	src/station/frmList.cpp	Query q(DM->db(), "SELECT * FROM FCL");\nq.open();
ok	src/kernel/Tally.cpp	total = line.amount + total;
ok	src/session/Upgrade.cpp	DM->db().commit();
ok	src/kernel/db/Wait.cpp	const auto at = std::chrono::steady_clock::now();
refused	src/station/frmList.cpp	Query(DM->db(), "delete from fcl where id_fact = :ID").exec();
refused	src/sales/frmFact.cpp	Query q(DM->db(), "insert into fcl (id_fact) values (:ID)");
refused	src/sales/frmFact.cpp	Query q(DM->db(), "update fcl set montant = 0 where id_fact = :ID");
refused	src/app/frmTools.cpp	Query q(DM->db(), "Delete From FCL");
refused	src/sales/frmFact.cpp	total = total + x;
refused	src/documents/frmList.cpp	m_sum = m_sum + rows.fieldAt(r, "MONTANT").asAmount();
refused	src/documents/frmList.cpp	shown = shown + rows.field("MONTANT").asAmount();
refused	src/forms/Totals.cpp	total += line.amount;
refused	src/patterns/ListTotals.cpp	balance -= payment;
refused	src/app/frmRecount.cpp	stock += movement.quantity;
refused	src/masterdata/frmArticle.cpp	qte = qte + rows.field("QTE").asInteger();
refused	src/shown/frmExtra.cpp	total += amount;
refused	src/station/frmHl.cpp	const Amount litres = hl * Amount(100);
refused	src/forms/Tools.cpp	TDM *dm = DM;\ndm->ReadCompany();
refused	src/station/frmTools.cpp	auto &dm = *DM;\ndm.ReadCompany();
refused	src/station/frmTools.cpp	void wipe(TDM *module)\n{\n    module->ForgetLogOff();\n}
refused	src/station/frmTools.cpp	DM->ReadCompany();
refused	src/station/frmDay.cpp	const auto now = std::chrono::system_clock::now();
refused	src/kernel/Stamp.cpp	const QDate day = QDate::currentDate();
refused	src/ui/Banner.cpp	const QDateTime at = QDateTime::currentDateTime();
refused	src/app/frmLog.cpp	const std::time_t now = std::time(nullptr);
refused	src/rules/Day.cpp	const QDate day = Today();
refused	src/rules/Day.cpp	const QString who = CurrentUserName;
refused	src/forms/Keep.cpp	Database *kept = &DM->db();
refused	src/station/frmTools.cpp	DM->db().commit();
refused	src/station/frmTools.cpp	DM->MAIN_DB.rollback();
refused	src/forms/Tools.cpp	TDM &dm = *DM;\ndm.db().commitRetaining();
refused	src/sales/frmFact.cpp	Database &d = DM->db();\nQuery(d, "SELECT 1 FROM RDB$DATABASE").open();\nd.rollback();
refused	src/sales/frmFact.cpp	Query q(DM->db(), "MERGE INTO FCL USING RDB$DATABASE ON ID_CLIENT = :ID WHEN NOT MATCHED THEN INSERT (ID_CLIENT) VALUES (:ID)");
refused	src/station/frmTools.cpp	Query(DM->db(), "EXECUTE PROCEDURE P_RECALC").exec();
refused	src/station/frmTools.cpp	Query(DM->db(), "execute block as begin end").exec();
refused	src/sales/frmFact.cpp	total = line.amount + total;
refused	src/documents/frmList.cpp	m_totalRows += rows.field("NB").asInteger();
refused	src/station/frmDay.cpp	const auto now = std::chrono::utc_clock::now();
refused	src/station/frmDay.cpp	const auto now = std::chrono::high_resolution_clock::now();
EOF
)

failures=0
n=0
while IFS=$'\t' read -r verdict file line; do
  [[ -z "$verdict" ]] && continue
  n=$((n + 1))
  tree="$work/$n"
  mkdir -p "$tree/scripts"
  cp "$root/scripts/floors.txt" "$tree/scripts/floors.txt"
  printf '%s\n' 'shown       app                 # a floor on the windows' \
                'plain       kernel rules        # a floor that draws nothing' >>"$tree/scripts/floors.txt"
  while read -r floor _; do
    [[ -z "$floor" || "$floor" == \#* ]] || mkdir -p "$tree/src/$floor"
  done <"$tree/scripts/floors.txt"
  mkdir -p "$(dirname "$tree/$file")"
  printf '%b\n' "$line" >"$tree/$file"
  output=$(bash "$root/scripts/check-floors.sh" "$tree" 2>&1)
  status=$?
  if [[ "$verdict" == ok && $status -ne 0 ]]; then
    echo "FAILED: passed no more: $file: $line"
    printf '%s\n' "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  elif [[ "$verdict" == refused && ( $status -eq 0 || "$output" != *"$file:"* ) ]]; then
    echo "FAILED: not refused: $file: $line"
    printf '%s\n' "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
done <<<"$cases"

# The tree itself passes.
if ! output=$(bash "$root/scripts/check-floors.sh" "$root" 2>&1); then
  echo "FAILED: the source tree is refused"
  printf '%s\n' "$output" | sed 's/^/    /'
  failures=$((failures + 1))
fi

echo "$n lines, $failures failed"
[[ $failures -eq 0 ]]
