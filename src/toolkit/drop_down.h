#pragma once

// The drop-down field of the canvas: a box in the text field's look, with its label on the
// border and the chosen entry's text inside. A press, Space, Enter or Alt+Down opens the
// entries as a list on the canvas under the field (above it when the room below is short), as
// a dialog route with a clear barrier: the current entry has the focus, Up and Down move it,
// Enter or Space chooses, a press outside the list or Escape closes it unchanged. Up and Down
// on the closed field choose the previous or next entry at once. Never a window of its own.
// The control key is the objectName; each entry of the open list is named after it with
// "-item-" and its index.

#include "toolkit/theme.h"

#include <QAbstractButton>
#include <QList>
#include <QString>

#include <functional>

namespace toolkit {

class DropDown : public QAbstractButton
{
    Q_OBJECT

public:
    struct Entry
    {
        QString value;
        QString text;

        bool operator==(const Entry &) const = default;
    };
    using Chosen = std::function<void(const QString &)>;

    explicit DropDown(const QString &label,
                      const theme::TextFieldStyle &style = theme::textFieldStyle(),
                      QWidget *parent = nullptr);

    void setEntries(const QList<Entry> &entries);
    const QList<Entry> &entries() const { return m_entries; }
    // The entry shown; a value that no entry has shows nothing.
    void setValue(const QString &value);
    QString value() const { return m_value; }
    QString shownText() const;
    // Runs with the value of an entry the player chose that differs from the shown one.
    void setOnChosen(Chosen onChosen) { m_onChosen = std::move(onChosen); }

    // Opens the list on the canvas; nothing without entries or outside a navigator.
    void openMenu();
    bool isMenuOpen() const { return m_menuOpen; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont textFont() const;
    QFont labelFont() const;
    QRectF boxRect() const;
    void choose(const QString &value);
    void syncAccessibleText();

    QString m_label;
    theme::TextFieldStyle m_style;
    QList<Entry> m_entries;
    QString m_value;
    Chosen m_onChosen;
    bool m_menuOpen = false;
};

}  // namespace toolkit
