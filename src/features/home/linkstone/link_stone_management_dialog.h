#pragma once

// The management dialog "リンクストーン管理": the way to create a stone from a raw one, and
// one card per held stone with its member count, the badge of the stone set for chat and the
// button that sets or unsets it; a tap on a card opens the stone's details. It follows the
// client's link stones and chat target while it is open; its cards are kept by stone id.

#include "features/home/linkstone/link_stone_rules.h"

#include <QWidget>

#include <functional>

namespace toolkit {
class TextLabel;
}

namespace home {

class CardColumn;
class DialogContext;
class RichImageButton;

namespace linkstone {

class ManagementView final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> create;
        std::function<void(const QString &id)> toggle;
        std::function<void(const QString &id)> openDetail;
    };

    explicit ManagementView(Actions actions, QWidget *parent = nullptr);

    // Shows the rows; returns early when they equal those shown.
    void present(const QList<ManagementRow> &rows);
    const QList<ManagementRow> &rows() const { return m_rows; }
    RichImageButton *createButton() const { return m_create; }
    CardColumn *cards() const { return m_cards; }

private:
    QWidget *makeCard(const ManagementRow &row);
    void updateCard(QWidget &card, const ManagementRow &row);

    Actions m_actions;
    QList<ManagementRow> m_rows;
    bool m_presented = false;
    RichImageButton *m_create;
    toolkit::TextLabel *m_empty;
    CardColumn *m_cards;
};

// Sends a social sync and shows the management dialog.
void showLinkStoneDialog(DialogContext &context);

}  // namespace linkstone
}  // namespace home
