/*
 * Publishes the data module through DM while it lives.
 */
#include "core/DataModule.h"

TDM *DM = nullptr;

TDM::TDM(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    DM = this;
}

TDM::~TDM()
{
    // A module created later may have taken DM over; its pointer must survive the end of this one.
    if (DM == this)
        DM = nullptr;
}
