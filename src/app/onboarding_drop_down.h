#pragma once

// The drop-down field of the onboarding pages: a box in the onboarding input look with its
// label on the border and the chosen entry's text inside. A press opens the entries as a list
// on the canvas, under the field (above it when the room below is short), as a dialog route
// with a clear barrier: a press outside the list or Escape closes it unchanged, a chosen
// entry closes it and is reported. Never a window of its own.

#include "toolkit/text.h"

#include <QAbstractButton>
#include <QList>
#include <QString>

#include <functional>

namespace theme::onboarding::dropdown {
inline constexpr int kHeight = 64;
inline constexpr int kSidePadding = 12;
inline constexpr int kArrowSize = 24;
inline constexpr int kItemHeight = 52;
inline constexpr int kMenuGap = 4;
inline constexpr int kMenuMaxRows = 6;
inline constexpr qreal kLabelSize = 18.0;
inline constexpr qreal kTextSize = 26.0;
}  // namespace theme::onboarding::dropdown

namespace app {

class OnboardingDropDown : public QAbstractButton
{
    Q_OBJECT

public:
    struct Entry
    {
        QString value;
        QString text;
    };

    explicit OnboardingDropDown(const QString &label, QWidget *parent = nullptr);

    void setEntries(const QList<Entry> &entries);
    const QList<Entry> &entries() const { return m_entries; }
    // The entry shown; a value that no entry has shows nothing.
    void setValue(const QString &value);
    QString value() const { return m_value; }
    QString shownText() const;
    // Runs with the value of an entry the player chose (also when it is the shown one).
    void setOnChosen(std::function<void(const QString &)> onChosen);

    // Opens the list on the canvas; nothing without entries or outside a navigator.
    void openMenu();
    bool isMenuOpen() const { return m_menuOpen; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncAccessibleText();

    QString m_label;
    QList<Entry> m_entries;
    QString m_value;
    std::function<void(const QString &)> m_onChosen;
    bool m_menuOpen = false;
};

}  // namespace app
