#pragma once
// The user's answers when a fuel purchase adds a fuel line: the fuel picked in the quick
// list, then its quantity and tank typed in the line dialog.
#include "support/TestSupport.h"
#include "controls/NimraNumEdit.h"
#include "forms/LookupCombo.h"
#include "kernel/Amount.h"
#include "ui/DataSetModel.h"
#include "station/frmAddArt_Quick.h"
#include "station/frmQte_Carb.h"

#include <QString>

namespace test {

inline Modal::Answer addFuelLine(int fuel, Amount quantity, int tank)
{
    return onWindow<TfrmAddArt_Quick>([=](TfrmAddArt_Quick &list) {
        ASSERT_TRUE(list.qCarb->dataSet().locate(QStringLiteral("ID_CARB"), fuel));
        Modal::answer(onWindow<TfrmQte_Carb>([=](TfrmQte_Carb &q) {
            q.edQte->setAsCurrency(quantity);
            q.cmbCuve->setKeyValue(tank);
            q.cmbCuveCloseUp();
            q.btnOk->click();
        }));
        list.grdCarbDblClick();
    });
}

} // namespace test
