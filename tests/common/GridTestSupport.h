#pragma once
// Opening a grid's context menu over one of its regions, as a right click
// would, and reading the texts a widget paints.

#include "core/widgets/DataGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QFontMetricsF>
#include <QMenu>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTimer>
#include <QVector>
#include <algorithm>
#include <functional>

// A point of one region of a grid, in the widget that receives the events
// there: "cell" (the cell of `row` and `column`), "header" (the header of
// `column`), "indicator" (the indicator of `row`), "corner" or "below" (the
// empty part of the cells' area under the last row).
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
    if (where == QLatin1String("below")) {
        const int last = grid->recordCount() - 1;
        const int bottom = last < 0 ? 0 : grid->rowViewportPosition(last) + grid->rowHeight(last);
        return {grid->viewport(), QPoint(10, bottom + (grid->viewport()->height() - bottom) / 2)};
    }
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

// The texts a widget paints, each with the rectangle it takes (widget
// coordinates, clipping not applied): render the widget onto it with
// QWidget::render. What a cell shows is what is painted inside its
// rectangle, and nothing painted outside it counts as shown.
class PaintedTexts : public QPaintDevice
{
public:
    struct Item {
        QString text;
        QRectF rect;
    };

    explicit PaintedTexts(const QSize &size) : m_size(size), m_engine(this) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QVector<Item> &items() const { return m_items; }
    // The items painted over `area`, even in part, left to right.
    QVector<Item> itemsIn(const QRectF &area) const
    {
        QVector<Item> in;
        for (const Item &item : m_items)
            if (area.intersects(item.rect))
                in << item;
        std::sort(in.begin(), in.end(), [](const Item &a, const Item &b) { return a.rect.left() < b.rect.left(); });
        return in;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    // Records text items; every other drawing is dropped.
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(PaintedTexts *device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        Type type() const override { return User; }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawRects(const QRectF *, int) override {}
        void drawRects(const QRect *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawLines(const QLine *, int) override {}
        void drawEllipse(const QRectF &) override {}
        void drawPoints(const QPointF *, int) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            const QFontMetricsF metrics(item.font());
            const QRectF rect(p.x(), p.y() - metrics.ascent(), metrics.horizontalAdvance(item.text()), metrics.height());
            m_device->m_items.append({item.text(), painter()->deviceTransform().mapRect(rect)});
        }

    private:
        PaintedTexts *m_device;
    };

    QSize m_size;
    mutable Engine m_engine;
    QVector<Item> m_items;
};
