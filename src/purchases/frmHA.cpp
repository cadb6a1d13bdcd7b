/*
 * Turns the sales invoice window into the purchase invoice by reshaping what its base has built
 * and overriding the points where the two differ. The constructor rearranges the toolbar and gives
 * the existing menu actions supplier names, so their commands still arrive at the base's handlers
 * or the overrides here. The overrides supply the header and line columns, the supplier's label
 * and the supplier's accounts. At program start the code also hands the fuel stock card a way to
 * open this window.
 */
#include "purchases/frmHA.h"
#include "forms/GridLayouts.h"
#include "rules/Accounts.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "rules/Documents.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmListFour.h"
#include "purchases/frmListVFR.h"
#include "purchases/frmSitFour.h"
#include "documents/AccountStatement.h"
#include "documents/DocumentWindow.h"
#include "documents/Payments.h"
#include "station/frmInventDet_Carb.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

// Fields and titles pair by position, so LIB_DESIG, third here, is headed by the third title; a
// column added to one list needs its place in the other.
const QStringList TfrmHA::DefaultFields = {QStringLiteral("NUM"),     QStringLiteral("LIB_ID_ART"), QStringLiteral("LIB_DESIG"),
                                           QStringLiteral("LIB_QTE"), QStringLiteral("LIB_PU"),     QStringLiteral("LIB_TVA"),
                                           QStringLiteral("LIB_TOTAL")};
const QStringList TfrmHA::DefaultTitles = {QStringLiteral("N°"),           QStringLiteral("Code"),
                                           QStringLiteral("Désignation"),  QStringLiteral("Quantité"),
                                           QStringLiteral("Px Unit. H.T"), QStringLiteral("TVA"),
                                           QStringLiteral("Total H.T")};

namespace {

// Gives the menu's items, in order, these names and texts; items beyond them are removed.
void RenameItems(QMenu *menu, const QList<QPair<QString, QString>> &items)
{
    // This list is a copy, so removing items from the menu does not disturb the loop. Separators
    // count as items in it and use up a name like the others.
    const QList<QAction *> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (i < items.size()) {
            actions[i]->setObjectName(items[i].first);
            actions[i]->setText(items[i].second);
        } else {
            // Removed but not deleted: a pointer held elsewhere to the action stays valid.
            menu->removeAction(actions[i]);
        }
    }
}

} // namespace

namespace {

// The fuel stock card shows the invoice of a purchase row in this window.
const bool stockCardOpensPurchases = [] {
    // Only the side effect matters: initialising the constant puts the handler in place. The
    // handler sets sign and identifier before the modal run, since the window needs them when it
    // is shown.
    TfrmInventDet_Carb::OpenPurchaseInvoice() = [](QWidget *owner, qint64 invoiceId, int sign) {
        TfrmHA w(owner);
        w.InvoiceSign = sign;
        w.InvoiceId = invoiceId;
        Modal::exec(&w);
    };
    return true;
}();

} // namespace

DocumentWindowNames TfrmHA::PurchaseNames()
{
    // Returned by value, so a derived window can change its own copy. The two default lists are
    // static objects of this source file, so a call from another file's static initialiser could
    // find them not yet built.
    return {QStringLiteral("frmHA"), QStringLiteral("Facture d'Achat"), QStringLiteral("Four"), QStringLiteral("Four. : "),
            QStringLiteral("Sélectionner un fournisseur"), QStringLiteral("Le code Four est manquant !"),
            QStringLiteral("Fournis."), QStringLiteral("btnFour"), QStringLiteral("Afficher l'écran des fournisseurs"),
            QStringLiteral("Fournisseur"), QStringLiteral("grdHA"), QStringLiteral("Nouvel Achat"),
            QStringLiteral("Supprimer l'Achat"), DefaultFields, DefaultTitles};
}

TfrmHA::TfrmHA(QWidget *owner) : TfrmHA(owner, PurchaseNames()) {}

TfrmHA::TfrmHA(QWidget *owner, const DocumentWindowNames &names) : TFrmFact(owner, names)
{
    Kind = DocumentKind::Purchase;

    // A purchase takes no delivery notes: those items go.
    PopMnFact->removeAction(mnImportBL);
    // Hidden as well as taken out of the layout: a button without a layout would still be visible
    // on its panel.
    btnBL->hide();
    ToolLayout->removeWidget(btnBL);
    btnArticle = NewButton(PnlTool, QStringLiteral("btnArticle"), QStringLiteral("A&rticles"),
                           QStringLiteral("Afficher l'écran des articles"));
    // Both buttons leave the layout before the position of btnFind is read, because removing them
    // may shift it. If btnFind is then at 4, articles, suppliers and menu go to 5, 6 and 7.
    ToolLayout->removeWidget(btnMenu);
    ToolLayout->removeWidget(btnClients);
    const int after = ToolLayout->indexOf(btnFind) + 1;
    ToolLayout->insertWidget(after, btnArticle);
    ToolLayout->insertWidget(after + 1, btnClients);
    ToolLayout->insertWidget(after + 2, btnMenu);
    btnClose->setToolTip(QStringLiteral("Quitter cet écran"));
    edDFact->setToolTip(QStringLiteral("Double-cliquer pour afficher le calendrier"));
    btnModifLine->setToolTip(QStringLiteral("Modifier la ligne du Bon"));

    // A printed purchase invoice is not made: "Facture d'achat" and "Facture Standard" print
    // nothing, and the invoice's other prints, which would print a sales invoice under the
    // purchase's identifier, are not offered. The workbook is written on the purchase's texts.
    const struct {
        QMenu *menu;
        QAction *excel;
        const char *name, *caption;
    } prints[] = {{PrintMenu, mnPrintExcel1, "mnPrintFactStd", "Facture d'achat"},
                  {PopMenuPrint, mnPrintExcel, "mnPrintFactStd_M1", "Facture Standard"}};
    for (const auto &p : prints) {
        for (QAction *a : p.menu->actions())
            if (a != p.excel) {
                // The loop runs over a copy of the action list, which makes deleting inside it
                // possible. Unlike the delivery note item, these actions are destroyed, so no
                // pointer to them may be used afterwards. The Excel action is kept as it is,
                // connections included, and marks where the new item goes.
                p.menu->removeAction(a);
                delete a;
            }
        auto *standard = new QAction(QString::fromUtf8(p.caption), p.menu);
        standard->setObjectName(QString::fromLatin1(p.name));
        p.menu->insertAction(p.excel, standard);
    }

    // The partner items keep their commands, which act on the supplier here.
    RenameItems(PartnerMenu, {{QStringLiteral("mnCAFour1"), QStringLiteral("Chiffre d'Affaire")},
                              {QStringLiteral("mnSoldeFour1"), QStringLiteral("Solde")},
                              {QStringLiteral("mnVFR1"), QStringLiteral("Versements")},
                              {QStringLiteral("mnSitFour1"), QStringLiteral("Situation Fournisseur")},
                              {QStringLiteral("mnFour"), QStringLiteral("Mise à jour des fournisseurs")}});
    RenameItems(PopMnFour, {{QStringLiteral("mnCAFour"), QStringLiteral("Chiffre d'Affaire")},
                            {QStringLiteral("mnSoldeFour"), QStringLiteral("Solde")},
                            {QStringLiteral("mnVFR"), QStringLiteral("Versements")},
                            {QStringLiteral("mnSitFour"), QStringLiteral("Situation avec le fournisseur")},
                            {QStringLiteral("mnFourPop"), QStringLiteral("Mise à jour des fournisseurs")}});
    // These are second names for the base's actions, not new ones: disabling one through either
    // name disables the same item.
    mnCAFour1 = mnCAClt;
    mnSoldeFour1 = mnSoldeClt;
    mnVFR1 = mnVersement;
    mnSitFour1 = mnSitClient;
    mnFour = mnClients;
}

void TfrmHA::FormShow()
{
    TFrmFact::FormShow();
    // Unlike the sales window, this one always opens on the user's stored layout, and
    // stores the default one when there is none.
    RunCommand([this] {
        // The layout is looked up for the current user. Once loaded, it needs FormResize to
        // stretch the designation column over the columns now shown.
        if (HasGridLayout(DM->db(), CurrentUserName, grdHA)) {
            ShownGridFields = LoadGridLayout(DM->db(), CurrentUserName, grdHA);
            FormResize();
        } else {
            mnDisplayDefaultGridClick();
        }
    });
}

void TfrmHA::FormResize()
{
    StretchColumn(grdHA, qDet, QStringLiteral("LIB_DESIG"));
}

QString TfrmHA::HeaderSql() const
{
    // Selects by identifier alone, so the window holds the one purchase it was given. The table
    // name has to be joined into the text, as SQL parameters can stand only for values.
    return QStringLiteral("SELECT ID_FACT, NOFACT, DFACT, HFACT, ID_FOUR,        MP, BNQ, CHQ, REMISE, MTHT, MTTVA, MTREMISE,  "
                          "      MT_VERSE, AVOIR, MTTMB, NB FROM ")
           + HeaderTableName() + QStringLiteral(" WHERE ID_FACT=:ID_FACT");
}

void TfrmHA::ShowPartner(qint64 id)
{
    Query q(DM->db(), QStringLiteral("SELECT NOM, ADR FROM FFR WHERE ID_FOUR=:ID_FOUR"));
    q.setParam(QStringLiteral("ID_FOUR"), id);
    const DataSet f = q.open();
    // An unknown supplier empties the label, so the previous name cannot remain beside a new code.
    // A NOM of "Alpha" with an ADR of "Zone 3" gives "Alpha - Zone 3".
    lFour->setText(f.isEmpty() ? QString()
                               : f.field(QStringLiteral("NOM")).asString() + QStringLiteral(" - ")
                                     + f.field(QStringLiteral("ADR")).asString());
    // Reset each time a supplier is shown, so no earlier limit is carried over to this one.
    CreditLimit = Amount();
}

QString TfrmHA::LinesColumns() const
{
    // The tank is read only to be kept when a line is modified; the labels make the
    // designations, which the lines do not carry.
    return QStringLiteral("ID_FACT, ID_ART,  NUM, QTE,        P_UNIT, TVA, CTL, TYPE_ART, ID_CUVE, ") + LineLabelColumns(Kind);
}

void TfrmHA::AddLineColumns(DataSet &lines)
{
    // Runs after the base's columns and relies on the label columns that LinesColumns asked for:
    // without them there is nothing to build a designation from.
    TFrmFact::AddLineColumns(lines);
    AddLineDesignationColumn(lines);
}

Amount TfrmHA::PartnerBalanceAt(int id, const QDate &day, const QTime &time)
{
    // The balance is taken at a day and a time, the turnover below at a day only; both come from
    // the supplier side of the accounts for the current exercise.
    return Accounts(DM->db(), ExerciseYear).SupplierBalanceAt(id, day, time);
}

Amount TfrmHA::PartnerTurnoverTo(int id, const QDate &day)
{
    return Accounts(DM->db(), ExerciseYear).SupplierTurnoverTo(id, day);
}

void TfrmHA::btnFindClientClick()
{
    // edCdFour and lFour are references to the base's own partner fields, so the choice lands
    // where the inherited code reads it.
    PickPartnerInto<TfrmListFour>(this, edCdFour, lFour);
}

// This and the two handlers below replace only the window type that the base's templates open; the
// steps around it are shared with the sales side.
void TfrmHA::mnClientsClick()
{
    MaintainPartners<TfrmListFour>();
}

void TfrmHA::mnVersementClick()
{
    OpenPartnersPayments<TfrmListVFR>();
}

void TfrmHA::mnSitClientClick()
{
    OpenPartnersStatement<TfrmSitFour>();
}
