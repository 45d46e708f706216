/*
 * Builds ListColumn values. GridColumn fills every field from its arguments and sets the alignment
 * by kind; the code, creation-date and is-deleted helpers derive fixed columns from it.
 * FrameColumns puts a view's own columns between the code and creation-date columns before them
 * and the comment and is-deleted columns after them. NamedColumn finds a column by name so that a
 * caller can adjust it in place.
 */
#include "core/widgets/ListColumns.h"

#include <stdexcept>

ListColumn GridColumn(const QString &name, const QString &field, const QString &caption, const QString &altCaption, int width,
                      int minWidth, const QString &iniName, ListColumn::Kind kind)
{
    ListColumn c;
    c.name = name;
    c.field = field;
    c.caption = caption;
    c.altCaption = altCaption;
    c.width = width;
    c.minWidth = minWidth;
    c.iniName = iniName;
    c.kind = kind;
    // Only Date and Money get an alignment here; any other kind keeps ListColumn's default
    // alignment.
    if (kind == ListColumn::Kind::Date)
        c.alignment = Qt::AlignCenter;
    if (kind == ListColumn::Kind::Money)
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

ListColumn IdColumn(const QString &name, ColumnShown shown)
{
    // An empty iniName gives the code column no stored position or width, and fixed keeps it out
    // of the settings loops in ReadIniFile and WriteIniFile.
    ListColumn id = GridColumn(name, QStringLiteral("id"), QStringLiteral("Код"), {}, 44, 44, {}, ListColumn::Kind::Integer);
    id.fixed = true;
    id.visible = shown == ColumnShown::Yes;
    id.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return id;
}

ListColumn DcColumn(const QString &name)
{
    ListColumn dc = GridColumn(name, QStringLiteral("dc"), QStringLiteral("Дата созд."), QStringLiteral("Дата создания"), 60, 60, {},
                               ListColumn::Kind::Date);
    dc.fixed = true;
    dc.visible = false;
    return dc;
}

ListColumn IsDelColumn(const QString &name)
{
    // No caption and zero width, and it starts hidden; the prints look it up by its is_del field
    // to leave it out.
    ListColumn isDel = GridColumn(name, QStringLiteral("is_del"), {}, {}, 0, 0, {}, ListColumn::Kind::Bool);
    isDel.fixed = true;
    isDel.visible = false;
    return isDel;
}

ListColumn &NamedColumn(QVector<ListColumn> &columns, const QString &name)
{
    for (ListColumn &c : columns)
        if (c.name == name)
            return c;
    // The message carries the name looked up, converted to std::string for the exception.
    throw std::logic_error(QStringLiteral("the list has no column %1").arg(name).toStdString());
}

QVector<ListColumn> FrameColumns(const QVector<ListColumn> &own)
{
    return QVector<ListColumn>{IdColumn(QStringLiteral("col_ID")), DcColumn(QStringLiteral("col_DC"))} + own
           + QVector<ListColumn>{GridColumn(QStringLiteral("col_Comment"), QStringLiteral("comment"), QStringLiteral("Примечание"), {}, 128, 72,
                                            QStringLiteral("Comment")),
                                 IsDelColumn(QStringLiteral("col_IsDel"))};
}
