#include "station/frmMvtStk_Carb.h"

#include "controls/NimraNumEdit.h"
#include "core/BaseForm.h"
#include "core/Command.h"
#include "core/DataModule.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/LookupCombo.h"
#include "core/Messages.h"
#include "core/StatusPanels.h"
#include "core/Widgets.h"
#include "core/db/Query.h"
#include "core/frmCalendar.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

CardDescription TfrmMvtStk_Carb::Description()
{
    CardDescription d;
    d.name = QStringLiteral("frmMvtStk_Carb");
    d.caption = QStringLiteral("Régularisation des stocks carburant");
    d.rightsKey = QStringLiteral("mnRegulStock");
    d.sql = QStringLiteral("SELECT * FROM MVT_STK_CARB ORDER BY DATE_MVT");
    d.idField = QStringLiteral("ID_MVT");
    d.generator = QStringLiteral("GEN_ID_MVT_STK");
    d.size = QSize(560, 300);
    d.closeQuestion = DefaultCloseQuestion;
    // Yes saves and the window stays, in browse; No closes without saving.
    d.closeAfterSave = false;
    d.cancelOnNo = true;
    d.startOnLastRow = true;
    d.rightAskedByCommands = true;
    d.deleteRule.statements = {QStringLiteral("DELETE FROM MVT_STK_CARB WHERE ID_MVT=:ID_MVT")};
    return d;
}

TfrmMvtStk_Carb::TfrmMvtStk_Carb(QWidget *owner) : TRecordWindow(owner, Description(), nullptr, &SharedEditMode)
{
    btnEdit->setObjectName(QStringLiteral("btnModif"));
    btnPost->setText(QStringLiteral("Enregistrer"));
    btnPost->setToolTip(QStringLiteral("Enregistrer les informations"));
    mnClose->setText(QStringLiteral("Quitter"));
    // The tool bar's moves have their popup twins too.
    mnPrior = new QAction(QStringLiteral("Précédent"), PopMenu);
    mnPrior->setObjectName(QStringLiteral("mnPrior"));
    mnNext = new QAction(QStringLiteral("Suivant"), PopMenu);
    mnNext->setObjectName(QStringLiteral("mnNext"));
    PopMenu->insertActions(mnAdd, {mnPrior, mnNext});
    PopMenu->insertSeparator(mnAdd);
    connect(mnPrior, &QAction::triggered, this, Command([this] { btnPriorClick(); }));
    connect(mnNext, &QAction::triggered, this, Command([this] { btnNextClick(); }));

    cmbCuve = new TLookupCombo(pnlMain);
    cmbCuve->setObjectName(QStringLiteral("cmbCuve"));
    cmbCuve->setMinimumWidth(240);
    cmbCuve->setMaximumWidth(320);
    edDate = new QLineEdit(pnlMain);
    edDate->setObjectName(QStringLiteral("edDate"));
    edDate->setMaxLength(10);
    edDate->setFixedWidth(100);
    edDate->installEventFilter(this);
    btnDate = new QPushButton(QStringLiteral("..."), pnlMain);
    btnDate->setObjectName(QStringLiteral("btnDate"));
    btnDate->setToolTip(QStringLiteral("Calendrier"));
    btnDate->setFixedWidth(26);
    btnDate->setFocusPolicy(Qt::NoFocus);
    btnDate->setAutoDefault(false);
    edQte = NewAmountBox(pnlMain, QStringLiteral("edQte"), DecimalsCount);
    edQte->setFixedWidth(140);
    edPu = NewAmountBox(pnlMain, QStringLiteral("edPu"), 2);
    edPu->setFixedWidth(140);
    edLibelle = new QLineEdit(pnlMain);
    edLibelle->setObjectName(QStringLiteral("edLibelle"));
    edLibelle->setMaxLength(MotiveLength);
    TypeInCapitals(edLibelle);

    AddField(QStringLiteral("Cuve : "), cmbCuve);
    AddShortField(QStringLiteral("Date : "), edDate, btnDate);
    AddField(QStringLiteral("Quantité : "), edQte);
    AddField(QStringLiteral("Prix unitaire : "), edPu);
    AddField(QStringLiteral("Motif : "), edLibelle);
    setTabOrder(cmbCuve, edDate);
    setTabOrder(edDate, edQte);
    setTabOrder(edQte, edPu);
    setTabOrder(edPu, edLibelle);

    StatusBar->setPanel(0, DbUser);
    StatusBar->setPanel(1, QString::number(ExerciseYear));

    connect(cmbCuve, &QComboBox::activated, this, Command(this, &TfrmMvtStk_Carb::cmbCuveCloseUp));
    connect(btnDate, &QPushButton::clicked, this, Command(this, &TfrmMvtStk_Carb::btnDateClick));
}

void TfrmMvtStk_Carb::OpenLookups()
{
    cmbCuve->Open(QStringLiteral("SELECT ID_CUVE, ID_CARB, LIBELLE FROM T_CUVE"), QStringLiteral("ID_CUVE"),
                  QStringLiteral("LIBELLE"));
}

void TfrmMvtStk_Carb::ShowFields(bool hasRow)
{
    const DataSet &r = Rows();
    cmbCuve->setKeyValue(hasRow ? r.field(QStringLiteral("ID_CUVE")).asInteger() : -1);
    edDate->setText(hasRow ? DateToStr(r.field(QStringLiteral("DATE_MVT")).asDate()) : QString());
    edQte->setAsCurrency(hasRow ? r.field(QStringLiteral("QTE")).asAmount() : Amount());
    edPu->setAsCurrency(hasRow ? r.field(QStringLiteral("P_UNIT")).asAmount() : Amount());
    edLibelle->setText(hasRow ? r.field(QStringLiteral("LIBELLE")).asString().trimmed() : QString());
}

void TfrmMvtStk_Carb::ClearFields()
{
    CurrentId = -1;
    edDate->setText(DateToStr(QDate::currentDate()));
    edLibelle->setText(ProposedMotive);
    edQte->setAsCurrency(Amount());
    cmbCuve->setKeyValue(-1);
    edPu->setAsCurrency(Amount());
}

QWidget *TfrmMvtStk_Carb::FirstField()
{
    return cmbCuve;
}

void TfrmMvtStk_Carb::cmbCuveCloseUp()
{
    if (cmbCuve->KeyValue() < 0)
        return;
    DataSet &tanks = cmbCuve->ListRows();
    if (!tanks.locate(QStringLiteral("ID_CUVE"), cmbCuve->KeyValue()))
        return;
    edPu->setAsCurrency(DM->FuelSalePrice(int(tanks.field(QStringLiteral("ID_CARB")).asInteger())));
}

void TfrmMvtStk_Carb::edDateDblClick()
{
    edDate->setText(edDate->text().trimmed());
    if (edDate->text().isEmpty() || Confirm(QStringLiteral("Remplacer la date par la date du jour ?")))
        edDate->setText(DateToStr(QDate::currentDate()));
}

void TfrmMvtStk_Carb::btnDateClick()
{
    TfrmCalendar::PickInto(edDate, this);
}

bool TfrmMvtStk_Carb::eventFilter(QObject *o, QEvent *e)
{
    if (o == edDate && e->type() == QEvent::MouseButtonDblClick && edDate->isEnabled()) {
        RunCommand([this] { edDateDblClick(); });
        return true;
    }
    return TRecordWindow::eventFilter(o, e);
}

bool TfrmMvtStk_Carb::CheckFields()
{
    if (cmbCuve->KeyValue() < 0)
        return RefuseSave(QStringLiteral("La cuve est manquante !"), cmbCuve);
    const QDate date = StrToDate(edDate->text());
    if (!date.isValid())
        return RefuseSave(QStringLiteral("La date du mouvement est incorrecte !"), edDate);
    if (date.year() != ExerciseYear)
        return RefuseSave(QStringLiteral("La date du Mouvement ne correspond pas à l'exercice en cours !"), edDate);
    if (edQte->AsCurrency().isZero())
        return RefuseSave(QStringLiteral("La quantité doit être différente de 0 !"), edQte);
    if (edPu->AsCurrency().isNegative())
        return RefuseSave(QStringLiteral("Le Prix unitaire doit être >= 0 !"), edPu);
    edLibelle->setText(edLibelle->text().trimmed());
    if (edLibelle->text().isEmpty())
        return RefuseSave(QStringLiteral("Le motif de la régul. est manquant !"), edLibelle);
    return true;
}

qint64 TfrmMvtStk_Carb::WriteRow(bool insert, qint64 id)
{
    Query q(DM->db(), insert ? QStringLiteral("INSERT INTO MVT_STK_CARB        (ID_MVT, ID_CUVE, DATE_MVT, SENS,         "
                                              "LIBELLE, QTE, P_UNIT, USERID, DATEM) VALUES(:ID_MVT, :ID_CUVE, :DATE_MVT, "
                                              ":SENS,        :LIBELLE, :QTE, :P_UNIT, :USERID, :DATEM) ")
                             : QStringLiteral("UPDATE MVT_STK_CARB SET        ID_CUVE=:ID_CUVE,        SENS=:SENS,         "
                                              "DATE_MVT=:DATE_MVT,        P_UNIT=:P_UNIT,        LIBELLE=:LIBELLE,        "
                                              "QTE=:QTE,        USERID=:USERID,        DATEM=:DATEM WHERE ID_MVT=:ID_MVT"));
    const Amount quantity = edQte->AsCurrency();
    q.setParam(QStringLiteral("ID_MVT"), id);
    q.setParam(QStringLiteral("ID_CUVE"), cmbCuve->KeyValue());
    q.setParam(QStringLiteral("DATE_MVT"), StrToDate(edDate->text()));
    q.setParam(QStringLiteral("SENS"), quantity.isNegative() ? -1 : 1);
    q.setParam(QStringLiteral("LIBELLE"), edLibelle->text());
    q.setParam(QStringLiteral("QTE"), quantity);
    q.setParam(QStringLiteral("P_UNIT"), edPu->AsCurrency());
    q.setParam(QStringLiteral("USERID"), DbUser);
    q.setParam(QStringLiteral("DATEM"), QDate::currentDate());
    q.exec();
    return id;
}
