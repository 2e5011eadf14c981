#pragma once

// The social lists: the friend list ("フレンド一覧"), whose rows open the player menu. A list
// follows the client's social state while it is open; its rows are kept by player id.

#include "features/home/social/social_rules.h"

#include <QWidget>

#include <functional>

class CharacterIdentity;

namespace toolkit {
class TextLabel;
}

namespace home {

class DialogContext;

namespace social {

// A small filled dot and "オンライン" (bright green) or "オフライン" (dim white).
class SocialPresenceLabel : public QWidget
{
    Q_OBJECT

public:
    explicit SocialPresenceLabel(bool online, QWidget *parent = nullptr);

    void setOnline(bool online);
    bool isOnline() const { return m_online; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_online;
    toolkit::TextLabel *m_word;
};

// One row of a social list: the face icon, title, name (its first 4 code points), the
// current-location line and the presence label; the whole row is one tap target named by the
// player's name. Updated in place.
class SocialCharacterRow : public QWidget
{
    Q_OBJECT

public:
    SocialCharacterRow(const SocialRowFields &fields, const QString &iconKey,
                       QWidget *parent = nullptr);

    void setFields(const SocialRowFields &fields);
    const SocialRowFields &fields() const { return m_fields; }
    CharacterIdentity *identity() const { return m_identity; }
    SocialPresenceLabel *presence() const { return m_presence; }

private:
    SocialRowFields m_fields;
    CharacterIdentity *m_identity;
    SocialPresenceLabel *m_presence;
};

// Sends a social sync and shows the friend list.
void showFriendDialog(DialogContext &context);

}  // namespace social
}  // namespace home
