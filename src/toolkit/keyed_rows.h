#pragma once

// Rows of a list matched to their items by id on every refresh. A screen keeps one row widget
// per item id: a refresh updates the rows of ids it already shows, makes rows for new ids,
// moves rows whose items moved and removes rows whose ids are gone. Rows are never made anew
// for an item that is still there, so text typed into a row, its caret, its focus and the
// list's scroll position survive a refresh.
//
//     KeyedRows<FriendRow> m_rows{m_column};
//     m_rows.sync(friends, [](const FriendModel &f) { return f.playerId; },
//                 [this](const FriendModel &) { return new FriendRow(this); },
//                 [](FriendRow &row, const FriendModel &f) { row.show(f); });
//
// Rows in a layout take their places from it; rows of a widget that places its children
// itself (a two-column list, markers on a map) are its children, and rows() gives them in
// order for the owner to place.

#include <QBoxLayout>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

namespace toolkit {

template <typename Row>
class KeyedRows
{
public:
    // The rows live in `layout`, from index `firstIndex` on (what lies before it, a heading
    // say, is left alone).
    explicit KeyedRows(QBoxLayout *layout, int firstIndex = 0)
        : m_layout(layout), m_firstIndex(firstIndex)
    {
    }
    // The rows are children of `parent`, shown, and placed by it.
    explicit KeyedRows(QWidget *parent) : m_parent(parent) {}

    // Brings the rows in line with `items`, in their order. `keyOf(item)` gives the id;
    // `make(item)` makes a new row (its parent is set by the layout); `update(row, item)` shows
    // the item in the row, and runs for every item, new or kept. Items with an id seen earlier
    // in the same list are skipped. True when a row was made, moved or removed (false: the
    // same rows in the same order, each updated in place).
    template <typename Items, typename KeyOf, typename Make, typename Update>
    bool sync(const Items &items, KeyOf keyOf, Make make, Update update)
    {
        bool reshaped = false;
        QList<QString> order;
        QSet<QString> seen;
        int index = m_firstIndex;
        for (const auto &item : items) {
            const QString key = keyOf(item);
            if (seen.contains(key)) {
                continue;
            }
            seen.insert(key);
            order.append(key);
            Row *row = m_rows.value(key);
            if (row == nullptr) {
                reshaped = true;
                row = make(item);
                m_rows.insert(key, row);
                if (m_layout != nullptr) {
                    m_layout->insertWidget(index, row);
                } else {
                    row->setParent(m_parent);
                    row->setVisible(true);
                }
            } else if (m_layout != nullptr && m_layout->indexOf(row) != index) {
                reshaped = true;
                m_layout->removeWidget(row);
                m_layout->insertWidget(index, row);
            }
            update(*row, item);
            ++index;
        }
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (!seen.contains(it.key())) {
                reshaped = true;
                if (Row *gone = it.value()) {
                    if (m_layout != nullptr) {
                        m_layout->removeWidget(gone);
                    }
                    gone->setVisible(false);
                    gone->deleteLater();
                }
                it = m_rows.erase(it);
            } else {
                ++it;
            }
        }
        // Rows of a parent (no layout) that changed places.
        reshaped = reshaped || order != m_order;
        m_order = order;
        return reshaped;
    }

    // The row of `key`, or none.
    Row *row(const QString &key) const { return m_rows.value(key); }
    // The rows in the order shown.
    QList<Row *> rows() const
    {
        QList<Row *> ordered;
        ordered.reserve(m_order.size());
        for (const QString &key : m_order) {
            ordered.append(m_rows.value(key));
        }
        return ordered;
    }
    // The ids in the order shown.
    const QList<QString> &keys() const { return m_order; }
    qsizetype size() const { return m_order.size(); }
    bool isEmpty() const { return m_order.isEmpty(); }

private:
    QBoxLayout *m_layout = nullptr;
    QWidget *m_parent = nullptr;
    int m_firstIndex = 0;
    QHash<QString, QPointer<Row>> m_rows;
    QList<QString> m_order;
};

}  // namespace toolkit
