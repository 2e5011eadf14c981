#pragma once

// The detail dialog "リンクストーン詳細": a stone's name, description (a field with
// "説明を保存" for a holder with the manage right, else plain text), member count, the
// player's own right and "捨てる", beside the members, each a social row with the member's
// right and presence, the chip "自分" or the right button, and the player menu on a tap. It
// follows the held stone with its id and shows the stone it opened with once the player no
// longer holds it. The question before discarding, and the member menu, are here too.

#include "features/home/kit/dialog_kit.h"
#include "features/home/linkstone/link_stone_rules.h"

#include <functional>
#include <optional>

class QBoxLayout;

namespace toolkit {
class ScrollView;
class TextLabel;
}  // namespace toolkit

namespace home {

class DialogContext;
class RichImageButton;

namespace linkstone {

class Divider;
class LimitedTextArea;

class LinkStoneDetailDialog final : public FramedDialog
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const LinkStoneModel &, const LinkStoneHolderModel &)> memberTap;
        std::function<void(const LinkStoneModel &, const LinkStoneHolderModel &, bool grant)>
            rightChange;
        std::function<void(const LinkStoneModel &, const QString &description)> saveDescription;
        std::function<void(const LinkStoneModel &)> discard;
    };

    LinkStoneDetailDialog(const LinkStoneModel &stone, const QString &ownId, Actions actions,
                          QWidget *parent = nullptr);

    // A rebuild with the stone as it is now; the description field keeps an edit while the
    // stone's description stays.
    void present(const LinkStoneModel &stone, const QString &ownId);
    const LinkStoneModel &stone() const { return m_stone; }

    // The description field, none without the manage right.
    LimitedTextArea *descriptionField() const { return m_field; }
    RichImageButton *saveButton() const { return m_save; }
    RichImageButton *discardButton() const { return m_discard; }
    QWidget *memberCard(const QString &playerId) const;

private:
    LinkStoneDetailDialog(QWidget *body, const LinkStoneModel &stone, const QString &ownId,
                          Actions actions, QWidget *parent);
    void buildDescription();
    void syncMembers();
    void arrange();

    LinkStoneModel m_stone;
    QString m_ownId;
    Actions m_actions;
    std::optional<bool> m_builtForManage;

    QWidget *m_panes;
    QBoxLayout *m_panesLayout;
    Divider *m_paneDivider;
    QWidget *m_details;
    toolkit::TextLabel *m_name;
    QWidget *m_descriptionBox;
    LimitedTextArea *m_field = nullptr;
    RichImageButton *m_save = nullptr;
    toolkit::TextLabel *m_descriptionText = nullptr;
    QWidget *m_info;
    QBoxLayout *m_infoLayout;
    QWidget *m_infoLines;
    toolkit::TextLabel *m_count;
    toolkit::TextLabel *m_ownRight;
    RichImageButton *m_discard;
    toolkit::ScrollView *m_membersScroll;
    toolkit::TextLabel *m_noMembers;
    CardColumn *m_members;
};

// Shows the detail dialog of `stone` above what is open.
void showLinkStoneDetailDialog(DialogContext &context, const LinkStoneModel &stone);

// Asks before discarding `stone`; on a yes while the screen is shown, leaves the stone (when
// the player still holds it) and answers true; otherwise answers false.
void confirmLinkStoneDiscard(DialogContext &context, const LinkStoneModel &stone,
                             std::function<void(bool)> answered);

// The player menu for a member of `stone`, offering to take the stone away and the right.
void showLinkStoneMemberMenu(DialogContext &context, const LinkStoneModel &stone,
                             const LinkStoneHolderModel &holder);

}  // namespace linkstone
}  // namespace home
