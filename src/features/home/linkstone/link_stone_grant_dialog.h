#pragma once

// The grant dialog ("リンクストーンを渡す：" and the target's name): the held stones with the
// manage right that the target does not hold, recomputed while it is open; a tap closes it and
// offers that stone to the target, who receives a transfer request.

#include "features/game/data/social_models.h"

#include <QWidget>

#include <functional>

namespace toolkit {
class TextLabel;
}

namespace home {

class CardColumn;
class DialogContext;

namespace linkstone {

class GrantView final : public QWidget
{
    Q_OBJECT

public:
    explicit GrantView(std::function<void(const QString &id)> choose, QWidget *parent = nullptr);

    void present(const QList<LinkStoneModel> &candidates);
    CardColumn *cards() const { return m_cards; }

private:
    std::function<void(const QString &)> m_choose;
    toolkit::TextLabel *m_empty;
    CardColumn *m_cards;
};

// Shows the grant dialog for `target`.
void showLinkStoneGrantDialog(DialogContext &context, const MemberModel &target);

}  // namespace linkstone
}  // namespace home
