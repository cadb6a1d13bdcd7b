/*
 * Adapts the general document list to delivery notes and adds a bar with a period and a customer.
 * A change in that bar ends in ReloadDeliveryNoteList, which hands the dates to the base class and
 * runs its loading, while PeriodCondition supplies the matching filter. Opening a note or a
 * customer card goes through overridden hooks, and OpenDocument reports whether the note was
 * changed. The base constructor has to run first, since most of the constructor here renames,
 * hides or rewires widgets it made.
 */
#include "sales/frmListBL.h"
#include "kernel/Clock.h"

#include "ui/Command.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/LookupCombo.h"
#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "forms/Widgets.h"
#include "forms/WindowRegistry.h"
#include "ui/DataSetModel.h"
#include "ui/FigureColumns.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmClient.h"
#include "reports/frmRptBL.h"
#include "sales/frmBL.h"
#include "ui/WindowLook.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

REGISTER_WINDOW("mnListBL", TfrmListBL);

TfrmListBL::TfrmListBL(QWidget *owner)
    : TDocumentList(owner, {DocumentKind::DeliveryNote, QStringLiteral("FCL"), QStringLiteral("Client"),
                            QStringLiteral("L"), QStringLiteral("Mise à jour BL"), QStringLiteral("Client"),
                            QStringLiteral("mnListBL"), QString(),
                            QStringLiteral("ID_FACT,  NOFACT, DFACT, ID_CLIENT,        MTHT, MTTVA, "),
                            QStringLiteral("(MTHT+MTTVA)"), QStringLiteral(" BLs")})
{
    setObjectName(QStringLiteral("frmListBL"));
    setWindowTitle(QStringLiteral("Listing des BLs"));
    // grdListBL and lTotBL are second names for widgets of the base class, not new ones. Renaming
    // the objects changes what findChild and style sheets see, while the base goes on using its
    // own pointers.
    grdListBL = Grid;
    Grid->setObjectName(QStringLiteral("grdListBL"));
    lTotBL = lTotFact;
    lTotBL->setObjectName(QStringLiteral("lTotBL"));
    btnEdit->setToolTip(QStringLiteral("Modifier les informations"));
    btnMenu->setText(QStringLiteral("&Menu"));
    btnMenu->setToolTip(QStringLiteral("Afficher un menu contextuel"));
    btnPrint->setToolTip(QStringLiteral("Imprimer le Listing"));
    // No number search, filter dialog or typed name here: the period and the customer
    // choose the notes.
    edSearch->hide();
    // The caption of the search box is found by its text, so it must match "Chercher" exactly or
    // the label stays visible. Layout items that are not widgets give a null pointer, which
    // qobject_cast passes on as null.
    if (auto *row = edSearch->parentWidget()->layout())
        for (int i = 0; i < row->count(); ++i)
            if (auto *l = qobject_cast<QLabel *>(row->itemAt(i)->widget()); l && l->text() == QLatin1String("Chercher"))
                l->hide();
    btnFilter->hide();
    mnFilter->setVisible(false);
    mnCancelFilter->setVisible(false);
    // With a null slot this drops every connection of the signal to this window, whichever method
    // it led to. Connections to other receivers stay.
    disconnect(Grid, &TListGrid::charTyped, this, nullptr);
    disconnect(Grid, &TListGrid::backspacePressed, this, nullptr);
    // The listing's layout is not settled: it has no action.
    mnPrint->setText(QStringLiteral("Imprimer ..."));
    auto *prints = new QMenu(this);
    QAction *form = NewMenuItem(prints, QStringLiteral("mnPrintBL"), QStringLiteral("Bon de Livraison"));
    connect(form, &QAction::triggered, this, Command([this] {
                if (!qFent->dataSet().isEmpty())
                    TfrmRptBL::PreviewDeliveryNote(qFent->dataSet().field(QStringLiteral("ID_FACT")).asInteger());
            }));
    NewMenuItem(prints, QStringLiteral("mnPrintListBL"), QStringLiteral("Listing des B.Ls"));
    // Giving the entry a menu turns it into a submenu, so printing a note is chosen one level
    // down.
    mnPrint->setMenu(prints);

    const DataSetColumn total = DocumentTotalColumn(Grid, 130);
    qFent->setColumns({GridColumn(QStringLiteral("NOFACT"), QStringLiteral("No Fact."), 80, Qt::AlignCenter),
                       GridColumn(QStringLiteral("DFACT"), QStringLiteral("Date"), 90, Qt::AlignCenter),
                       GridColumn(QStringLiteral("NOM"), QStringLiteral("Client"), 240), total});
    // The customer's name takes what the figures leave.
    GiveRoomLeft(Grid, [this] { return qFent->visibleColumnOf(QStringLiteral("NOM")); }, 120);

    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    edDateD = NewDateBox(bar, QStringLiteral("edDateD"));
    edDateF = NewDateBox(bar, QStringLiteral("edDateF"));
    for (QDateEdit *d : {edDateD, edDateF})
        d->setMinimumDate(QDate(2020, 1, 1));
    cmbClient = new TLookupCombo(bar);
    cmbClient->setObjectName(QStringLiteral("cmbClient"));
    cmbClient->setMinimumWidth(220);
    row->addWidget(new QLabel(QStringLiteral("Du : "), bar));
    row->addWidget(edDateD);
    row->addWidget(new QLabel(QStringLiteral("Au : "), bar));
    row->addWidget(edDateF);
    row->addWidget(new QLabel(QStringLiteral("Client : "), bar));
    row->addWidget(cmbClient, 1);
    // The cast is not checked at run time: it relies on the base class using a box layout for the
    // window. Index 1 makes the bar the second item from the start.
    static_cast<QBoxLayout *>(layout())->insertWidget(1, bar);

    // Opening the list first forgets the customer, so that closing it without a choice
    // lists every customer.
    cmbClient->OnDropDown = [this] { cmbClient->setKeyValue(-1); };
    // Closing the list reloads even when nothing was chosen, because opening it has already reset
    // the customer.
    cmbClient->OnCloseUp = [this] { RunCommand([this] { ReloadDeliveryNoteList(); }); };
    for (QDateEdit *d : {edDateD, edDateF})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (isVisible())
                RunCommand([this] { ReloadDeliveryNoteList(); });
        });
    // Set after the base constructor, so this handler replaces one assigned there. The base's
    // FormShow still runs, called from ReloadDeliveryNoteList.
    Behaviour->formShow = [this] { FormShow(); };
    // The listing button stays offered, as its menu entry is, and prints nothing.
    btnPrint->setEnabled(true);
}

void TfrmListBL::FormShow()
{
    RestoreFormPosition(this);
    {
        // Blocked signals keep the two dates from starting a reload each, before the customer list
        // is open.
        const QSignalBlocker a(edDateD), b(edDateF);
        edDateD->setDate(QDate(ExerciseYear, 1, 1));
        edDateF->setDate(Today());
    }
    cmbClient->Open(QStringLiteral("SELECT ID_CLIENT,  NOM FROM FCL ORDER BY NOM"), QStringLiteral("ID_CLIENT"),
                    QStringLiteral("NOM"));
    // The key is reset before the first load because PeriodCondition reads it; -1 means every
    // customer.
    cmbClient->setKeyValue(-1);
    ReloadDeliveryNoteList();
}

void TfrmListBL::ReloadDeliveryNoteList()
{
    // The dates reach the base class through these two members, while PeriodCondition only names
    // the parameters. They must be set before the base loads, or it would work with the previous
    // period.
    PeriodStart = edDateD->date();
    PeriodEnd = edDateF->date();
    // Any reload goes back to the newest number first, whatever title was clicked.
    ReturnToOpeningOrder();
    // The class name is needed: a plain FormShow would call this class's own, which calls this
    // method again without end.
    TDocumentList::FormShow();
}

QString TfrmListBL::PeriodCondition() const
{
    QString condition = QStringLiteral("(DFACT BETWEEN :DATE_D AND :DATE_F)");
    // The key is a number of the customer list, never typed text.
    if (cmbClient->KeyValue() > 0)
        condition += QStringLiteral(" AND (ID_CLIENT=") + QString::number(cmbClient->KeyValue()) + QStringLiteral(")");
    return condition;
}

bool TfrmListBL::OpenDocument(qint64 id, int)
{
    bool changed = false;
    {
        TfrmBL note(this);
        // A negative id is passed to the window as 0, while 15 stays 15. The second parameter is
        // unnamed because nothing here depends on it.
        note.NoteId = id < 0 ? 0 : id;
        Modal::exec(&note);
        changed = note.Changed;
    }
    // The customer list is read again only after a change, and the result tells the caller about
    // it.
    if (changed)
        cmbClient->Refresh();
    return changed;
}

void TfrmListBL::OpenPartnerCard(qint64 id)
{
    TfrmClient card(this);
    card.IdClient = id;
    Modal::exec(&card);
}

