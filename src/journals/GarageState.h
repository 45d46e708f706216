#pragma once
// The state of the garage form that its lists and the forms they open
// share: which garage it shows, its money as the form holds it, and
// whether the garage has an owner and a responsible person.

#include "core/base/Money.h"

#include <QPointer>

class TGaragesJournalEditRecForm;

// The garage the garage form shows; set before the form is made and kept after it closes.
extern int CurrentGarageID;
// The open garage form, while it is open.
extern QPointer<TGaragesJournalEditRecForm> GaragesJournalEditRecForm;
// Its balance (0 for a new garage) and debt, kept in memory for the money forms.
extern Money GarageBalance;
extern Money GarageDebt;
// The garage has an active link with the owner mark, with the responsible mark.
extern bool GarageHasOwner;
extern bool GarageHasResponsible;
