#pragma once

// The content that every social list shares: an optional count line, the player rows (in two
// columns, or one under the other) kept by player id, or the text for an empty list. A list
// shows what it is handed and keeps nothing else; its dialog hands it the client's lists on
// every refresh.

#include "features/home/kit/player_row.h"
#include "features/home/social/social_rules.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace toolkit {
class TextLabel;
}

namespace home::social {

// One row of a list.
struct PlayerListEntry
{
    QString playerId{};
    PlayerRowFields fields{};
    std::function<void()> tap{};
    // A member of the location: the CP meter instead of the presence label.
    std::optional<MemberCp> cp{};
    // A ranking row: the rank and the fame above the player.
    std::optional<RankingHeader> ranking{};
};

// The keys of a list; the row keys are prefixes that the player id completes.
struct PlayerListKeys
{
    QString content{};
    QString list{};
    QString card{};
    QString row{};
    QString icon{};
    QString cpMeter{};
    QString rank{};
    QString rankFame{};
};

class PlayerListView : public QWidget
{
    Q_OBJECT

public:
    enum class Layout
    {
        twoColumns,
        oneColumn
    };

    PlayerListView(const PlayerListKeys &keys, const QString &emptyText, Layout layout,
                   bool countLine, QWidget *parent = nullptr);

    // The rows in the order given; `countText` fills the count line when the list has one.
    void present(const QList<PlayerListEntry> &entries, const QString &countText = QString());

    QWidget *card(const QString &playerId) const;
    QList<QWidget *> cards() const;
    toolkit::TextLabel *countLabel() const { return m_count; }
    toolkit::TextLabel *emptyLabel() const { return m_empty; }

private:
    QWidget *makeCard(const PlayerListEntry &entry);
    void updateCard(QWidget &card, const PlayerListEntry &entry);

    PlayerListKeys m_keys;
    toolkit::TextLabel *m_count = nullptr;
    toolkit::TextLabel *m_empty;
    QWidget *m_list;
};

}  // namespace home::social
