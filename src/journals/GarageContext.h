#pragma once
// What the garage form shares with its lists and the forms they open: which
// garage it shows, its money as the form holds it, and whether the garage
// has an owner and a responsible person. The garage form owns it and hands
// it to its lists; their forms reach it through the list.

#include "core/base/Money.h"

#include <functional>

struct GarageContext {
    // The garage the form shows; for a new garage, the id taken for it.
    int garageId = 0;
    // Its balance (0 for a new garage) and debt, kept in memory for the money forms.
    Money balance;
    Money debt;
    // The garage has an active link with the owner mark, with the responsible mark.
    bool hasOwner = false;
    bool hasResponsible = false;
    // Shows balance and debt on the garage form.
    std::function<void()> showMoney;
};
