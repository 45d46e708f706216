#pragma once
// The rows of one list query, read whole into memory (no cursor stays open),
// shown through a table model. Every result column stays readable by name;
// the grid columns choose which of them are shown and how.

#include "core/base/Money.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <functional>

class Statement;

struct ListColumn {
    enum Kind { Text, Integer, Money, Date, Bool };

    QString name;       // component name, e.g. "col_Name"
    QString field;      // result column, e.g. "name"
    QString caption;
    QString altCaption; // longer caption used in prints, when not empty
    Kind kind = Text;
    bool visible = true;
    int width = 128;
    int minWidth = 0;
    bool fixed = false; // cannot be moved or resized
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool footerSum = false;
    // Settings-key suffix ("Name", "Comment", ...); empty: no position/width keys.
    QString iniName;
    // Custom display text; the default formats by kind.
    std::function<QString(const QVariant &)> format;
};

class ListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The raw value of a cell, for sorting and searching by value.
    static constexpr int ValueRole = Qt::UserRole + 1;

    explicit ListModel(QObject *parent = nullptr);

    void setColumns(QVector<ListColumn> columns);
    const QVector<ListColumn> &columns() const { return m_columns; }
    ListColumn &column(int i) { return m_columns[i]; }
    int columnByName(const QString &name) const; // -1 when absent

    // Replaces the rows by every row of the statement.
    void load(Statement &query);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Any result column of a row, shown or not.
    QVariant field(int row, const QString &fieldName) const;
    qint64 id(int row) const;
    int rowOfId(qint64 id) const; // -1 when absent
    bool isDeleted(int row) const;
    // Sum of a money or number column over every row (footer sums).
    Money sum(int column) const;
    QString displayText(int row, int column) const;
    QString keyField() const { return m_keyField; }
    void setKeyField(const QString &f) { m_keyField = f; }

    static QString formatValue(const ListColumn &column, const QVariant &value);

private:
    QVector<ListColumn> m_columns;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex;
    QVector<int> m_columnField; // grid column -> result column, -1 when missing
    // Rows one after another, m_fieldNames.size() cells each.
    QVector<QVariant> m_cells;
    int m_rowCount = 0;
    int m_stride = 0;
    const QVariant &cell(int row, int f) const { return m_cells[qsizetype(row) * m_stride + f]; }
    QString m_keyField = QStringLiteral("id");
    int m_isDelField = -1;
    void mapColumns();
};
