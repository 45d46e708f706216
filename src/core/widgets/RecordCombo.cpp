#include "core/widgets/RecordCombo.h"

#include "core/db/Database.h"

#include <QComboBox>

void FillRecordCombo(QComboBox *combo, Statement &rows, int selectId)
{
    combo->clear();
    int selected = -1;
    while (rows.step()) {
        const qint64 id = rows.integer(QStringLiteral("id"));
        if (id == qint64(selectId) + 1)
            selected = combo->count();
        else if (rows.boolean(QStringLiteral("is_del")))
            continue;
        combo->addItem(rows.text(QStringLiteral("name")), id);
    }
    if (selectId == -2)
        selected = combo->count() - 1;
    combo->setCurrentIndex(selected);
}
