#pragma once
// A drop-down list of the codes of a program enumeration (a charge's type or
// frequency, a user's access level): each item carries its code as item
// data, and the list is read and set by code, so the order of its items
// never decides a stored code.

#include "core/base/NamedCode.h"

#include <QComboBox>
#include <QVariant>
#include <QVector>
#include <optional>

// Appends an item per code, named as `codes` names it.
template <typename Code>
void AddCodeItems(QComboBox *combo, const QVector<NamedCode<Code>> &codes)
{
    for (const NamedCode<Code> &named : codes)
        combo->addItem(named.name, QVariant::fromValue(named.code));
}

// Selects the item that carries `code`; none when no item does.
template <typename Code>
void SelectCode(QComboBox *combo, Code code)
{
    combo->setCurrentIndex(combo->findData(QVariant::fromValue(code)));
}

// The code the current item carries; none when no item is current or it carries no code.
template <typename Code>
std::optional<Code> CurrentCode(const QComboBox *combo)
{
    const QVariant data = combo->currentData();
    if (data.metaType() != QMetaType::fromType<Code>())
        return std::nullopt;
    return data.value<Code>();
}
