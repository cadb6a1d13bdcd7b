/*
 * Shows the meters beside the three shifts of the selected one, and lets their readings be typed
 * and posted for one day. Choosing a meter or another day leads to LoadMeterDay, which fills the
 * boxes and puts the page in state "B"; btnModifIndexClick opens state "E", and a post or a cancel
 * normally ends in LoadMeterDay again. While readings are typed, edNewIdxChange carries starts and
 * litres forward through the later shifts. The reading rules and the storage belong to StationDay;
 * the page only hands it what the boxes hold. m_loading separates values set by code from values
 * typed, so it must be up whenever stored values are put in the boxes.
 */
#include "station/IndexReadingsPage.h"
#include "forms/ActionStamp.h"
#include "forms/WriteRights.h"

#include "controls/NimraNumEdit.h"
#include "forms/LookupCombo.h"
#include "forms/Widgets.h"
#include "ui/Colors.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "session/LastSave.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "kernel/WaitCursor.h"
#include "ui/DataSetModel.h"
#include "patterns/ListWindow.h"
#include "kernel/db/Query.h"
#include "masterdata/frmListGrpPpiste.h"
#include "station/IndexTotals.h"
#include "station/StationLists.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace IndexWindow;

// Builds the widgets and connections only. No meter or reading is fetched here: OpenMeters fills
// the list.
TIndexReadingsPage::TIndexReadingsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pgIndex"));

    grdIndex = NewListGrid(this, QStringLiteral("grdIndex"), GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Compteur / Index"), 240),
                           qCptModel, grdIndexDelegate, [this] { qCptAfterScroll(); });
    // A meter without litres on the day is written in red.
    grdIndexDelegate->Cells = [this](const DataSet &rows, int visibleRow, const QString &, CellLook &look) {
        // Runs while the grid paints, so it looks in the litres already held in memory rather than
        // asking the database for each row.
        if (MeterLitresOfDay(int(rows.fieldAt(visibleRow, QStringLiteral("ID_CPT")).asInteger())) < 1)
            look.text = TColorToQColor(clRed);
    };

    auto *right = new QWidget(this);
    auto *priceRow = new QHBoxLayout;
    edPVente = NewCompactAmountBox(right, QStringLiteral("edPVente"), 2);
    // The price is not typed here, yet the box is more than display: LoadMeterDay works out the
    // total from it and btnPostIndexClick posts its value.
    edPVente->setReadOnly(true);
    edPVente->setEnabled(false);
    auto *priceCaption = NewCaption(right, QStringLiteral("lPVente"), QStringLiteral("Prix Unitaire : "));
    priceCaption->setBuddy(edPVente);
    priceRow->addWidget(priceCaption);
    priceRow->addWidget(edPVente);
    priceRow->addStretch(1);

    pnlIdx = new QFrame(right);
    pnlIdx->setObjectName(QStringLiteral("pnlIdx"));
    static_cast<QFrame *>(pnlIdx)->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(pnlIdx);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    const QString n[3] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    QWidget *previous = nullptr;
    for (int k = 0; k < 3; ++k) {
        // Each shift takes three rows of the grid: title, readings, attendants. Shift 2 (k = 1)
        // therefore fills rows 3, 4 and 5.
        const int r = k * 3;
        auto *title = new QLabel(ShiftCaption(k + 1), pnlIdx);
        title->setObjectName(QStringLiteral("lTeam_") + n[k]);
        QFont tf = title->font();
        tf.setBold(true);
        title->setFont(tf);
        grid->addWidget(title, r, 0, 1, 6);

        edOldIdx[k] = NewAmountBox(pnlIdx, QStringLiteral("edOldIdx_") + n[k], 0, ColumnDigits::Integer);
        edNewIdx[k] = NewAmountBox(pnlIdx, QStringLiteral("edNewIdx_") + n[k], 0, ColumnDigits::Integer);
        cmbPpiste[k] = new TLookupCombo(pnlIdx);
        cmbPpiste[k]->setObjectName(QStringLiteral("cmbPpiste_") + n[k]);
        cmbPpiste[k]->setMaxVisibleItems(14);
        cmbPpiste[k]->setMinimumWidth(220);
        // btnGrp_1Click tells the shift from this object name, so the two must change together.
        btnGrp[k] = NewButton(pnlIdx, QStringLiteral("btnGrp_") + n[k], QStringLiteral("..."),
                              QStringLiteral("Sélectionner un grp de pompistes"));
        btnGrp[k]->setFixedWidth(28);
        // A shift's difference as posted: down to a new reading of 0 below the largest old one.
        lDif[k] = NewTotalLabel(pnlIdx, QStringLiteral("lDif_") + n[k]);
        static_cast<TFigureLabel *>(lDif[k])->setWidestText(WidestIntText(ColumnDigits::Integer));
        lDif[k]->setText(QStringLiteral("0"));

        auto *lOld = new QLabel(QStringLiteral("Anc. Index : "), pnlIdx);
        lOld->setBuddy(edOldIdx[k]);
        auto *lNew = new QLabel(QStringLiteral("Nouvel index : "), pnlIdx);
        lNew->setBuddy(edNewIdx[k]);
        auto *lGrp = new QLabel(QStringLiteral("Pompistes : "), pnlIdx);
        lGrp->setBuddy(cmbPpiste[k]);
        auto *lDifCaption = new QLabel(QStringLiteral("Différence"), pnlIdx);
        grid->addWidget(lOld, r + 1, 0);
        grid->addWidget(edOldIdx[k], r + 1, 1);
        grid->addWidget(lNew, r + 1, 2);
        grid->addWidget(edNewIdx[k], r + 1, 3);
        grid->addWidget(lDifCaption, r + 1, 4, Qt::AlignRight);
        grid->addWidget(lDif[k], r + 1, 5);
        grid->addWidget(lGrp, r + 2, 0);
        grid->addWidget(cmbPpiste[k], r + 2, 1, 1, 3);
        grid->addWidget(btnGrp[k], r + 2, 4, Qt::AlignLeft);

        // `previous` outlives the turn of the outer loop, which links the attendants of one shift
        // to the old reading of the next. The order is the one Enter follows in edDateIdxKeyPress.
        for (QWidget *w : {static_cast<QWidget *>(edOldIdx[k]), static_cast<QWidget *>(edNewIdx[k]),
                           static_cast<QWidget *>(cmbPpiste[k])}) {
            if (previous)
                QWidget::setTabOrder(previous, w);
            previous = w;
        }
        connect(btnGrp[k], &QPushButton::clicked, this, [this, k] {
            RunCommand([this, k] { btnGrp_1Click(btnGrp[k]); });
        });
    }
    // Columns 0 to 5 hold the boxes; the empty column 6 takes the spare width so that they stay
    // together on the left.
    grid->setColumnStretch(6, 1);
    // A line edit has no double-click signal, hence the filter.
    edOldIdx[0]->installEventFilter(this);

    pnlToolsIdx = new QWidget(right);
    pnlToolsIdx->setObjectName(QStringLiteral("pnlToolsIdx"));
    auto *tools = new QHBoxLayout(pnlToolsIdx);
    tools->setContentsMargins(0, 0, 0, 0);
    btnModifIndex = NewButton(pnlToolsIdx, QStringLiteral("btnModifIndex"), QStringLiteral("Modifier"),
                              QStringLiteral("Ajouter ou Modifier les index"));
    btnPostIndex = NewButton(pnlToolsIdx, QStringLiteral("btnPostIndex"), QStringLiteral("Valider"),
                             QStringLiteral("Valider les index"));
    btnCancelIndex = NewButton(pnlToolsIdx, QStringLiteral("btnCancelIndex"), QStringLiteral("Annuler"),
                               QStringLiteral("Annuler les modifications"));
    tools->addWidget(btnModifIndex);
    tools->addWidget(btnPostIndex);
    tools->addWidget(btnCancelIndex);
    tools->addStretch(1);

    lTotIdx_Idx = NewTotalLabel(right, QStringLiteral("lTotIdx_Idx"));
    lNbLitre_Idx = NewTotalLabel(right, QStringLiteral("lNbLitre_Idx"));
    // Three shifts of whole litres, each as large as a reading.
    static_cast<TFigureLabel *>(lNbLitre_Idx)->setWidestText(WidestIntText(ColumnDigits::Integer));
    lNbLitre_Idx->setText(QStringLiteral("0"));
    auto *totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addLayout(Captioned(right, QStringLiteral("Nbre de litres"), lNbLitre_Idx));
    totals->addLayout(Captioned(right, QStringLiteral("Index total"), lTotIdx_Idx));

    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pnlToolsIdx);
    column->addLayout(priceRow);
    column->addWidget(pnlIdx);
    column->addLayout(totals);
    column->addStretch(1);

    auto *page = new QHBoxLayout(this);
    page->addWidget(grdIndex);
    page->addWidget(right, 1);

    // textChanged also fires when code sets the text, which is why edNewIdxChange first looks at
    // m_loading. The old readings have no such connection, so filling them does not start the rule
    // again.
    for (int k = 0; k < 3; ++k)
        connect(edNewIdx[k], &QLineEdit::textChanged, this, [this, k] { RunCommand([this, k] { edNewIdxChange(k); }); });
    connect(btnModifIndex, &QPushButton::clicked, this, Command(this, &TIndexReadingsPage::btnModifIndexClick));
    connect(btnPostIndex, &QPushButton::clicked, this, Command([this] { btnPostIndexClick(); }));
    connect(btnCancelIndex, &QPushButton::clicked, this, Command(this, &TIndexReadingsPage::btnCancelIndexClick));
}

DataSet &TIndexReadingsPage::qCpt()
{
    return qCptModel->dataSet();
}

// Gives -1 when the list is empty or stands on no row; callers test for a negative value before
// they edit or fetch a reading.
int TIndexReadingsPage::CurrentMeter()
{
    if (qCpt().isEmpty() || qCpt().recNo() < 0)
        return -1;
    return int(qCpt().field(QStringLiteral("ID_CPT")).asInteger());
}

// A meter absent from the day's figures counts as 0 litres, and so is painted red.
qint64 TIndexReadingsPage::MeterLitresOfDay(int meterId) const
{
    return m_dayLitres.value(meterId, 0);
}

void TIndexReadingsPage::OpenMeters()
{
    ShowDayLitres();
    m_loading = true;  // the first meter is loaded below, once
    DataSet meters = Query(DM->db(), QStringLiteral("SELECT * FROM T_CPT  ORDER BY NO_ORD")).open();
    meters.setKeyFields(QStringLiteral("ID_CPT"));
    // Read again, the list stays on the meter it stood on.
    qCptModel->setDataSet(std::move(meters), qCptModel->currentKey());
    m_loading = false;
    // m_loading must be down by now, or this call would return at once and leave the boxes
    // unfilled.
    qCptAfterScroll();
}

// Reloads the selected meter only. The litres behind the red marks stay as they are until
// ShowDayLitres is called.
void TIndexReadingsPage::SetDay(const QDate &day)
{
    Day = day;
    LoadMeterDay(CurrentMeter(), Day);
}

// Fetches the litres of the meters in one go for the painting. The list's own rows do not change,
// so the view has to be told to repaint.
void TIndexReadingsPage::ShowDayLitres()
{
    m_dayLitres = StationDay(DM->db(), Day).LitresByMeter();
    grdIndex->viewport()->update();
}

// Shows a meter's day as stored, dropping whatever was typed, and ends in browse state. Posting,
// cancelling, scrolling and changing the day all rely on that.
void TIndexReadingsPage::LoadMeterDay(int meter, const QDate &day)
{
    m_meterShown = meter;
    StationDay stationDay(DM->db(), day);
    MeterReadings shown = stationDay.LoadMeter(meter);
    // A day not begun yet: its three rows are made, together, and read again (still
    // missing when the database refused them).
    if (shown.shiftsMissing) {
        DM->WriteAndCommit([&] { stationDay.MakeMissingShifts(ActionStamp(), meter); });
        shown = stationDay.LoadMeter(meter);
    }
    // Kept as the base of the next post, which replaces only the values the page has boxes for.
    m_read = shown;
    lNbLitre_Idx->setText(QStringLiteral("0"));
    // The stored values are shown as they are: the typing rules do not run on them.
    m_loading = true;
    // Lowers the flag however the function is left, an exception included. It lasts to the end of
    // the function, so m_loading is still up while stateChanged is emitted, and a meter change
    // made by a directly connected slot would be ignored by qCptAfterScroll.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_loading};
    edPVente->setAsCurrency(shown.price);
    for (int k = 0; k < 3; ++k) {
        const ShiftReading &s = shown.shifts[k];
        TeamIds[k] = s.id;
        edOldIdx[k]->setAsInteger(s.oldReading);
        edNewIdx[k]->setAsInteger(s.newReading);
        Litres[k] = s.litres;
        ShowDiff(k, Litres[k]);
        cmbPpiste[k]->setKeyValue(s.group);
    }
    lNbLitre_Idx->setText(QString::number(shown.litres()));
    // The day's litres at the price as the box holds it, to its 2 decimals.
    MeterReadings atShownPrice = shown;
    // The price is changed on a copy, so m_read keeps the one that was read.
    atShownPrice.price = edPVente->AsCurrency();
    lTotIdx_Idx->setText(FormatAmount(atShownPrice.amount()));
    IndexEditMode = QStringLiteral("B");
    emit stateChanged();
}

void TIndexReadingsPage::qCptAfterScroll()
{
    if (m_loading)
        return;
    // A move in the list takes back the end mark set by edDateIdxKeyPress, so Enter on the last
    // box goes on to further meters again.
    m_atLastMeter = false;
    LoadMeterDay(CurrentMeter(), Day);
}

// ---------------------------------------------------------------------------------------
// Typing

void TIndexReadingsPage::edNewIdxChange(int shift)
{
    // Without this, showing a stored day would recompute its starts and litres box by box, from a
    // mix of the old meter's values and the new one's.
    if (m_loading)
        return;
    if (IndexEditMode != QLatin1String("I") && IndexEditMode != QLatin1String("E")) {
        // Shift 1's rule runs in any state but browse; the others only in insert or edit.
        if (shift != 0 || IndexEditMode == QLatin1String("B"))
            return;
    }
    try {
        // A start of 0 counts as not filled in and is replaced; any other start of the shift being
        // typed is kept.
        if (edOldIdx[shift]->AsInteger() == 0)
            edOldIdx[shift]->setAsInteger(ReadingBefore(shift));
        Litres[shift] = ShiftLitres(shift);
    } catch (const ConversionError &) {
        // A box holds no number, as when it has just been emptied. Only the label goes to 0:
        // Litres keeps its last value and the later shifts are left alone.
        lDif[shift]->setText(QStringLiteral("0"));
        return;
    }
    ShowDiff(shift, Litres[shift]);
    // A later shift starts from the last reading entered before it: a shift left unread
    // in between passes on nothing, or the next one would sell the meter's whole index.
    // Its litres follow its new start, as the posting will count them.
    try {
        // Typing in shift 1 runs this for shifts 2 and 3, typing in shift 3 for none. The later
        // starts are overwritten even if they were typed by hand. With 1200 as shift 1's new
        // reading and shift 2 still at 0, shift 3 starts at 1200. A box without a number ends the
        // loop there, leaving the shifts after it as they were.
        for (int k = shift + 1; k < 3; ++k) {
            edOldIdx[k]->setAsInteger(ReadingBefore(k));
            Litres[k] = ShiftLitres(k);
            ShowDiff(k, Litres[k]);
        }
    } catch (const ConversionError &) {
    }
}

// Uses StationDay's own rule, so the litres shown while typing cannot drift from it. Throws
// ConversionError when either box holds no number.
qint64 TIndexReadingsPage::ShiftLitres(int shift) const
{
    return StationDay::ShiftLitres(edOldIdx[shift]->AsInteger(), edNewIdx[shift]->AsInteger());
}

qint64 TIndexReadingsPage::ReadingBefore(int shift)
{
    // Only the boxes the rule reads: a later box holding no number is no concern here.
    std::array<ShiftReading, 3> typed;
    // For shift 3 (index 2) this reads the new readings of shifts 1 and 2; for shift 1 it reads
    // none.
    for (int k = 0; k < shift; ++k)
        typed[k].newReading = edNewIdx[k]->AsInteger();
    typed[0].oldReading = edOldIdx[0]->AsInteger();
    return StationDay(DM->db(), Day).ReadingBefore(CurrentMeter(), typed, shift);
}

// Changes the box alone. Shift 1's difference is worked out again when its new reading next
// changes.
void TIndexReadingsPage::edOldIdx_1DblClick()
{
    if (CurrentMeter() < 0)
        return;
    edOldIdx[0]->setAsInteger(StationDay(DM->db(), Day).PreviousReading(CurrentMeter()));
}

// Moves on from the given box and returns true when it dealt with it; false leaves the key to the
// caller. On the last box it posts the meter and opens the next one for editing.
bool TIndexReadingsPage::edDateIdxKeyPress(QWidget *control)
{
    if (control == cmbPpiste[2]) {
        // The post did not go through: the page stays on this meter, and the key still counts as
        // taken.
        if (!btnPostIndexClick())
            return true;
        // Rows count from 0: in a list of five, row 3 moves on to row 4, while row 4 gives 5 < 5
        // and is the last.
        if (!m_atLastMeter && qCpt().recNo() + 1 < qCpt().recordCount()) {
            qCpt().next();
            qCptModel->syncViewToCursor();
        } else {
            // The last meter: the move finds no further row and marks the end of the list.
            if (m_atLastMeter)
                return true;
            // The first Enter on the last meter sets the mark and reopens the edit below. The next
            // one posts again but returns above, leaving the page in browse state.
            m_atLastMeter = true;
        }
        // The post ended in browse state, so editing has to be opened again before the next
        // readings are typed.
        btnModifIndexClick();
        return true;
    }
    const QList<QWidget *> chain = {edOldIdx[0], edNewIdx[0], cmbPpiste[0], edOldIdx[1], edNewIdx[1],
                                    cmbPpiste[1], edOldIdx[2], edNewIdx[2], cmbPpiste[2]};
    const int at = chain.indexOf(control);
    if (at >= 0) {
        // Cannot run past the end: the chain's last box, cmbPpiste[2], was handled above.
        chain[at + 1]->setFocus();
        return true;
    }
    if (control == edPVente) {
        edOldIdx[0]->setFocus();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Edit and post

void TIndexReadingsPage::btnModifIndexClick()
{
    if (!WriteAllowed)
        DenyWrite();
    if (CurrentMeter() < 0)
        return;
    IndexEditMode = QStringLiteral("E");
    // Sent before the focus is set, because a box that a listener enables can take the focus only
    // afterwards.
    emit stateChanged();
    edNewIdx[0]->setFocus();
}

void TIndexReadingsPage::btnCancelIndexClick()
{
    IndexEditMode = QStringLiteral("B");
    // The typed values are discarded by reading the stored day again.
    LoadMeterDay(CurrentMeter(), Day);
}

// Takes the readings from the boxes, checks them, writes them, then reloads the meter. True only
// when they were stored, which edDateIdxKeyPress needs before it leaves the meter.
bool TIndexReadingsPage::btnPostIndexClick()
{
    if (!WriteAllowed)
        DenyWrite();
    // Starting from what was read carries along the fields that have no box on the page.
    std::array<ShiftReading, 3> shifts = m_read.shifts;
    for (int k = 0; k < 3; ++k) {
        shifts[k].id = TeamIds[k];
        // A box holding no number throws here, before anything is checked or written.
        shifts[k].oldReading = edOldIdx[k]->AsInteger();
        shifts[k].newReading = edNewIdx[k]->AsInteger();
        shifts[k].group = cmbPpiste[k]->KeyValue();
    }
    // A refused posting writes nothing and leaves the typed readings in their boxes.
    try {
        StationDay::CheckReadings(shifts);
    } catch (const DayRefusal &refusal) {
        ShowInfo(refusal.message);
        // The refusal names the shift from 0 and the box at fault, so the focus lands where the
        // correction is due.
        const int k = refusal.shift;
        switch (refusal.box) {
        case DayRefusal::OldReading: edOldIdx[k]->setFocus(); break;
        case DayRefusal::Group: cmbPpiste[k]->setFocus(); break;
        default: edNewIdx[k]->setFocus(); break;
        }
        return false;
    }

    WaitCursor wait;
    const int meter = CurrentMeter();
    // Reloads when the function is left, even by an exception from the write. Being declared after
    // `wait`, it is destroyed first, so the wait cursor stays on during the reload. Unless the
    // typed values are kept, a refused write also reloads and emits posted.
    struct Reload {
        TIndexReadingsPage *page;
        int meter;
        bool keepTyped = false;
        ~Reload()
        {
            if (keepTyped)
                return;
            RunCommand([this] {
                page->LoadMeterDay(meter, page->Day);
                // The day's figures and the meters' red marks follow what was just posted.
                emit page->posted();
            });
        }
    } reload{this, meter, false};
    const bool stored = DM->WriteAndCommit(
        [&] { StationDay(DM->db(), Day).PostMeter(ActionStamp(), meter, shifts, edPVente->AsCurrency()); },
        AfterRefusal::StoredUnlessHeld);
    // Another station was posting the same readings: the page stays in edit with what was
    // typed, to be posted again once it is done.
    reload.keepTyped = !stored && LastSaveMetRowInUse(*DM);
    // These labels last only when the typed values are kept; otherwise the reload fills them again
    // on return.
    for (int k = 0; k < 3; ++k) {
        Litres[k] = shifts[k].litres;
        ShowDiff(k, Litres[k]);
    }
    return stored;
}

void TIndexReadingsPage::btnGrp_1Click(QPushButton *sender)
{
    TfrmListGrpPpiste picker(this);
    picker.PickerMode = true;
    picker.SelectedId = -1;
    // Closing the list without a choice leaves the shift's group as it was.
    if (Modal::exec(&picker) != QDialog::Accepted)
        return;
    const QString name = sender ? sender->objectName() : QString();
    // "btnGrp_2" gives index 1. Any other name than the first two, or no sender, falls to the
    // third shift.
    const int shift = name == QLatin1String("btnGrp_1") ? 0 : name == QLatin1String("btnGrp_2") ? 1 : 2;
    cmbPpiste[shift]->setKeyValue(picker.SelectedId);
}

void TIndexReadingsPage::ShowDiff(int shift, qint64 litres)
{
    lDif[shift]->setText(FormatIntAmount(litres));
}

bool TIndexReadingsPage::eventFilter(QObject *o, QEvent *e)
{
    if (o == edOldIdx[0] && e->type() == QEvent::MouseButtonDblClick)
        RunCommand([this] { edOldIdx_1DblClick(); });
    // The event is passed on, so the double click keeps its usual effect in the box as well.
    return QWidget::eventFilter(o, e);
}

void TIndexReadingsPage::FitWidth(int windowWidth)
{
    // The grid gives up its width before the boxes beside it do.
    const int meters = std::max(200, windowWidth - 690);
    qCptModel->setColumnWidth(0, meters);
    grdIndex->setMaximumWidth(meters + 4);
}

// Shifts are numbered from 1 here and from 0 in ShiftNames; a number without an entry gives an
// empty caption.
QString TIndexReadingsPage::ShiftCaption(int shift)
{
    return ShiftNames.value(shift - 1);
}
