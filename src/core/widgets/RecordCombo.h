#pragma once
// A drop-down list of records: each item is a record's name and carries its id.

#include <QtGlobal>
#include <optional>

class QComboBox;
class Statement;

// The record a refilled list selects: none, the record with an id (listed
// even when it is soft-deleted), or the last item listed (a record just
// created has the largest id, so the list shows it last).
class WantedRecord
{
public:
    static WantedRecord None() { return WantedRecord(Kind::None, 0); }
    static WantedRecord Id(qint64 id) { return WantedRecord(Kind::Id, id); }
    static WantedRecord Last() { return WantedRecord(Kind::Last, 0); }

    // The id wanted; none when no record or the last one is.
    std::optional<qint64> id() const { return m_kind == Kind::Id ? std::optional<qint64>(m_id) : std::nullopt; }
    bool isLast() const { return m_kind == Kind::Last; }

private:
    enum class Kind { None, Id, Last };
    WantedRecord(Kind kind, qint64 id) : m_kind(kind), m_id(id) {}

    Kind m_kind;
    qint64 m_id;
};

// Rebuilds the list from rows with the columns id, name and is_del, in the
// order the statement returns them, and selects `wanted`: a wanted record
// is listed even when soft-deleted; other soft-deleted rows are left out; a
// wanted id no row has selects nothing. Emits the list's change signals like
// any setCurrentIndex; block them where that matters.
void FillRecordCombo(QComboBox *combo, Statement &rows, WantedRecord wanted);
