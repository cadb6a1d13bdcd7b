// The delivery note window on a real database: a new note numbered from the box and
// saved as available for import, the save's checks, totals per rate, paging by number,
// fuel lines that can be neither deleted nor changed, deleting notes and lines.
#include "DeliveryNoteData.h"

#include "forms/StatusPanels.h"
#include "support/WorkbookCapture.h"
#include "support/XlsxReader.h"
#include "masterdata/frmListArticle.h"
#include "sales/frmBL.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

using namespace test;

namespace {

class DeliveryNote : public DeliveryNoteData {
protected:
    // NoteId must be set before show(), because the window loads its note as it is shown.
    static std::unique_ptr<TfrmBL> shownNote(qint64 id)
    {
        auto w = std::make_unique<TfrmBL>();
        w->NoteId = id;
        w->show();
        QApplication::processEvents();
        return w;
    }
};

TEST_F(DeliveryNote, OpenedOnNoNoteTheWindowIsEmptyAndOnlyNewIsOffered)
{
    note(1, "000010", day(1, 2));
    // 0 and 999 both match no row. Note 1 exists all the same, so the window must not fall back on
    // another note.
    for (qint64 id : {0, 999}) {
        auto w = shownNote(id);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Bon de Livraison"));
        EXPECT_EQ(w->NoteId, -1);
        EXPECT_TRUE(w->edNoFact->text().isEmpty());
        EXPECT_TRUE(w->btnNew->isEnabled());
        for (QPushButton *b : {w->btnEdit, w->btnDelFact, w->btnAddLine, w->btnModifLine, w->btnDelLine, w->btnDecal_Up,
                               w->btnPrint})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_FALSE(w->Changed);
    }
}

// The number's caption names a delivery note, not an invoice.
TEST_F(DeliveryNote, TheNumberIsCaptionedAsANoteNumber)
{
    auto w = shownNote(0);
    QStringList numberCaptions;
    // The labels are found by their text, so a second caption starting with "No " would also be
    // collected and fail the comparison.
    for (QLabel *label : w->pnlFact->findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("No ")))
            numberCaptions << label->text();
    EXPECT_EQ(numberCaptions, QStringList{QStringLiteral("No BL : ")});
}

TEST_F(DeliveryNote, ANewNoteKeepsTheTypedNumberAndIsAvailableForImport)
{
    article(1, "FILTRE A HUILE", "10.99", "19");
    article(2, "BOUGIE", "5.00", "9");
    auto w = shownNote(0);
    // btnNew asks for the customer first, so the choice is queued before the click; the code
    // chosen ends up in edCdClient.
    Modal::answer(pickClient(3));
    w->btnNew->click();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000001"));   // the first number of an empty table
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    EXPECT_EQ(w->edCdClient->text(), QStringLiteral("3"));
    EXPECT_FALSE(w->cmbMP->isVisible());
    EXPECT_FALSE(w->edMt_Verse->isVisible());
    shot(w.get(), "delivery_note_new");

    // Stored after the window has proposed its number, as another station might do. The 12 typed
    // next must clash with 000012, so it has to be padded to six digits before it is compared.
    note(1, "000012", day(1, 3), 4);
    w->edNoFact->setText(QStringLiteral("12"));
    w->edDFact->setText(DateToStr(day(1, 5)));
    Modal::clearHistory();
    // Only an OK is queued: the number is refused before the save asks for its confirmation.
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnSave->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Ce N° du BL est déjà attribué !")});
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));

    // The same padding applies to an accepted number: 14 is shown and stored as 000014.
    w->edNoFact->setText(QStringLiteral("14"));
    save(*w);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_TRUE(w->Changed);
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000014"));
    DataSet head = Query(db(), "SELECT * FROM FENT_L WHERE NOFACT='000014'").open();
    ASSERT_EQ(head.recordCount(), 1);
    EXPECT_EQ(head.field("ID_FACT").asInteger(), w->NoteId);
    // New ids are expected above 1000, clear of the small ids that the tests give to the notes
    // they store themselves.
    EXPECT_GT(w->NoteId, 1000);
    EXPECT_EQ(head.field("ID_CLIENT").asInteger(), 3);
    EXPECT_EQ(head.field("DFACT").asDate(), day(1, 5));
    // A note typed in this window has origin 0; one stored with origin 1 must keep it when edited,
    // as AStationNoteKeepsItsOriginAndItsFuelLines checks.
    EXPECT_EQ(head.field("ORIGINE").asInteger(), 0);
    EXPECT_EQ(head.field("TO_IMPORT").asInteger(), 0);
    EXPECT_EQ(head.field("USERID").asString(), CurrentUserName);

    // The proposal left alone while another station takes it is refused as a typed number
    // is, until a free one is typed; the note is stored under the number its box shows.
    Modal::answer(pickClient(3));
    w->btnNew->click();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000024"));
    note(2, "000024", day(1, 5), 4);
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnSave->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Ce N° du BL est déjà attribué !")});
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    EXPECT_EQ(w->focusWidget(), w->edNoFact);
    // The three rows are 000012, 000014 and the other station's 000024; the refused save has added
    // none.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_L"), 3);
    w->edNoFact->setText(QStringLiteral("27"));
    Modal::clearHistory();
    save(*w);
    // A free number brings up the confirmation and no other message.
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Enregistrer le B.L ?")});
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000027"));
    EXPECT_EQ(integer(QStringLiteral("SELECT NOFACT FROM FENT_L WHERE ID_FACT=%1").arg(w->NoteId)), 27);
    // Going back from 000027 passes over the other station's 000024, so it takes two clicks to
    // reach 000014.
    w->btnPrior->click();
    w->btnPrior->click();
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000014"));

    // 10.99 at 19 % and 5.00 at 9 %: HT 15.99, TVA 2.0881 -> 2.08 and 0.45, TTC 18.52.
    addLines(*w, {{1, "1", "10.99"}, {2, "1", "5.00"}});
    const int id = int(w->NoteId);
    // Each line reads as its number, a colon and its article, so both lines are stored in the
    // order in which they were added.
    EXPECT_EQ(noteLines(id), (QStringList{"1:1", "2:2"}));
    EXPECT_EQ(w->lblHT->text(), QStringLiteral("15.99"));
    // The tax is cut to the cent for each rate and then added: 2.08 + 0.45 = 2.53. Rounding 2.0881
    // would give 2.09 and a total of 2.54.
    EXPECT_EQ(w->lblTVA->text(), QStringLiteral("2.53"));
    EXPECT_EQ(w->lblTTC->text(), QStringLiteral("18.52"));
    EXPECT_EQ(w->lblTotAPayer->text(), QStringLiteral("18.52"));
    EXPECT_EQ(w->stBar->panelText(3), QStringLiteral("2 Articles"));
    // The labels alone would not prove that the totals are stored, so the header row is read as
    // well.
    EXPECT_EQ(amount(QStringLiteral("SELECT MTHT FROM FENT_L WHERE ID_FACT=%1").arg(id)), Amount::fromText(u"15.99"));
    EXPECT_EQ(amount(QStringLiteral("SELECT MTTVA FROM FENT_L WHERE ID_FACT=%1").arg(id)), Amount::fromText(u"2.53"));
    EXPECT_EQ(integer(QStringLiteral("SELECT TYPE_ART FROM FDET_L WHERE ID_FACT=%1 AND NUM=1").arg(id)), 1);
    EXPECT_EQ(GridTexts(w->grdBL->model(), 2), (QStringList{"FILTRE A HUILE", "BOUGIE"}));
    shot(w.get(), "delivery_note_lines");
}

TEST_F(DeliveryNote, TheSaveRefusesEachFaultyHeaderWithItsMessage)
{
    note(1, "000010", day(3, 10));
    // The save stops at its first refusal, so each row gives just one message. The number in the
    // second row ends with the letter O, not with a zero.
    const struct {
        const char *number, *date, *client;
        QString message;
    } cases[] = {
        {"  ", "10/03/2000", "3", QStringLiteral("le N° du BL est manquant !")},
        {"2O", "10/03/2000", "3", QStringLiteral("Le N° du BL ne doit contenir que des chiffres !")},
        {"20", "31/02/2024", "3", QStringLiteral("La date du BL est invalide !")},
        {"20", "10/03/2001", "3", QStringLiteral("La date du BL ne correspond pas à l'exercice en cours !")},
        {"20", "", "", QStringLiteral("Le code client est manquant !")},
    };
    for (const auto &c : cases) {
        // Each row gets a new window, because a refused one stays in mode E with the faulty text
        // still in its boxes.
        auto w = shownNote(1);
        w->btnEdit->click();
        w->edNoFact->setText(QString::fromLatin1(c.number));
        // An empty date in the table means a valid one, 12 March of the exercise year, so that the
        // last row passes the date checks and reaches the one on the customer.
        w->edDFact->setText(c.date[0] ? QString::fromLatin1(c.date) : DateToStr(day(3, 12)));
        w->edCdClient->setText(QString::fromLatin1(c.client));
        Modal::clearHistory();
        Modal::answer(pressButton(QStringLiteral("OK")));
        w->btnSave->click();
        EXPECT_EQ(shownMessages(), QStringList{c.message});
        EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    }
    // Every row typed another number or a blank, so the old value shows that no refused save
    // reached the table.
    EXPECT_EQ(text("SELECT NOFACT FROM FENT_L WHERE ID_FACT=1"), QStringLiteral("000010"));
}

TEST_F(DeliveryNote, AStationNoteKeepsItsOriginAndItsFuelLines)
{
    article(1, "FILTRE A HUILE", "10.00", "19");
    // The last argument is the origin. The amounts agree with the two lines stored below, one of
    // 100.00 for fuel and one of 10.00 for the filter.
    note(1, "000010", day(2, 1), 3, "110", "20.90", 1);
    fuelLine(1, 1, 1, "100.00");
    noteLine(1, 2, 1, "1", "10.00", "19");
    auto w = shownNote(1);
    // Fuel at its fuel's rate: 100 + 10 = 110, TVA 19 + 1.90 = 20.90.
    EXPECT_EQ(w->lblHT->text(), QStringLiteral("110.00"));
    EXPECT_EQ(w->lblTVA->text(), QStringLiteral("20.90"));
    EXPECT_EQ(GridTexts(w->grdBL->model(), 2), (QStringList{"GASOIL", "FILTRE A HUILE"}));
    shot(w.get(), "delivery_note_fuel");

    w->btnEdit->click();
    w->edNB->setText(QStringLiteral("livré"));
    save(*w);
    // Saving an edited header must leave the origin at 1, not set it to the 0 that a new note
    // receives.
    EXPECT_EQ(integer("SELECT ORIGINE FROM FENT_L WHERE ID_FACT=1"), 1);
    EXPECT_EQ(text("SELECT NB FROM FENT_L WHERE ID_FACT=1"), QStringLiteral("livré"));

    // The fuel line: neither deleted nor changed, and its note not deleted.
    Modal::clearHistory();
    // The grid stands on the fuel line. One OK is enough, as the refusal comes in place of the
    // question that an ordinary line would get.
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnDelLine->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Cet article est un carburant !\rPour le supprimer, il faut supprimer "
                                                          "le versement y afférent.")});
    Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
        q.edQte->setAsCurrency(Amount::fromText(u"5"));
        q.btnOk->click();
    }));
    w->btnModifLine->click();
    // The table is read rather than the grid: the 5 given in the editor must not reach the fuel
    // line, which stays at 1 x 100.00.
    EXPECT_EQ(amount("SELECT QTE FROM FDET_L WHERE ID_FACT=1 AND NUM=1"), Amount::fromText(u"1"));
    EXPECT_EQ(amount("SELECT P_UNIT FROM FDET_L WHERE ID_FACT=1 AND NUM=1"), Amount::fromText(u"100"));
    // Whichever line the grid stands on.
    w->grdBL->selectRow(1);
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("OK")));
    // The current row is now the filter, so the refusal has to come from looking at the note's
    // other line too.
    w->btnDelFact->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Ce B.L contient du carburant !\rPour le supprimer, il faut supprimer "
                                                          "le versement y afférent.")});
    EXPECT_EQ(noteLines(1), (QStringList{"1:1", "2:1"}));
}

TEST_F(DeliveryNote, DeletingLinesRenumbersAndDeletingTheNoteEmptiesTheWindow)
{
    article(1, "A", "1", "19");
    article(2, "B", "1", "19");
    article(3, "C", "1", "19");
    note(1, "000010", day(2, 1));
    noteLine(1, 1, 1, "1", "1.00", "19");
    noteLine(1, 2, 2, "1", "2.00", "19");
    noteLine(1, 3, 3, "1", "3.00", "19");
    auto w = shownNote(1);
    w->grdBL->selectRow(0);
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnDelLine->click();
    EXPECT_EQ(noteLines(1), (QStringList{"1:2", "2:3"}));
    EXPECT_EQ(w->stBar->panelText(3), QStringLiteral("2 Articles"));
    // The header's total follows each deletion: 1 + 2 + 3 less the first line leaves 5.
    EXPECT_EQ(amount("SELECT MTHT FROM FENT_L WHERE ID_FACT=1"), Amount::fromText(u"5"));
    EXPECT_TRUE(w->Changed);
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    // No row is selected again: the grid has stayed at the top, on the line that moved up, so this
    // takes away article 2.
    w->btnDelLine->click();
    EXPECT_EQ(noteLines(1), (QStringList{"1:3"}));
    // With a single line left btnDecal_Up is turned off, but that line can still be deleted.
    EXPECT_FALSE(w->btnDecal_Up->isEnabled());
    EXPECT_TRUE(w->btnDelLine->isEnabled());

    // Anything but Yes twice keeps it.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("&Non")));
    w->btnDelFact->click();
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_L"), 1);
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    w->btnDelFact->click();
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_L"), 0);
    // The last line was still there when the note was deleted, so the deletion must remove the
    // lines along with the header.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FDET_L"), 0);
    EXPECT_EQ(w->NoteId, -1);
    EXPECT_TRUE(w->edNoFact->text().isEmpty());
    EXPECT_FALSE(w->btnEdit->isEnabled());
}

TEST_F(DeliveryNote, PreviousAndNextPageByNumber)
{
    // Ids and numbers run in different orders: by number, the ids are 6, 7, 5. Paging by id would
    // reach 5 on the second step back, where the window has to stay on 6.
    note(5, "000030", day(1, 3));
    note(6, "000010", day(1, 1));
    note(7, "000020", day(1, 2), 4);
    auto w = shownNote(7);
    w->btnPrior->click();
    EXPECT_EQ(w->NoteId, 6);
    w->btnPrior->click();   // the lowest number: nothing changes
    EXPECT_EQ(w->NoteId, 6);
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000010"));
    // Two steps forward from id 6 pass through 7 and end on 5, which has the highest number; one
    // more click must stay there.
    w->btnNext->click();
    w->btnNext->click();
    EXPECT_EQ(w->NoteId, 5);
    EXPECT_EQ(w->lClient->text(), QStringLiteral("BENALI - Oran"));
    w->btnNext->click();
    EXPECT_EQ(w->NoteId, 5);
    // Paging stores nothing, so it must not mark the window as changed.
    EXPECT_FALSE(w->Changed);
}

} // namespace

namespace {

TEST_F(DeliveryNote, ANewNoteTheServerRefusesKeepsWhatWasTyped)
{
    // The division by zero makes each insert into FENT_L fail on the server, after the window's
    // own checks have passed and the save has been confirmed.
    exec("CREATE TRIGGER TEST_FENT_L_FAILS FOR FENT_L BEFORE INSERT AS BEGIN NEW.MTHT = 1/0; END");
    auto w = std::make_unique<TfrmBL>();
    w->NoteId = 0;
    w->show();
    QApplication::processEvents();
    Modal::answer(pickClient(3));
    w->btnNew->click();
    w->edNB->setText(QStringLiteral("à livrer"));
    // The order of these two answers matters: the save is confirmed first, and the error can only
    // come after that.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("OK")));   // the server's message
    w->btnSave->click();
    // The trigger has to go before the second save, which must succeed with the text still in the
    // boxes.
    exec("DROP TRIGGER TEST_FENT_L_FAILS");
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_L"), 0);
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    EXPECT_EQ(w->edCdClient->text(), QStringLiteral("3"));
    EXPECT_EQ(w->edNB->text(), QStringLiteral("à livrer"));
    // Saved again once the server accepts it.
    save(*w);
    // The query needs no condition: the refused insert left nothing behind, so the only row is the
    // note just saved.
    EXPECT_EQ(text("SELECT NB FROM FENT_L"), QStringLiteral("à livrer"));
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
}

} // namespace

namespace {

TEST_F(DeliveryNote, TheLinesGridShowsEachLinesRateBetweenItsPriceAndItsTotal)
{
    article(1, "FILTRE A HUILE", "10.00", "19");
    article(2, "BOUGIE", "5.00", "9");
    note(1, "000010", day(3, 5), 3, "35", "5.15");
    noteLine(1, 1, 1, "2", "10.00", "19");
    noteLine(1, 2, 2, "3", "5.00", "9");
    auto w = shownNote(1);
    const QAbstractItemModel *m = w->grdBL->model();
    QStringList titles;
    // Titles are read in the model's column order, which also confirms the indexes used below: 5
    // for the rate and 6 for the line's total.
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"N°", "Code", "Désignation", "Quantité", "Px Unit. H.T", "Tva", "Total H.T"}));
    EXPECT_EQ(GridTexts(m, 5), (QStringList{"19.00", "9.00"}));
    // 2 x 10.00 and 3 x 5.00.
    EXPECT_EQ(GridTexts(m, 6), (QStringList{"20.00", "15.00"}));
}

TEST_F(DeliveryNote, AnArticleLineIsChangedInItsEditorAndTheLinesSortByATitle)
{
    article(1, "FILTRE A HUILE", "10", "19");
    article(2, "BOUGIE", "5", "9");
    // No amounts are given for this header, so the 25 and 4.25 read further down must come from
    // the window's own calculation after the line is changed.
    note(1, "000010", day(2, 1));
    noteLine(1, 1, 1, "3", "10.00", "19");
    noteLine(1, 2, 2, "1", "5.00", "9");
    auto w = std::make_unique<TfrmBL>();
    w->NoteId = 1;
    w->show();
    QApplication::processEvents();
    w->grdBL->selectRow(0);
    // The quantity goes from 3 to 2. The editor is modal, so this answer has to wait in the queue
    // before btnModifLine is clicked.
    Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
        q.edQte->setAsCurrency(Amount::fromText(u"2"));
        q.btnOk->click();
    }));
    w->btnModifLine->click();
    // 2 x 10 at 19 % and 5 at 9 %: HT 25.00, TVA 3.80 + 0.45 = 4.25.
    EXPECT_EQ(amount("SELECT QTE FROM FDET_L WHERE ID_FACT=1 AND NUM=1"), Amount::fromText(u"2"));
    EXPECT_EQ(amount("SELECT MTHT FROM FENT_L WHERE ID_FACT=1"), Amount::fromText(u"25"));
    EXPECT_EQ(amount("SELECT MTTVA FROM FENT_L WHERE ID_FACT=1"), Amount::fromText(u"4.25"));
    EXPECT_EQ(w->lblTTC->text(), QStringLiteral("29.25"));
    EXPECT_TRUE(w->Changed);

    // The grid is read again at each call, since each click may have moved the rows.
    const auto designations = [&] { return GridTexts(w->grdBL->model(), 2); };
    // Calling the header's signal has the effect of a click on the title without needing a mouse
    // position. The quantities are now 2 and 1, so BOUGIE comes first.
    w->grdBL->horizontalHeader()->sectionClicked(3);   // quantity, ascending
    EXPECT_EQ(designations(), (QStringList{"BOUGIE", "FILTRE A HUILE"}));
    w->grdBL->horizontalHeader()->sectionClicked(3);   // then descending
    EXPECT_EQ(designations(), (QStringList{"FILTRE A HUILE", "BOUGIE"}));
    w->grdBL->horizontalHeader()->sectionClicked(2);   // the designation: left as it is
    // Sorted by name, BOUGIE would come first; the unchanged order shows that this title doesn't
    // sort.
    EXPECT_EQ(designations(), (QStringList{"FILTRE A HUILE", "BOUGIE"}));
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
}

} // namespace

namespace {

TEST_F(DeliveryNote, BothPrintMenusPreviewTheNoteShownAndExportItsGridLines)
{
    article(1, "FILTRE A HUILE", "10.00", "19");
    article(2, "BOUGIE", "5.00", "9");
    note(1, "000010", day(3, 5), 3, "35", "5.15");
    noteLine(1, 1, 1, "2", "10.00", "19");
    noteLine(1, 2, 2, "3", "5.00", "9");
    // A second note with another number, so that a preview not limited to the note shown would
    // give itself away.
    note(2, "000020", day(3, 6), 4);
    auto w = shownNote(1);
    ASSERT_TRUE(w->btnPrint->isEnabled());

    // Printing is offered from two menus, and both must lead to the same preview. Their captions
    // differ only in the Excel entry.
    for (QMenu *menu : {w->PopMenuPrint, w->mnPrintItem->menu()}) {
        SCOPED_TRACE(menu->objectName().toStdString());
        QStringList captions;
        // Hidden entries are skipped, so the comparison covers just what the user can see.
        for (QAction *a : menu->actions())
            if (a->isVisible())
                captions << a->text();
        EXPECT_EQ(captions, (QStringList{"Bon de Livraison", menu == w->PopMenuPrint ? "vers Excel" : "Vers MS Excel"}));
        QAction *form = menu->actions().first();
        ASSERT_TRUE(form->isEnabled());
        const QStringList numbers = PreviewedNumbers(form, QStringLiteral("&Oui"));
        ASSERT_EQ(numbers.size(), 1);
        EXPECT_TRUE(numbers.first().startsWith(QStringLiteral("000010/"))) << numbers.first().toStdString();
    }

    // The grid stands on the last line.
    w->qDet->dataSet().last();
    // The export has to return to the first line by itself; if it went on from here, the filter
    // would be missing from the sheet.
    w->qDet->syncViewToCursor();
    // The capture must exist before the exports are triggered, as it collects the workbooks they
    // open.
    WorkbookCapture capture;
    for (QAction *excel : {w->mnPrintExcel, w->mnPrintExcel1}) {
        ASSERT_TRUE(excel->isEnabled());
        excel->trigger();
    }
    ASSERT_EQ(capture.opened.size(), 2);
    for (const QString &file : capture.opened) {
        SCOPED_TRACE(file.toStdString());
        const XlsxWorkbook b = XlsxWorkbook::read(file);
        EXPECT_EQ(b.text("B11"), QStringLiteral("BON DE LIVRAISON N°  : 000010"));
        EXPECT_EQ(b.text("B12"), QStringLiteral("DATE  : ") + DateToStr(day(3, 5)));
        EXPECT_EQ(b.text("E11"), QStringLiteral("Client"));
        EXPECT_EQ(b.text("B13"), QString());
        // The grid's seven columns from A, its lines from the first, nothing in H.
        EXPECT_EQ(ColumnTexts(b, "C", 16, 19), (QStringList{" Désignation", "FILTRE A HUILE", "BOUGIE", ""}));
        // Row 16 holds the titles, each with a leading space, and the lines start in row 17.
        EXPECT_EQ(ColumnTexts(b, "A", 16, 18), (QStringList{" N°", "1", "2"}));
        EXPECT_EQ(ColumnTexts(b, "F", 16, 16), QStringList{" Tva"});
        EXPECT_EQ(ColumnTexts(b, "G", 16, 16), QStringList{" Total H.T"});
        EXPECT_EQ(ColumnTexts(b, "H", 16, 18), (QStringList{"", "", ""}));
        // 2 x 10.00 + 3 x 5.00 = 35.00; 3.80 + 1.35 = 5.15; to pay 40.15.
        EXPECT_EQ(ColumnTexts(b, "G", 41, 44), (QStringList{"TOTAL H.T : ", "T.V.A : ", "TOTAL A PAYER : ", ""}));
        // The captions stand in column G and their amounts two columns further on, in I. Row 44 of
        // G is read as well, to show that nothing follows the amount to pay.
        EXPECT_EQ(ColumnTexts(b, "I", 41, 43), (QStringList{"35", "5.15", "40.15"}));
    }
    EXPECT_EQ(w->qDet->dataSet().field(QStringLiteral("NUM")).asInteger(), 1);
}

} // namespace

namespace {

TEST_F(DeliveryNote, TheArticlesButtonShowsTheLinesArticleAndEnterInTheGridOpensNoEditor)
{
    article(1, "FILTRE A HUILE", "10", "19");
    article(2, "BOUGIE", "5", "9");
    note(1, "000010", day(2, 1));
    noteLine(1, 1, 1, "3", "10.00", "19");
    noteLine(1, 2, 2, "1", "5.00", "9");
    auto w = shownNote(1);
    auto *articles = child<QPushButton>(w.get(), QStringLiteral("btnArticle"));
    ASSERT_NE(articles, nullptr);
    EXPECT_EQ(articles->text(), QStringLiteral("A&rticles"));
    EXPECT_EQ(articles->toolTip(), QStringLiteral("Afficher l'écran des articles"));
    EXPECT_TRUE(articles->isVisible());

    // The second line is chosen because its article differs from that of the first, so the id
    // found below proves that the current line decides.
    w->qDet->dataSet().locate(QStringLiteral("NUM"), 2);
    w->qDet->syncViewToCursor();
    // Both start with values that a right outcome can't have, so the checks below fail if the list
    // never opens.
    qint64 shown = -1;
    bool picking = true;
    // The values are copied out while the list is open, for the checks that follow once click()
    // has returned.
    Modal::answer(onWindow<TfrmListArticle>([&](TfrmListArticle &list) {
        picking = list.PickMode;
        shown = list.Rows().field(QStringLiteral("ID_ART")).asInteger();
    }));
    articles->click();
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(picking);

    // Qt tells the main Return key from the keypad's Enter, which comes with its own modifier, so
    // both are tried.
    for (const auto &[key, mods] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::NoModifier)},
                                    std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
        Modal::clearHistory();
        QApplication::setActiveWindow(w.get());
        w->grdBL->setFocus();
        // The window system may grant the focus late. A key sent before the grid has it would
        // prove nothing, so the test waits up to ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->grdBL->hasFocus(); }, 10000));
        QTest::keyClick(w->grdBL, key, mods);
        EXPECT_TRUE(Modal::history().isEmpty()) << Modal::history().value(0).name.toStdString();
        EXPECT_TRUE(w->grdBL->hasFocus());
    }
}

// The note window's own hints; Enter in the number, date and note boxes moves to the next
// control; "Chercher un B.L" and "Chercher un BL" are offered and do nothing; the default
// grid has no rate column.
TEST_F(DeliveryNote, EnterMovesOnInTheHeaderTheFindCommandsDoNothingAndTheDefaultGridHasNoRate)
{
    article(1, "FILTRE A HUILE", "10", "19");
    note(1, "000010", day(2, 1));
    noteLine(1, 1, 1, "3", "10.00", "19");
    auto w = shownNote(1);
    EXPECT_EQ(w->btnClose->toolTip(), QStringLiteral("Quitter cet écran"));
    EXPECT_EQ(w->edDFact->toolTip(), QStringLiteral("Double-cliquer pour afficher le calendrier"));

    EXPECT_EQ(w->btnFind->toolTip(), QStringLiteral("Chercher un B.L"));
    EXPECT_TRUE(w->btnFind->isVisible());
    EXPECT_TRUE(w->btnFind->isEnabled());
    EXPECT_EQ(w->mnFind->text(), QStringLiteral("Chercher un BL"));
    EXPECT_TRUE(w->mnFind->isEnabled());
    // The history is emptied first, so that a window opened by either command would be its only
    // entry.
    Modal::clearHistory();
    w->btnFind->click();
    w->mnFind->trigger();
    EXPECT_TRUE(Modal::history().isEmpty());
    EXPECT_EQ(w->NoteId, 1);

    w->btnEdit->click();
    ASSERT_EQ(w->EditMode, QStringLiteral("E"));
    QApplication::setActiveWindow(w.get());
    // Enter has to leave each box without saving or cancelling, so the mode must still be E
    // afterwards.
    for (QLineEdit *box : {w->edNoFact, w->edDFact, w->edNB}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 10000));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(w->EditMode, QStringLiteral("E"));
    }
    // The loop only shows that the focus leaves each box; this shows where it goes, from the
    // number to the date.
    w->edNoFact->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->edNoFact->hasFocus(); }, 10000));
    QTest::keyClick(w->edNoFact, Qt::Key_Return);
    EXPECT_TRUE(w->edDFact->hasFocus());
    // Editing is given up before the grid's columns are reset, so that command is tried outside
    // mode E.
    w->btnCancel->click();

    // The default set has six columns: "Tva", which stands between the price and the total in the
    // seven-column grid, is gone.
    w->mnDisplayDefaultGrid->trigger();
    QStringList titles;
    for (int c = 0; c < w->qDet->columnCount(); ++c)
        titles << w->qDet->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"N°", "Code", "Désignation", "Quantité", "Px Unit. H.T", "Total H.T"}));
}

// As 000050 is inserted, the trigger first inserts a row of its own with that number, so the
// window's insert finds it taken. That inner insert fires the trigger again; the RACE flag, set
// just before it, stops it from repeating without end. The flag belongs to the transaction and
// disappears with it.
TEST_F(DeliveryNote, ATypedNumberTakenBetweenTheCheckAndTheInsertIsRefusedAsTheCheckRefusesIt)
{
    // Another station stores note 000050 just before this one's insert reaches the table.
    exec("CREATE TRIGGER TEST_FENT_L_RACE FOR FENT_L BEFORE INSERT AS DECLARE X INTEGER; BEGIN "
         "IF (NEW.NOFACT = '000050' AND RDB$GET_CONTEXT('USER_TRANSACTION', 'RACE') IS NULL) THEN BEGIN "
         "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'RACE', '1'); "
         "INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, ORIGINE, TO_IMPORT) "
         "VALUES (999, '000050', NEW.DFACT, 4, 0, 0, 0, 0); END END");
    auto w = shownNote(0);
    Modal::answer(pickClient(3));
    w->btnNew->click();
    w->edNoFact->setText(QStringLiteral("50"));
    Modal::clearHistory();
    // Two answers are needed here, where a number already stored needs one: the check passes on
    // the empty table, the save is confirmed, and only then does the insert fail.
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->btnSave->click();
    exec("DROP TRIGGER TEST_FENT_L_RACE");
    EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("Enregistrer le B.L ?"),
                                            QStringLiteral("Ce N° du BL est déjà attribué !")}));
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    // The box shows the padded number although 50 was typed and nothing was stored.
    EXPECT_EQ(w->edNoFact->text(), QStringLiteral("000050"));
    EXPECT_EQ(w->focusWidget(), w->edNoFact);
    // Even the other station's row is gone: the trigger wrote it within the window's own
    // transaction, so undoing the failed save removes it too.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM FENT_L"), 0);
}

} // namespace
