/*
 * Lists the articles so that a document window can add them as lines, one after another. Before
 * the window shows, the article ids of the document's lines are gathered into a set, which drives
 * both the row colours and the question asked when an article is taken twice. Double-click and
 * Enter end in the same routine, which fills the line editor from the current row and hands it the
 * document's own writer; the set and the list are then read again. LinesDataset, StoreLine and the
 * other document fields must be set before the window is shown.
 */
#include "masterdata/frmAddArt.h"

#include "ui/Command.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "patterns/frmQte.h"
#include "masterdata/frmArticle.h"
#include "masterdata/frmListArticle.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

const QString TfrmAddArt::AlreadyInDocument =
    QStringLiteral("L'article est déjà inséré dans le bon !\rVoulez-vous l'ajouter une seconde fois ?");

namespace {

ListDescription LinePicker()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    ListDescription d;
    d.name = QStringLiteral("frmAddArt");
    d.caption = QStringLiteral("Ajout d'Articles");
    // The bar code is read too, so that the type-ahead can search it; the unit and the family,
    // so that the delete compares what the card compares.
    d.statement.select = QStringLiteral("SELECT ID_ART, DESIG, P_VENTE, QT_ST, P_HA, TVA, CODE_B, UM, ID_FAM FROM FART");
    d.statement.order = QStringLiteral("DESIG");
    d.idField = QStringLiteral("ID_ART");
    d.labelField = QStringLiteral("DESIG");
    d.gridName = QStringLiteral("grdArt");
    d.size = QSize(640, 460);
    d.columns = {ArticleColumn("ID_ART", QStringLiteral("Ident."), 50),
                 ArticleColumn("DESIG", QStringLiteral("Désignation"), 350),
                 ArticleColumn("P_VENTE", QStringLiteral("Px Vente"), 100, right, true, true),
                 ArticleColumn("QT_ST", QStringLiteral("Qté en stock"), 100, right, true, true)};
    // The designation takes what the price and the stock leave.
    d.givingWay = QStringLiteral("DESIG");
    d.givingWayLeast = 40;
    d.panelWidths = {120, 60, 110, 70, 100};
    d.yearInPanel1 = true;
    d.countPanel = 2;
    d.countText = QStringLiteral(" Articles");
    d.search = SearchKind::TypeAhead;
    d.searchField = QStringLiteral("DESIG");
    d.blankExtendsSearch = false;
    d.zeroExtendsSearch = true;
    d.filterInStatusBar = true;
    d.editButton = QStringLiteral("btnEdit");
    d.deleteRule = ArticleDeleteRule();
    // Just the two questions are reworded here; the use check, the delete statement and the
    // compared columns stay those of the shared rule.
    d.deleteRule.questions = {{QStringLiteral("Etes-vous sûr de vouloir supprimer cet qArt ?"), mtWarning},
                              {QStringLiteral("Confirmez la suppression définitive de cet qArt ?"), mtConfirmation}};
    return d;
}

} // namespace

TfrmAddArt::TfrmAddArt(QWidget *owner) : TListWindow(owner, LinePicker())
{
    SpeedButton1 = btnClose;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Fermer cet écran"));
    btnEdit->setToolTip(QStringLiteral("Modifier les informations"));
    btnMenu->setText(QStringLiteral("Menu"));

    mnSearchFields = new QMenu(QStringLiteral("Champs de recherche ..."), PopMenu);
    mnSearchFields->setObjectName(QStringLiteral("mnSearchFields"));
    PopMenu->insertMenu(mnClose, mnSearchFields);
    mnSearchCode = NewMenuItem(mnSearchFields, QStringLiteral("mnSearchCode"), QStringLiteral("Code"));
    mnSearchDesig = NewMenuItem(mnSearchFields, QStringLiteral("mnSearchDesig"), QStringLiteral("Désignation"));
    mnSearchPrice = NewMenuItem(mnSearchFields, QStringLiteral("mnSearchPrice"), QStringLiteral("Prix de vente"));
    connect(mnSearchCode, &QAction::triggered, this, Command([this] { SetSearchField(QStringLiteral("CODE_B")); }));
    connect(mnSearchDesig, &QAction::triggered, this, Command([this] { SetSearchField(QStringLiteral("DESIG")); }));
    connect(mnSearchPrice, &QAction::triggered, this, Command([this] { SetSearchField(QStringLiteral("P_VENTE")); }));

    // The searched column stands out; the articles the document already has are in red.
    d.cells = [this](const DataSet &rows, int row, const QString &field, CellLook &look) {
        // The match is on the field name, so a search on CODE_B highlights nothing: that column is
        // read but not shown.
        if (field.compare(SearchFieldName, Qt::CaseInsensitive) == 0) {
            look.background = QColor(234, 234, 234);
            look.bold = true;
        }
        // Runs second and sets the background again: a cell of the searched column, on an article
        // already taken, keeps the bold of the first test but gets the red text and the yellow
        // background of this one.
        if (!m_inDocument.isEmpty() && InDocument(rows.fieldAt(row, QStringLiteral("ID_ART")).asInteger())) {
            look.text = Qt::red;
            look.background = QColor(253, 245, 200);
        }
    };

    // The list's own key handler is kept and called for the keys the new one does not take;
    // without it the list's keys would be lost.
    const auto listKeys = Behaviour->shortCut;
    Behaviour->shortCut = [this, listKeys](QKeyEvent *e) {
        const bool arrow = e->key() == Qt::Key_Up || e->key() == Qt::Key_Down;
        // Arrow keys can arrive with the keypad flag set, so that flag is masked out, while Shift,
        // Ctrl or Alt still rule the arrow out. Once the grid has the focus, arrows go on to the
        // list's handler.
        if (arrow && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !Grid->hasFocus()) {
            Grid->setFocus();
            return true;
        }
        return listKeys && listKeys(e);
    };
}

void TfrmAddArt::BeforeShow()
{
    ReadDocumentArticles();
}

void TfrmAddArt::AfterShow()
{
    TypeAheadText().clear();
    ApplyTypeAheadFilter();
}

// Clears the set first, so that no dataset, or one without ID_ART, leaves it empty: nothing is
// marked and nothing is asked. Lines with ids 7, 7 and null give the single entry 7.
void TfrmAddArt::ReadDocumentArticles()
{
    m_inDocument.clear();
    if (!LinesDataset)
        return;
    const DataSet &lines = LinesDataset->dataSet();
    const int article = lines.fieldIndex(QStringLiteral("ID_ART"));
    if (article < 0)
        return;
    // Every line, whatever filter the document window has on its lines.
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QVariant id = lines.rowValues(r).value(article);
        if (id.isValid())
            m_inDocument.insert(id.toLongLong());
    }
}

// The highlight depends on SearchFieldName, so the grid is repainted even where the new filter
// leaves the same rows.
void TfrmAddArt::SetSearchField(const QString &field)
{
    SearchFieldName = field;
    ApplyTypeAheadFilter();
    ShowCount();
    UpdateListButtons();
    Grid->viewport()->update();
}

// Takes the current article into the document. The id is kept from the start because the list is
// reloaded at the end and has to find its row again.
void TfrmAddArt::btnOkClick()
{
    if (Rows().isEmpty())
        return;
    const qint64 article = CurrentId();
    // Read again here so that the question goes by the lines as they are now, not by the marks
    // drawn earlier.
    ReadDocumentArticles();
    if (InDocument(article) && ShowMessageBox(AlreadyInDocument, mtConfirmation, mbYes | mbNo) != mrYes) {
        Grid->setFocus();
        return;
    }
    {
        // The inner block destroys the line editor before the list is reloaded.
        TfrmQte qte(this);
        qte.EditMode = QStringLiteral("I");
        qte.Kind = Kind;
        qte.LinesDataset = LinesDataset;
        qte.IdFact = IdFact;
        qte.PartnerId = PartnerId;
        qte.PartnerName = PartnerName;
        qte.IdArt = article;
        qte.Designation = Rows().field(QStringLiteral("DESIG")).asString();
        qte.lDesig->setText(qte.Designation);
        qte.Qty = Amount(1);
        // A purchase is booked at what the article costs, a sale at what it sells for.
        qte.Price = Rows().field(IsPurchase(Kind) ? QStringLiteral("P_HA") : QStringLiteral("P_VENTE")).asAmount();
        qte.PurchasePrice = Rows().field(QStringLiteral("P_HA")).asAmount();
        qte.TvaRate = TfrmQte::ProposedRate(Rows());
        qte.StockQty = Rows().field(QStringLiteral("QT_ST")).asAmount();
        qte.LineNum = -1;
        // A line being added has no number and no former quantity, hence -1 above and a zero
        // amount here.
        qte.OldQty = Amount();
        // A credit note's lines carry its sign; what the line names is an article.
        qte.Sign = Sign;
        qte.TypeArt = ArticleTypeArticle;
        qte.ExecAndStore(StoreLine);
    }
    // The stock the line moved, and the marks of the document's articles.
    ReadDocumentArticles();
    // Comes after the set is rebuilt, so the reloaded rows are drawn with the new marks. Both
    // steps run whatever the outcome of the line editor.
    ReloadAndLocate(article);
}

qint64 TfrmAddArt::OpenCard(qint64 id)
{
    TfrmArticle::Show(this, id);
    return id;
}

void TfrmAddArt::GridDoubleClick()
{
    btnOkClick();
}

void TfrmAddArt::GridEnter()
{
    btnOkClick();
}

