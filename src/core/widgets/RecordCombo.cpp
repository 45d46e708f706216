/*
 * Fills a record drop-down from a statement's rows, keeping the wanted record even when it is
 * soft-deleted.
 */
#include "core/widgets/RecordCombo.h"

#include "core/db/Database.h"

#include <QComboBox>

void FillRecordCombo(QComboBox *combo, Statement &rows, WantedRecord wanted)
{
    combo->clear();
    const std::optional<qint64> wantedId = wanted.id();
    int selected = -1;
    while (rows.step()) {
        const qint64 id = rows.integer(QStringLiteral("id"));
        // An empty optional never equals an id, so None and Last match no row here.
        if (id == wantedId)
            selected = combo->count();
        else if (rows.boolean(QStringLiteral("is_del")))
            continue;
        combo->addItem(rows.text(QStringLiteral("name")), id);
    }
    // Last with no rows listed gives -1, which selects nothing.
    if (wanted.isLast())
        selected = combo->count() - 1;
    combo->setCurrentIndex(selected);
}
