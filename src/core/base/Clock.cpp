/*
 * Uses one installed date source, or the system clock while none is installed.
 */
#include "core/base/Clock.h"

namespace {
TodayProvider provider;
}

QDate Today() { return provider ? provider() : QDate::currentDate(); }

TodayProvider SetTodayProvider(TodayProvider p)
{
    std::swap(p, provider);
    return p;
}
