#pragma once
// Opening a grid's context menu over one of its regions, as a right click would.

#include "core/widgets/DataGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <functional>

// A point of one region of a grid, in the widget that receives the events
// there: "cell" (the cell of `row` and `column`), "header" (the header of
// `column`), "indicator" (the indicator of `row`) or "corner".
struct GridSpot {
    QWidget *target = nullptr;
    QPoint pos;
};

inline GridSpot gridSpot(DataGrid *grid, const QString &where, int row, int column)
{
    if (where == QLatin1String("header"))
        return {grid->horizontalHeader()->viewport(), QPoint(grid->horizontalHeader()->sectionViewportPosition(column) + 5, 5)};
    if (where == QLatin1String("indicator"))
        return {grid->verticalHeader()->viewport(), QPoint(3, grid->verticalHeader()->sectionViewportPosition(row) + 3)};
    if (where == QLatin1String("corner"))
        return {grid->findChild<QAbstractButton *>(), QPoint(3, 3)};
    return {grid->viewport(), grid->visualRect(grid->model()->index(row, column)).center()};
}

// A right click's context-menu event at the spot.
inline void sendContextMenu(const GridSpot &spot)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, spot.pos, spot.target->mapToGlobal(spot.pos));
    QApplication::sendEvent(spot.target, &event);
}

// Opens the grid's context menu over `where` of row 0 and `column` (see
// gridSpot); `whileOpen` runs on the menu once it shows, then the menu is
// closed. False when no menu opened.
inline bool withGridContextMenu(DataGrid *grid, const QString &where, int column, const std::function<void(QMenu *)> &whileOpen)
{
    const GridSpot spot = gridSpot(grid, where, 0, column);
    if (!spot.target)
        return false;
    bool opened = false;
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&opened, &whileOpen, poll] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            poll->stop();
            poll->deleteLater();
            opened = true;
            whileOpen(menu);
            menu->close();
        }
    });
    poll->start();
    sendContextMenu(spot);
    if (!opened)
        delete poll;
    return opened;
}
