#pragma once
// A list column that a catalog adds to the base columns: shown, movable and
// sized, its position and width stored under Position_Column_<iniName> and
// Width_Column_<iniName>.

#include "core/db/ListModel.h"

inline ListColumn CatalogColumn(const QString &name, const QString &field, const QString &caption, const QString &altCaption,
                                int width, int minWidth, const QString &iniName)
{
    ListColumn c;
    c.name = name;
    c.field = field;
    c.caption = caption;
    c.altCaption = altCaption;
    c.width = width;
    c.minWidth = minWidth;
    c.iniName = iniName;
    return c;
}
