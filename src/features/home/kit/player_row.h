#pragma once

// The row that shows another player in a list (friends, blocked players, the players present,
// the fame ranking, the members of a link stone): the face icon, title, name (its first 4 code
// points), the current-location line and the presence label, with room for a line under the
// location, content above the identity, content instead of the presence label and a control
// at the right. The row and its parts are updated in place.

#include "features/game/data/chat_models.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CharacterIdentity;

namespace toolkit {
class TextLabel;
}

namespace home {

class ListCard;

// A small filled dot and "オンライン" (bright green) or "オフライン" (dim white).
class PresenceLabel : public QWidget
{
    Q_OBJECT

public:
    explicit PresenceLabel(bool online, QWidget *parent = nullptr);

    void setOnline(bool online);
    bool isOnline() const { return m_online; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_online;
    toolkit::TextLabel *m_word;
};

// What one player row shows.
struct PlayerRowFields
{
    QString iconImageId{};
    QString iconBackgroundColor{};  // the colour text; the row turns it into a colour
    QString name{};                 // in full; the identity shows its first 4 code points
    QString title{};
    QString locationName{};
    bool isOnline = false;

    bool operator==(const PlayerRowFields &) const = default;
};

// The fields of a player known by an optional profile and a display name: the profile's face
// and colour unless empty (else "male-starter-warrior" on "#263238"), its trimmed name unless
// blank (else the display name), its trimmed title and its current location name.
PlayerRowFields playerRowFields(const std::optional<ChatCharacterProfileModel> &profile,
                                const QString &displayName, bool isOnline);

// The face shown for a player without one, and its background colour.
QString defaultPlayerImageId();
QString defaultPlayerIconBackground();

class PlayerRow : public QWidget
{
    Q_OBJECT

public:
    PlayerRow(const PlayerRowFields &fields, const QString &iconKey, QWidget *parent = nullptr);

    void setFields(const PlayerRowFields &fields);
    const PlayerRowFields &fields() const { return m_fields; }

    // A line under the location line (empty: none).
    void setAdditionalSubtitle(const QString &text);
    QString additionalSubtitle() const;
    // Content above the identity (taken over; replaces an earlier one; null: none).
    void setHeaderContent(QWidget *content);
    QWidget *headerContent() const { return m_header; }
    // Content shown instead of the presence label (taken over; null: the presence label).
    void setStatusContent(QWidget *content);
    QWidget *statusContent() const { return m_status; }
    // A control at the right (taken over; replaces an earlier one; null: none).
    void setTrailing(QWidget *control);
    QWidget *trailing() const { return m_trailing; }

    CharacterIdentity *identity() const { return m_identity; }
    PresenceLabel *presence() const { return m_presence; }

private:
    PlayerRowFields m_fields;
    CharacterIdentity *m_identity;
    QWidget *m_extra;
    toolkit::TextLabel *m_subtitle;
    PresenceLabel *m_presence;
    QWidget *m_header = nullptr;
    QWidget *m_status = nullptr;
    QWidget *m_trailing = nullptr;
};

// The keys of a row on its card.
struct PlayerRowKeys
{
    QString card{};
    QString row{};
};

// The row as one tap target named by the player's name, on an interactive card with a centred
// chevron (without one when `chevron` is false).
ListCard *buildPlayerRowCard(PlayerRow *row, const PlayerRowKeys &keys, std::function<void()> onTap,
                             bool chevron = true);
// The row on a card that buildPlayerRowCard made (for updating it in place).
PlayerRow *playerRowOf(QWidget *card);
// A new tap for the row's card, and its accessible name from the row's name.
void setPlayerRowCardTap(QWidget *card, std::function<void()> onTap);

}  // namespace home
