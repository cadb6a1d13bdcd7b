/*
 * Edits one row of a code table whose table and column names are given at run time. The opener
 * fills the public fields first, since BeforeShow checks them, builds the card description d from
 * them and shapes the two boxes. ShowFields and ClearFields load the boxes, CheckFields cleans the
 * label in place, and WriteRow then reads the boxes to build its INSERT or UPDATE. NoOrdMode
 * decides throughout whether the NO_ORD column takes part.
 */
#include "patterns/frmTable.h"
#include "rules/Numbering.h"

#include "controls/NimraNumEdit.h"
#include "session/DataModule.h"
#include "ui/Messages.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

#include <QFormLayout>
#include <QLineEdit>

// The base gets an empty CardDescription because the names it depends on are still unset here;
// BeforeShow fills d.
TfrmTable::TfrmTable(QWidget *owner, DataSetModel *rows) : TRecordWindow(owner, CardDescription{}, rows)
{
    setFixedSize(420, 190);
    edLib = new QLineEdit(pnlMain);
    edLib->setObjectName(QStringLiteral("edLib"));
    edLib->setMaxLength(LabelLength);
    TypeInCapitals(edLib);
    edNoOrd = new TNimraNumEdit(pnlMain);
    edNoOrd->setObjectName(QStringLiteral("edNoOrd"));
    edNoOrd->setDecimals(0);
    edNoOrd->setIntegerDigits(ColumnDigits::SmallInt);
    edNoOrd->setMaximumWidth(80);
    AddField(QStringLiteral("No Ordre : "), edNoOrd);
    AddField(QStringLiteral("Libellé : "), edLib);
}

// Keep this list in step with the SET clause of the UPDATE in WriteRow, which names the same
// columns.
QStringList TfrmTable::WrittenColumns(bool noOrdMode, const QString &labelColumn)
{
    return noOrdMode ? QStringList{QStringLiteral("NO_ORD"), labelColumn} : QStringList{labelColumn};
}

QString TfrmTable::GeneratorOf(const QString &table)
{
    return table.compare(QLatin1String("T_TAXES"), Qt::CaseInsensitive) == 0 ? QStringLiteral("GEN_ID_ART")
                                                                               : QStringLiteral("GEN_ID_TABLE");
}

void TfrmTable::BeforeShow()
{
    // These three names are joined into the SQL text of WriteRow, where a bound parameter cannot
    // stand for a table or a column, so they pass CheckIdentifier before anything uses them.
    CheckIdentifier(TableName);
    CheckIdentifier(IdColumn);
    CheckIdentifier(LabelColumn);
    d.name = QStringLiteral("frmTable");
    d.caption = QStringLiteral("Fiche ") + ListCaption;
    d.rightsKey = RightsKey;
    d.idField = IdColumn;
    d.generator = GeneratorOf(TableName);
    d.hasDelete = false;
    d.hasNavigation = false;
    d.rightAskedByCommands = true;
    d.writtenColumns = WrittenColumns(NoOrdMode, LabelColumn);
    btnDelete->hide();
    mnDelete->setVisible(false);
    btnPrior->hide();
    btnNext->hide();
    CurrentId = RecordId;
    Fields->setRowVisible(edNoOrd, NoOrdMode);
    // The box takes what the label column holds, at most the stored length.
    const int column = Rows().fieldIndex(LabelColumn);
    // A missing column or a size of 0 falls back to LabelLength: size 25 limits the box to 25
    // characters, size 0 to 40.
    const int size = column >= 0 ? Rows().fieldDef(column).size : 0;
    edLib->setMaxLength(size > 0 ? size : LabelLength);
}

void TfrmTable::ShowFields(bool hasRow)
{
    edLib->setText(hasRow ? Rows().field(LabelColumn).asString() : QString());
    // NO_ORD is read only in NoOrdMode, as other tables need not have that column.
    edNoOrd->setAsInteger(hasRow && NoOrdMode ? Rows().field(QStringLiteral("NO_ORD")).asInteger() : 0);
}

void TfrmTable::ClearFields()
{
    edLib->clear();
    if (NoOrdMode)
        edNoOrd->setAsInteger(10);
}

QWidget *TfrmTable::FirstField()
{
    // BeforeShow hides the order box outside NoOrdMode, so the label then comes first. The cast
    // gives both branches a common type.
    return NoOrdMode ? static_cast<QWidget *>(edNoOrd) : edLib;
}

QWidget *TfrmTable::EditField()
{
    return edLib;
}

bool TfrmTable::CheckFields()
{
    // Trimming comes before the cut so that leading spaces do not use up the 40 characters. A
    // label of blanks becomes empty and is refused below.
    edLib->setText(edLib->text().trimmed().left(LabelLength).toUpper());
    if (edLib->text().isEmpty()) {
        ShowInfo(QStringLiteral("Le libellé est obligatoire !"));
        edLib->setFocus();
        return false;
    }
    return true;
}

bool TfrmTable::IsArticleKeyTaken(qint64 id)
{
    // RDB$DATABASE holds a single row in Firebird, so the query gives one row when any of the
    // three tables has the key and none otherwise.
    Query q(DM->db(), QStringLiteral("SELECT FIRST 1 1 AS TAKEN FROM RDB$DATABASE WHERE "
                                     "EXISTS (SELECT ID_TAXE FROM T_TAXES WHERE ID_TAXE=:ID) OR "
                                     "EXISTS (SELECT ID_CARB FROM T_CARB WHERE ID_CARB=:ID) OR "
                                     "EXISTS (SELECT ID_ART FROM FART WHERE ID_ART=:ID)"));
    q.setParam(QStringLiteral("ID"), id);
    return !q.open().isEmpty();
}

qint64 TfrmTable::FreeArticleKey(qint64 id)
{
    // A free key is returned without drawing another. If 120 and 121 are held and the generator
    // stands at 120, the loop draws 121, then 122, and returns 122.
    while (IsArticleKeyTaken(id))
        id = Numbering(DM->db()).NextGeneratorValue(QStringLiteral("GEN_ID_ART"));
    return id;
}

qint64 TfrmTable::WriteRow(bool insert, qint64 id)
{
    // A tax names purchase lines by its key, as fuels and articles do: a key that a tax
    // numbered by an older version already holds is passed over.
    if (insert && GeneratorOf(TableName) == QLatin1String("GEN_ID_ART"))
        id = FreeArticleKey(id);
    const RowAsRead read = AsRead();
    QString sql;
    if (insert) {
        sql = QStringLiteral("INSERT INTO ") + TableName
              + (NoOrdMode ? QStringLiteral(" (%1, NO_ORD, %2) VALUES(:ID_TABLE, :NO_ORD, :MyLib)")
                           : QStringLiteral(" (%1, %2) VALUES(:ID_TABLE, :MyLib)"))
                    .arg(IdColumn, LabelColumn)
              + QStringLiteral(" RETURNING ") + IdColumn;
    } else {
        // The condition from read.unchanged() ends the WHERE clause, and read.bind(q) below must
        // supply its values before the statement runs.
        sql = QStringLiteral("UPDATE ") + TableName + QStringLiteral(" SET ")
              + (NoOrdMode ? QStringLiteral("NO_ORD=:NO_ORD, ") : QString()) + LabelColumn
              + QStringLiteral("=:MyLib WHERE ") + IdColumn + QStringLiteral("=:ID_TABLE") + read.unchanged();
    }
    Query q(DM->db(), sql);
    q.setParam(QStringLiteral("ID_TABLE"), id);
    q.setParam(QStringLiteral("MyLib"), edLib->text());
    // The :NO_ORD parameter is in the SQL text only in this mode.
    if (NoOrdMode)
        q.setParam(QStringLiteral("NO_ORD"), qint64(edNoOrd->AsInteger()));
    if (insert)
        return InsertReturningKey(q, IdColumn);
    read.bind(q);
    ExecOnRow(q);
    return id;
}
