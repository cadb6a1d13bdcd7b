/*
 * Asks for an attendant group and a period before a report, and builds the group list that the
 * dialog shows. Showing the window reads the groups, gives each a readable text and hands the key
 * and text pairs to the box. OK closes the dialog only when the period passes its check. The two
 * list functions stand outside the class, so other windows can build the same group box.
 */
#include "masterdata/frmGetGrpPpiste.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "forms/LookupCombo.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"
#include "patterns/frmGetDateDF.h"

#include <QDateEdit>
#include <QHash>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGetGrpPpiste::TfrmGetGrpPpiste(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmGetGrpPpiste"));
    setWindowTitle(QStringLiteral("Impression"));
    setFixedSize(380, 210);

    lReport = NewCaption(this, QStringLiteral("lReport"), QString());
    QFont bold = lReport->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 1);
    lReport->setFont(bold);
    lReport->setAlignment(Qt::AlignCenter);
    lReport->setWordWrap(true);
    lGrp = NewCaption(this, QStringLiteral("lGrp"), QStringLiteral("Pompistes : "));
    cmbGrp = new TLookupCombo(this);
    cmbGrp->setObjectName(QStringLiteral("cmbGrp"));
    cmbGrp->setMaxVisibleItems(20);
    cmbGrp->setMinimumWidth(240);
    lGrp->setBuddy(cmbGrp);
    lDateD = NewCaption(this, QStringLiteral("lDateD"), QStringLiteral("Du : "));
    edDateD = NewDateBox(this, QStringLiteral("edDateD"));
    lDateF = NewCaption(this, QStringLiteral("lDateF"), QStringLiteral("Au : "));
    edDateF = NewDateBox(this, QStringLiteral("edDateF"));
    // This call creates btnOk and btnCancel, so it must come before the lines that use btnOk.
    QHBoxLayout *buttons = NewOkCancelRow(this, btnOk, btnCancel);
    btnOk->setDefault(true);

    auto *fields = new QGridLayout;
    fields->addWidget(lGrp, 0, 0);
    fields->addWidget(cmbGrp, 0, 1);
    fields->addWidget(lDateD, 1, 0);
    fields->addWidget(edDateD, 1, 1, Qt::AlignLeft);
    fields->addWidget(lDateF, 2, 0);
    fields->addWidget(edDateF, 2, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lReport);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Opening the list starts the choice again: closing it without a pick leaves no group.
    cmbGrp->OnDropDown = [this] { cmbGrp->setKeyValue(-1); };
    connect(btnOk, &QPushButton::clicked, this, Command(this, &TfrmGetGrpPpiste::btnOkClick));
    // The list is filled at show time, not in the constructor, so it reflects the groups as they
    // are when the dialog appears.
    Behaviour->formShow = [this] { FormShow(); };
}

// The LEFT JOIN keeps a group whose first attendant is no longer in T_POMPISTE; its name is then
// empty. Only the first attendant is joined, so the second's name comes from the lookup below.
DataSet OpenAttendantGroups()
{
    DataSet groups = Query(DM->db(), QStringLiteral("SELECT ID_GRP, ID_POMPISTE_1,        ID_POMPISTE_2, NOM FROM "
                                                    "T_GRP_POMPISTE LEFT JOIN T_POMPISTE ON ID_POMPISTE_1= ID_POMPISTE "
                                                    "ORDER BY NOM"))
                         .open();
    groups.setKeyFields(QStringLiteral("ID_GRP"));
    // The second attendants' names are read with the groups, not once per label shown.
    QHash<qint64, QString> names;
    const DataSet attendants = Query(DM->db(), QStringLiteral("SELECT ID_POMPISTE, NOM FROM T_POMPISTE")).open();
    for (int r = 0; r < attendants.recordCount(); ++r)
        names.insert(attendants.fieldAt(r, QStringLiteral("ID_POMPISTE")).asInteger(),
                     attendants.fieldAt(r, QStringLiteral("NOM")).asString());
    // The lambda captures names by value because the calculated field can be evaluated after this
    // function has returned.
    groups.addCalculatedField(QStringLiteral("LIB_NOM"), FieldKind::Text, [names](const RowRef &row) {
        QString text = row.field(QStringLiteral("NOM")).asString().trimmed();
        const qint64 second = row.field(QStringLiteral("ID_POMPISTE_2")).asInteger();
        if (second >= 1)
            text += QStringLiteral(" - ") + names.value(second, QStringLiteral("???")).trimmed();
        return QVariant(text);
    });
    return groups;
}

// Needs a set from OpenAttendantGroups, since LIB_NOM is not a table column. The order of the rows
// is kept, and an empty set gives an empty list.
QList<QPair<qint64, QString>> AttendantGroupItems(const DataSet &groups)
{
    QList<QPair<qint64, QString>> items;
    for (int r = 0; r < groups.recordCount(); ++r)
        items.append({groups.fieldAt(r, QStringLiteral("ID_GRP")).asInteger(),
                      groups.fieldAt(r, QStringLiteral("LIB_NOM")).asString()});
    return items;
}

void TfrmGetGrpPpiste::FormShow()
{
    cmbGrp->SetItems(AttendantGroupItems(OpenAttendantGroups()));
}

// Only the period is checked: a group of -1 is accepted, and the caller has to handle it. If the
// check fails the dialog stays open.
void TfrmGetGrpPpiste::btnOkClick()
{
    if (CheckPeriod(edDateD, edDateF))
        accept();
}
