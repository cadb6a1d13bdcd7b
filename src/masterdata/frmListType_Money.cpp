#include "masterdata/frmListType_Money.h"
#include "kernel/Clock.h"

#include "ui/Command.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "masterdata/frmTypeMoney.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

REGISTER_WINDOW("mnTypeMoney", TfrmListType_Money);

namespace {

// A drop-down list that tells when its list closes, whether or not a line was chosen.
class CloseUpCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> OnCloseUp;
    void showPopup() override
    {
        m_dropped = true;
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // Qt also hides a list that was never shown, when the box goes.
        if (!std::exchange(m_dropped, false))
            return;
        if (OnCloseUp)
            OnCloseUp();
    }

private:
    bool m_dropped = false;
};

} // namespace

ListDescription TfrmListType_Money::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListType_Money");
    d.caption = QStringLiteral("Type de monnaies");
    d.statement.select = QStringLiteral("SELECT * FROM T_TYPE_MONEY");
    d.statement.order = QStringLiteral("TYPE_MONEY, VAL_MONEY DESC");
    d.idField = QStringLiteral("ID_MONEY");
    d.labelField = QStringLiteral("LIB_MONEY");
    d.gridName = QStringLiteral("grdTypeMoney");
    d.size = QSize(470, 420);
    d.keepsPosition = false;
    d.printTitle = d.caption;
    DataSetColumn kind{QStringLiteral("TYPE_MONEY"), QStringLiteral("Type"), 80};
    kind.format = [](const Field &f) {
        return f.asInteger() != MoneyKindNote ? QStringLiteral("Pièce") : QStringLiteral("Billet");
    };
    d.columns = {kind,
                 {QStringLiteral("VAL_MONEY"), QStringLiteral("Valeur"), 80, Qt::AlignCenter},
                 {QStringLiteral("LIB_MONEY"), QStringLiteral("Libellé"), 305}};
    // A SMALLINT, shown without blanks.
    d.columns[1].widest = QStringLiteral("-32768");
    d.panelWidths = {100, 60, 100};
    d.sortable = false;
    d.selectionBackground = QColor(0, 0, 128);
    d.editButton = QStringLiteral("btnModif");
    d.enterOpensCard = false;
    d.ctrlFCloses = false;
    d.deleteRule = MoneyDeleteRule();
    return d;
}

DeleteRule TfrmListType_Money::MoneyDeleteRule()
{
    DeleteRule rule;
    // The money counts name a denomination by key: without it a count would lose its
    // pieces of that kind and its total.
    rule.usageSql = QStringLiteral("SELECT FIRST 1 ID_MONEY FROM F_MONEY WHERE ID_MONEY=:ID");
    rule.statements = {QStringLiteral("DELETE FROM T_TYPE_MONEY WHERE ID_MONEY=:ID")};
    rule.comparedColumns = TfrmTypeMoney::WrittenColumns();
    return rule;
}

TfrmListType_Money::TfrmListType_Money(QWidget *owner) : TListWindow(owner, Description())
{
    grdTypeMoney = Grid;
    grdTypeMoney->setShowGrid(true);
    btnEdit->setText(QStringLiteral("Modifier"));
    btnEdit->setToolTip(QStringLiteral("Modifier les informations"));

    auto *pnlType = new QWidget(this);
    pnlType->setObjectName(QStringLiteral("pnlType"));
    auto *row = new QHBoxLayout(pnlType);
    row->setContentsMargins(6, 4, 6, 4);
    auto *kinds = new CloseUpCombo(pnlType);
    cmbTypeMoney = kinds;
    cmbTypeMoney->setObjectName(QStringLiteral("cmbTypeMoney"));
    cmbTypeMoney->addItems({QStringLiteral("<Tous>"), QStringLiteral("Billets"), QStringLiteral("Pièces")});
    cmbTypeMoney->setCurrentIndex(-1);
    cmbTypeMoney->setMinimumWidth(120);
    auto *caption = new QLabel(QStringLiteral("Type monnaie : "), pnlType);
    caption->setBuddy(cmbTypeMoney);
    row->addWidget(caption);
    row->addWidget(cmbTypeMoney);
    row->addStretch(1);
    pnlType->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, pnlType);
    // The rows are read again each time the list of kinds closes, chosen or not; a choice
    // made with the keys alone reads them too.
    kinds->OnCloseUp = Command(this, &TfrmListType_Money::cmbTypeMoneyCloseUp);
    connect(cmbTypeMoney, &QComboBox::activated, this, Command(this, &TfrmListType_Money::cmbTypeMoneyCloseUp));

    StatusBar->setPanel(0, DbUser);
    StatusBar->setPanel(1, QString::number(ExerciseYear));
    StatusBar->setPanel(2, DateToStr(Today()));
}

void TfrmListType_Money::BeforeShow()
{
    // A management list only: nothing is handed back.
    PickerMode = false;
}

void TfrmListType_Money::AfterShow()
{
    // The login name, not the user's: what this window has always shown.
    StatusBar->setPanel(0, DbUser);
}

void TfrmListType_Money::cmbTypeMoneyCloseUp()
{
    const int chosen = cmbTypeMoney->currentIndex();
    if (chosen <= 0)
        OpenWhere(QString(), Order::Described);
    else {
        SqlParams.insert(QStringLiteral("TYPE_MONEY"), chosen - 1);
        OpenWhere(QStringLiteral("TYPE_MONEY=:TYPE_MONEY"), Order::Described);
    }
    Rows().first();
    Model->syncViewToCursor();
    UpdateListButtons();
}

qint64 TfrmListType_Money::OpenCard(qint64 id)
{
    TfrmTypeMoney card(this);
    card.CurrentId = Rows().isEmpty() ? -1 : id;
    Modal::exec(&card);
    // The rows are read again with the same kind, the first one current.
    return -1;
}
