#pragma once
// "Today" for the whole program, through one replaceable source so tests can
// fix the date.

#include <QDate>
#include <functional>

QDate Today();
using TodayProvider = std::function<QDate()>;
// Returns the provider it replaces; an empty one restores the system clock.
TodayProvider SetTodayProvider(TodayProvider provider);
