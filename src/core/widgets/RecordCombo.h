#pragma once
// A drop-down list of records: each item is a record's name and carries its id.

class QComboBox;
class Statement;

// Rebuilds the list from rows with the columns id, name and is_del, in the
// order the statement returns them. selectId is the wanted id minus 1: that
// record is listed even when soft-deleted, and selected; -1 selects nothing,
// -2 the last item; other soft-deleted rows are left out. Emits the list's
// change signals like any setCurrentIndex; block them where that matters.
void FillRecordCombo(QComboBox *combo, Statement &rows, int selectId);
