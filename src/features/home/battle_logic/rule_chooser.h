#pragma once

// The drop-down chooser of the battle-logic editor: an outlined box with its label on the
// border and the shown entry's label inside, in "Klee One" at 24 px, spanning its column. A
// press opens the entries as a list on the canvas, under the box (above it when the room
// below is short), as a route with a clear barrier: a press beside the list or Escape closes
// it unchanged; a chosen entry closes it and is reported. Never a window of its own.

#include "features/home/battle_logic/rule_choices.h"

#include <QAbstractButton>

#include <functional>

namespace home::battleLogic {

class RuleChooser : public QAbstractButton
{
    Q_OBJECT

public:
    using Chosen = std::function<void(const QString &)>;

    RuleChooser(const QString &label, Choice choice, Chosen onChosen,
                const QString &key = QString(), QWidget *parent = nullptr);

    // New entries and shown value; repaints only when they differ.
    void setChoice(const Choice &choice);
    void setLabel(const QString &label);
    void setOnChosen(Chosen onChosen) { m_onChosen = std::move(onChosen); }
    const Choice &choice() const { return m_choice; }
    QString label() const { return m_label; }
    // The label of the shown entry (empty when no entry has the shown value).
    QString shownLabel() const;

    // Opens the list on the canvas; nothing without entries, when disabled, or outside a
    // navigator.
    void openMenu();
    bool isMenuOpen() const { return m_menuOpen; }
    // Reports the entry at `index` as if the player chose it from the list.
    void choose(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncAccessibility();

    QString m_label;
    Choice m_choice;
    Chosen m_onChosen;
    bool m_menuOpen = false;
};

}  // namespace home::battleLogic
