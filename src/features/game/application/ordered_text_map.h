#pragma once

// Small collections keyed by text that remember the order in which keys were first added:
// the chat histories and unread marks, and the read marks of the support inbox, keep that
// order where the server and the preferences store see it. They hold a few hundred entries
// at most, so removal walks the key list.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

// Values by key. A key that is stored again keeps its place; a new key goes to the end.
template <typename V>
class OrderedTextMap
{
public:
    bool isEmpty() const { return m_keys.isEmpty(); }
    qsizetype size() const { return m_keys.size(); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    // In the order in which they were first stored.
    const QStringList &keys() const { return m_keys; }

    // The value under the key, or nullptr.
    const V *find(const QString &key) const
    {
        const auto it = m_values.constFind(key);
        return it == m_values.cend() ? nullptr : &*it;
    }

    void insert(const QString &key, V value)
    {
        const auto it = m_values.find(key);
        if (it != m_values.end()) {
            *it = std::move(value);
            return;
        }
        m_keys.append(key);
        m_values.insert(key, std::move(value));
    }

    bool remove(const QString &key)
    {
        if (!m_values.remove(key))
            return false;
        m_keys.removeOne(key);
        return true;
    }

    void clear()
    {
        m_keys.clear();
        m_values.clear();
    }

private:
    QStringList m_keys;
    QHash<QString, V> m_values;
};

// Texts in the order in which they were first added.
class OrderedTextSet
{
public:
    bool isEmpty() const { return m_values.isEmpty(); }
    qsizetype size() const { return m_values.size(); }
    bool contains(const QString &value) const { return m_index.contains(value); }
    const QStringList &values() const { return m_values; }

    // False when the value was there already.
    bool insert(const QString &value)
    {
        if (m_index.contains(value))
            return false;
        m_index.insert(value);
        m_values.append(value);
        return true;
    }

    bool remove(const QString &value)
    {
        if (!m_index.remove(value))
            return false;
        m_values.removeOne(value);
        return true;
    }

    void clear()
    {
        m_values.clear();
        m_index.clear();
    }

private:
    QStringList m_values;
    QSet<QString> m_index;
};
