#pragma once
// The columns of every list: one built from its caption and sizes, and the
// fixed ones most lists share (code, creation date, is-deleted flag).

#include "core/db/ListModel.h"

#include <QVector>

// A column placed and sized by its settings keys Position_Column_<iniName>
// and Width_Column_<iniName> (none when iniName is empty); dates are
// centred, money is right-aligned.
ListColumn GridColumn(const QString &name, const QString &field, const QString &caption, const QString &altCaption, int width,
                      int minWidth, const QString &iniName, ListColumn::Kind kind = ListColumn::Kind::Text);
// Whether a column shows before the user's settings say otherwise.
enum class ColumnShown { No, Yes };
// The record's code: fixed and right-aligned.
ListColumn IdColumn(const QString &name, ColumnShown shown = ColumnShown::No);
// The creation date: fixed and hidden.
ListColumn DcColumn(const QString &name);
// The is-deleted flag: fixed and hidden, always the last column.
ListColumn IsDelColumn(const QString &name);
// The column of that name among `columns`, to adjust it; std::logic_error
// when none has it.
ListColumn &NamedColumn(QVector<ListColumn> &columns, const QString &name);
// The columns of a view the main window hosts: code and creation date, the
// view's own, the comment, and the is-deleted flag.
QVector<ListColumn> FrameColumns(const QVector<ListColumn> &own);
