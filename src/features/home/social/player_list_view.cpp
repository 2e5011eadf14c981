/*
 * Shows players as cards in one or two columns, with a text in the list's place when there are
 * none. Each call of present hands over the full list; cards are matched by player id, and the two
 * callbacks build a card or write new values into one. Widgets are named by a key prefix plus the
 * player id, and the ranking labels are found again by those names, so building and updating must
 * use the same keys. Whether a row has a CP meter or a ranking header is settled when its card is
 * built; updates only change the values in them.
 */
#include "features/home/social/player_list_view.h"

#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/social/social_theme.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace home::social {

namespace {

namespace so = theme::home::social;

toolkit::TextStyle secondaryTextStyle()
{
    return theme::textStyle(theme::TextRole::bodySmall, theme::rgba(theme::kAppColors.onSurface));
}

// The key becomes the object name, by which the label can be found later.
toolkit::TextLabel *keyedLabel(const QString &key)
{
    auto *label = new toolkit::TextLabel;
    label->setObjectName(key);
    label->setStyle(secondaryTextStyle());
    label->setMaxLines(1);
    return label;
}

// "<rank>位" and beside it "名声 <fame>".
QWidget *rankingHeaderView(const PlayerListKeys &keys, const QString &playerId)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(so::kRankingHeaderGap);
    toolkit::TextLabel *rank = keyedLabel(keys.rank + playerId);
    // Replaces the secondary style that keyedLabel has set, so the rank stands out from the fame
    // beside it.
    rank->setStyle(
        theme::textStyle(theme::TextRole::titleSmall, theme::rgba(theme::kAppColors.primary)));
    row->addWidget(rank);
    row->addWidget(keyedLabel(keys.rankFame + playerId));
    row->addStretch();
    return header;
}

// The header must come from rankingHeaderView with the same keys and player id, since both labels
// are looked up by name and used without a check.
void setRankingHeader(QWidget *header, const PlayerListKeys &keys, const QString &playerId,
                      const RankingHeader &texts)
{
    header->findChild<toolkit::TextLabel *>(keys.rank + playerId)->setText(texts.rank);
    header->findChild<toolkit::TextLabel *>(keys.rankFame + playerId)->setText(texts.fame);
}

// The gauge's colour follows the current CP value, while its fill follows the fraction.
CompactStatusMeter *cpMeter(const QString &key, const MemberCp &cp, qint64 currentCp)
{
    return new CompactStatusMeter(QStringLiteral("継戦能力 (CP)"), cp.valueText, cp.fraction,
                                  cpGaugeColorForValue(currentCp), secondaryTextStyle(), key);
}

}  // namespace

PlayerListView::PlayerListView(const PlayerListKeys &keys, const QString &emptyText, Layout layout,
                               bool countLine, QWidget *parent)
    : QWidget(parent), m_keys(keys), m_empty(new toolkit::TextLabel(emptyText))
{
    setObjectName(keys.content);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(so::kListLineGap);
    // Without a count line no label is made, and present then ignores its count text.
    if (countLine) {
        m_count = new toolkit::TextLabel;
        m_count->setStyle(secondaryTextStyle());
        column->addWidget(m_count);
    }
    m_empty->setStyle(secondaryTextStyle());
    column->addWidget(m_empty);
    // The kind of list is chosen once, here; the other methods ask m_list for its type to find out
    // which it is.
    if (layout == Layout::twoColumns) {
        m_list = new TwoColumnList({}, true);
    } else {
        m_list = new CardColumn;
    }
    if (!keys.list.isEmpty()) {
        m_list->setObjectName(keys.list);
    }
    column->addWidget(m_list);
}

void PlayerListView::present(const QList<PlayerListEntry> &entries, const QString &countText)
{
    if (m_count != nullptr) {
        m_count->setText(countText);
    }
    // Exactly one of the two is visible, so the empty text takes the list's place.
    m_empty->setVisible(entries.isEmpty());
    m_list->setVisible(!entries.isEmpty());
    const auto keyOf = [](const PlayerListEntry &entry) { return entry.playerId; };
    const auto make = [this](const PlayerListEntry &entry) { return makeCard(entry); };
    const auto update = [this](QWidget &card, const PlayerListEntry &entry) {
        updateCard(card, entry);
    };
    // The constructor creates only these two kinds of list, so whatever isn't a TwoColumnList can
    // be cast to CardColumn without asking again.
    if (auto *twoColumns = qobject_cast<TwoColumnList *>(m_list)) {
        twoColumns->sync(entries, keyOf, make, update);
    } else {
        static_cast<CardColumn *>(m_list)->sync(entries, keyOf, make, update);
    }
}

QWidget *PlayerListView::card(const QString &playerId) const
{
    if (auto *twoColumns = qobject_cast<TwoColumnList *>(m_list)) {
        return twoColumns->card(playerId);
    }
    return static_cast<CardColumn *>(m_list)->card(playerId);
}

QList<QWidget *> PlayerListView::cards() const
{
    if (auto *twoColumns = qobject_cast<TwoColumnList *>(m_list)) {
        return twoColumns->cards();
    }
    return static_cast<CardColumn *>(m_list)->cards();
}

QWidget *PlayerListView::makeCard(const PlayerListEntry &entry)
{
    auto *row = new PlayerRow(entry.fields, m_keys.icon + entry.playerId);
    // The meter and the header are optional, and an entry without them gives a plain row.
    if (entry.cp) {
        row->setStatusContent(
            cpMeter(m_keys.cpMeter + entry.playerId, *entry.cp, entry.cp->currentCp));
    }
    if (entry.ranking) {
        QWidget *header = rankingHeaderView(m_keys, entry.playerId);
        setRankingHeader(header, m_keys, entry.playerId, *entry.ranking);
        row->setHeaderContent(header);
    }
    return buildPlayerRowCard(
        row, {.card = m_keys.card + entry.playerId, .row = m_keys.row + entry.playerId}, entry.tap);
}

void PlayerListView::updateCard(QWidget &card, const PlayerListEntry &entry)
{
    PlayerRow *row = playerRowOf(&card);
    row->setFields(entry.fields);
    if (entry.cp) {
        // The cast yields null for a row that has no meter, and the CP values are then passed
        // over.
        if (auto *meter = qobject_cast<CompactStatusMeter *>(row->statusContent())) {
            meter->setValue(entry.cp->valueText, entry.cp->fraction,
                            cpGaugeColorForValue(entry.cp->currentCp));
        }
    }
    if (entry.ranking && row->headerContent() != nullptr) {
        setRankingHeader(row->headerContent(), m_keys, entry.playerId, *entry.ranking);
    }
    // The action is set again on each update, so a tap runs the one from the latest entry and not
    // the one the card was built with.
    setPlayerRowCardTap(&card, entry.tap);
}

}  // namespace home::social
