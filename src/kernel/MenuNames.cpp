/*
 * Holds the main menu as a constant table and gives two ways into it: a read-only view of all the
 * rows, and a test of whether a name belongs to one of them. Both read the same array, so a row
 * added or removed changes the menu's contents and the known names together. Rows are tied to
 * their top item by the text of its name, not by position or pointer. Nothing here is written at
 * run time, so no call has to come before another.
 */
#include "kernel/MenuNames.h"

#include <array>

namespace {

// The array's length is deduced from the rows, so adding one needs no count changed. A row's
// second field must repeat its top item's name exactly, as "mnIndex" does with "Distribution1".
// The three flags at the end are plain booleans in the order hidden, hasAction, disabled, and
// swapping two still compiles. They are independent: "mnTrans" (true, false, false) is hidden and
// does nothing, "mnComptes" (true, true, false) is hidden yet has an action, and "mnSecurite"
// alone sets the third. "Imprimer1" is hidden as a top item while its own items are not marked so.
constexpr std::array kEntries{
    MainMenuEntry{"Fichier2", nullptr, "&Fichier", "", false, true, false},
    MainMenuEntry{"mnListCarb", "Fichier2", "Carburant", "", false, true, false},
    MainMenuEntry{"mnFamCarb", "Fichier2", "Famille carburant", "", false, true, false},
    MainMenuEntry{"mnTypeCarb", "Fichier2", "Type de carburant", "", false, true, false},
    MainMenuEntry{"mnTaxes", "Fichier2", "Taxes", "", false, true, false},
    MainMenuEntry{"mnListCuve", "Fichier2", "C u v e s", "", false, true, false},
    MainMenuEntry{"mnListCompteur", "Fichier2", "Compteurs", "", false, true, false},
    MainMenuEntry{"mnPompiste", "Fichier2", "Pompistes", "", false, true, false},
    MainMenuEntry{"mnGrpPpiste", "Fichier2", "Groupe de pompistes", "", false, true, false},
    MainMenuEntry{"mnTrans", "Fichier2", "Transporteurs", "", true, false, false},
    MainMenuEntry{"mnTac", "Fichier2", "T a c s", "", false, true, false},
    MainMenuEntry{"mnType_Tac", "Fichier2", "Types de Tacs", "", false, true, false},
    MainMenuEntry{"mnTypeMoney", "Fichier2", "Type de monnaies", "", false, true, false},
    MainMenuEntry{"mnListArt", "Fichier2", "Articles et Accessoires", "", false, true, false},
    MainMenuEntry{"mnFamille", "Fichier2", "Famille Articles", "", false, true, false},
    MainMenuEntry{"mnComptes", "Fichier2", "Comptes", "", true, true, false},
    MainMenuEntry{"mnWilaya", "Fichier2", "Wilayas", "", false, true, false},
    MainMenuEntry{"mnDossier", "Fichier2", "Infos entreprise", "", false, true, false},
    MainMenuEntry{"mnPrint", "Fichier2", "&Imprimer", "", true, false, false},
    MainMenuEntry{"Configurationdelimprimante1", "Fichier2", "&Configuration de l'imprimante", "", false, true, false},
    MainMenuEntry{"Quitter1", "Fichier2", "&Quitter", "Alt+F4", false, true, false},

    MainMenuEntry{"Distribution1", nullptr, "Station", "", false, true, false},
    MainMenuEntry{"mnIndex", "Distribution1", "Saisie des Index", "F8", false, true, false},
    MainMenuEntry{"mnListIndex", "Distribution1", "Listing des index", "", false, true, false},
    MainMenuEntry{"mnListVcr_P", "Distribution1", "Listing des versements", "", false, true, false},
    MainMenuEntry{"Achatdecarburant1", "Distribution1", "Achat de carburant", "", false, true, false},
    MainMenuEntry{"ListingdesBLs1", "Distribution1", "Listing des Achats de carburant", "", false, true, false},
    MainMenuEntry{"mnListBL", "Distribution1", "Listing des BLs", "", false, true, false},
    MainMenuEntry{"mnListDep", "Distribution1", "Dépenses", "", false, true, false},
    MainMenuEntry{"mnFam_Dep", "Distribution1", "Familles dépenses", "", false, true, false},
    MainMenuEntry{"mnListDepot", "Distribution1", "Dépôts en banques", "", true, true, false},
    MainMenuEntry{"mnListBord", "Distribution1", "Bordereaux", "", true, true, false},
    MainMenuEntry{"mnmvt_Stk_Carb", "Distribution1", "Régul. stocks carburants", "", false, true, false},
    MainMenuEntry{"mnInventDet_Carb", "Distribution1", "Inventaire détaillé carburant", "", false, true, false},
    MainMenuEntry{"mnInventGen_Carb", "Distribution1", "Inventaire général carburant", "", false, true, false},
    MainMenuEntry{"mnEtatStkByCarb", "Distribution1", "Etat des stocks carburant", "", false, true, false},
    MainMenuEntry{"mnUpdStk_Carb", "Distribution1", "Mise à jour des quantités en stock carburant", "", false, true, false},

    MainMenuEntry{"mnStock", nullptr, "Stock", "", false, true, false},
    MainMenuEntry{"mnRegulStock", "mnStock", "Régularisation des stocks", "", false, true, false},
    MainMenuEntry{"mnInventG", "mnStock", "Inventaire Général", "", false, true, false},
    MainMenuEntry{"mnInventDet", "mnStock", "Inventaire Détaillé", "", false, true, false},
    MainMenuEntry{"mnMajQteStk", "mnStock", "Mise à jour du stock", "", false, true, false},

    MainMenuEntry{"Client1", nullptr, "Ventes", "", false, true, false},
    MainMenuEntry{"mnListFact", "Client1", "Factures de vente", "", false, true, false},
    MainMenuEntry{"mnListVCR", "Client1", "Versements clients", "", false, true, false},
    MainMenuEntry{"mnSitClient", "Client1", "Situations clients", "", false, true, false},
    MainMenuEntry{"mnListClient", "Client1", "Mise à jour des Clients", "", false, true, false},
    MainMenuEntry{"mnFam_Fcl", "Client1", "Familles clients", "", false, true, false},

    MainMenuEntry{"Achats1", nullptr, "Achats", "", false, true, false},
    MainMenuEntry{"mnListHA", "Achats1", "Achats Articles && Accessoires", "", false, true, false},
    MainMenuEntry{"mnListVFR", "Achats1", "Versements aux fournisseurs", "", false, true, false},
    MainMenuEntry{"mnSitFour", "Achats1", "Situation fournisseurs", "", false, true, false},
    MainMenuEntry{"mnFournisseur", "Achats1", "Fournisseurs", "", false, true, false},

    MainMenuEntry{"Imprimer1", nullptr, "Imprimer", "", true, true, false},
    MainMenuEntry{"mnPrintRecap_J", "Imprimer1", "Récap. Journalière", "", false, true, false},
    MainMenuEntry{"mnPrintReg_VRS", "Imprimer1", "Registre des Versements", "", false, true, false},
    MainMenuEntry{"mnPrintFicheStock", "Imprimer1", "Fiche de Stock", "", false, true, false},
    MainMenuEntry{"mnPrintConsCarb", "Imprimer1", "Etat de consommation de carburant", "", false, true, false},
    MainMenuEntry{"mnPrintChifAff", "Imprimer1", "Chiffre d'affaires", "", false, true, false},
    MainMenuEntry{"mnPrintSit_Livraison", "Imprimer1", "Situation des livraisons", "", false, true, false},
    MainMenuEntry{"mnPrintRecette_J", "Imprimer1", "Recette journalière", "", false, true, false},

    MainMenuEntry{"mnOptions", nullptr, "Outils", "", false, true, false},
    MainMenuEntry{"mnParams", "mnOptions", "Paramètres", "", true, false, false},
    MainMenuEntry{"mnSave", "mnOptions", "Sauvegarder", "", false, true, false},
    MainMenuEntry{"mnRestore", "mnOptions", "Restaurer", "", false, true, false},
    MainMenuEntry{"mnChangePassWord", "mnOptions", "Changement du mot de passe", "", true, false, false},
    MainMenuEntry{"mnUsers", "mnOptions", "Gestion des utilisateurs", "", true, true, false},
    MainMenuEntry{"mnSecurite", "mnOptions", "Gestion de la sécurité", "", true, false, true},
    MainMenuEntry{"mnChangerImage", "mnOptions", "Changer l'image d'accueil", "", false, true, false},
    MainMenuEntry{"mnRestaurerImage", "mnOptions", "Restaurer l'image d'accueil", "", false, true, false},

    // A top item that is itself a command.
    MainMenuEntry{"APropos2", nullptr, "A Propos", "", false, true, false},
};

} // namespace

// The view copies nothing: it points into a constant array with static storage, so the span and
// the strings its rows point to stay valid for the whole run. To match a row's parent with its top
// item, compare the text, since equal literals need not share one address.
std::span<const MainMenuEntry> MainMenuEntries()
{
    // The span takes its length from the array's type, so it follows the table when rows are
    // added.
    return kEntries;
}

// Only the component name counts, never the caption: "mnTaxes" is found, "Taxes" is not. Hidden
// and disabled rows count like the others, so "mnSecurite" gives true.
bool IsMainMenuName(const QString &name)
{
    // A plain scan that stops at the first match. The whole name must agree: "MNINDEX" matches
    // "mnIndex", but "mnList" matches nothing, though several names begin with it. Reading the
    // names as Latin-1 is right because they are all plain ASCII; the captions hold accented
    // letters and could not be assumed to read the same way.
    for (const MainMenuEntry &e : kEntries)
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return true;
    // An empty or null name also ends here, as no row has an empty name.
    return false;
}
