/*
 * Builds a player's list row from plain fields and keeps it up to date in place. A profile is
 * first reduced to PlayerRowFields, with defaults filled in; the row then turns those fields into
 * the inputs of its identity view and the state of its presence label, through the same helper at
 * construction and on each update. Header, status and trailing widgets are swapped separately and
 * survive a change of fields. The card functions wrap a row in a tappable tile and find it again
 * later; the tile holds its own copy of the accessible name, so after setFields a call to
 * setPlayerRowCardTap brings the name up to date.
 */
#include "features/home/kit/player_row.h"

#include "core/text/text_utils.h"
#include "features/game/presentation/character_visual.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace home {

namespace {

namespace pr = theme::home::playerRow;

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

toolkit::TextStyle secondaryTextStyle(const QColor &color)
{
    return theme::textStyle(theme::TextRole::bodySmall, color);
}

// Fills every input afresh, so an update cannot leave a stale value from the previous player. The
// icon key comes separately because PlayerRowFields does not carry it.
CharacterIdentity::Inputs identityInputs(const PlayerRowFields &fields, const QString &iconKey)
{
    CharacterIdentity::Inputs inputs;
    inputs.name = fields.name;
    inputs.title = fields.title;
    inputs.locationName = fields.locationName;
    inputs.iconImageId = fields.iconImageId;
    inputs.iconBackground = characterIconColor(fields.iconBackgroundColor);
    inputs.iconSize = pr::kIconSize;
    inputs.iconKey = iconKey;
    inputs.titleStyle = characterTitleTextStyle();
    inputs.nameStyle = theme::textStyle(theme::TextRole::titleMedium, onSurface());
    inputs.locationStyle = secondaryTextStyle(onSurface());
    inputs.locationMaxLines = 1;
    inputs.locationEllipsis = true;
    return inputs;
}

QString orDefault(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// Puts `replacement` where `old` stood in `layout` (either may be null), deleting `old`.
void replaceIn(QBoxLayout *layout, int index, QWidget *old, QWidget *replacement)
{
    // The old widget leaves the layout first, so an index that pointed at it now points at the gap
    // it left. It is deleted at once, so callers must rule out that old and replacement are the
    // same widget.
    if (old != nullptr) {
        layout->removeWidget(old);
        delete old;
    }
    if (replacement != nullptr) {
        layout->insertWidget(index, replacement);
    }
}

}  // namespace

QString defaultPlayerImageId()
{
    return pr::kDefaultImageId.toString();
}

QString defaultPlayerIconBackground()
{
    return pr::kDefaultIconBackground.toString();
}

PlayerRowFields playerRowFields(const std::optional<ChatCharacterProfileModel> &profile,
                                const QString &displayName, bool isOnline)
{
    PlayerRowFields fields{.iconImageId = defaultPlayerImageId(),
                           .iconBackgroundColor = defaultPlayerIconBackground(),
                           .name = displayName,
                           .isOnline = isOnline};
    if (profile) {
        // Each fallback is the default set above, read before the assignment overwrites it. Only
        // an empty string counts as missing here, since the id is not trimmed.
        fields.iconImageId = orDefault(profile->iconImageId, fields.iconImageId);
        fields.iconBackgroundColor =
            orDefault(profile->iconBackgroundColor, fields.iconBackgroundColor);
        // Trimming comes before the emptiness test, so a name of two spaces becomes empty and
        // gives way to the display name, while " Aki " becomes "Aki".
        fields.name = orDefault(::text::trim(profile->name), displayName);
        fields.title = ::text::trim(profile->title);
        fields.locationName = profile->currentLocationName;
    }
    return fields;
}

// m_online starts as the opposite of the wanted state so that the closing setOnline call does not
// return early and sets the first style and word.
PresenceLabel::PresenceLabel(bool online, QWidget *parent)
    : QWidget(parent), m_online(!online), m_word(new toolkit::TextLabel)
{
    auto *row = new QHBoxLayout(this);
    // The left margin keeps the word clear of the dot, which is painted straight onto this widget
    // and is no layout item.
    row->setContentsMargins(pr::kPresenceDotSize + pr::kPresenceDotGap, 0, 0, 0);
    row->addWidget(m_word);
    row->addStretch();
    setOnline(online);
}

void PresenceLabel::setOnline(bool online)
{
    if (online == m_online) {
        return;
    }
    // Stored before the word is set, because text() reads m_online.
    m_online = online;
    const QColor color = theme::rgba(online ? pr::kOnlineColor : pr::kOfflineColor);
    m_word->setStyle(secondaryTextStyle(color));
    m_word->setText(text());
    update();
}

QString PresenceLabel::text() const
{
    return m_online ? QStringLiteral("オンライン") : QStringLiteral("オフライン");
}

void PresenceLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::rgba(m_online ? pr::kOnlineColor : pr::kOfflineColor));
    const qreal d = pr::kPresenceDotSize;
    // Centres the dot vertically: with a height of 20 and a dot of 8 it starts at y = 6.
    painter.drawEllipse(QRectF(0, (height() - d) / 2, d, d));
}

PlayerRow::PlayerRow(const PlayerRowFields &fields, const QString &iconKey, QWidget *parent)
    : QWidget(parent),
      m_fields(fields),
      m_identity(new CharacterIdentity(identityInputs(fields, iconKey))),
      m_extra(new QWidget),
      m_subtitle(new toolkit::TextLabel),
      m_presence(new PresenceLabel(fields.isOnline))
{
    // The line under the location and the presence (or what replaces it), under the texts.
    auto *extra = new QVBoxLayout(m_extra);
    extra->setContentsMargins(0, 0, 0, 0);
    extra->setSpacing(pr::kLineGap);
    m_subtitle->setStyle(secondaryTextStyle(onSurface()));
    m_subtitle->setMaxLines(1);
    // A box layout skips hidden widgets, so the empty subtitle takes neither height nor a line gap
    // until it has text.
    m_subtitle->hide();
    extra->addWidget(m_subtitle);
    extra->addWidget(m_presence);
    m_identity->setExtraContent(m_extra);

    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(pr::kTrailingGap);
    line->addWidget(m_identity, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(pr::kLineGap);
    // The line goes in last and has to stay the last item of the column, because setTrailing finds
    // it by that position.
    column->addLayout(line);
    setAccessibleName(fields.name);
}

void PlayerRow::setFields(const PlayerRowFields &fields)
{
    if (fields == m_fields) {
        return;
    }
    // Read from the current inputs before they are replaced, so the icon keeps the key it was
    // built with.
    const QString iconKey = m_identity->inputs().iconKey;
    m_fields = fields;
    m_identity->setInputs(identityInputs(fields, iconKey));
    // Updated even while status content hides the label, so it is right when it shows again.
    m_presence->setOnline(fields.isOnline);
    setAccessibleName(fields.name);
}

void PlayerRow::setAdditionalSubtitle(const QString &text)
{
    m_subtitle->setText(text);
    m_subtitle->setVisible(!text.isEmpty());
}

QString PlayerRow::additionalSubtitle() const
{
    return m_subtitle->text();
}

void PlayerRow::setHeaderContent(QWidget *content)
{
    // Passing the present content again must end here, since replaceIn would delete the widget and
    // then insert it.
    if (content == m_header) {
        return;
    }
    replaceIn(static_cast<QBoxLayout *>(layout()), 0, m_header, content);
    m_header = content;
}

void PlayerRow::setStatusContent(QWidget *content)
{
    if (content == m_status) {
        return;
    }
    auto *extra = static_cast<QBoxLayout *>(m_extra->layout());
    // The index is taken while the old content is still in the layout, so a second replacement can
    // land after the presence label instead of before it. That label is hidden whenever content is
    // set, so the order does not show.
    replaceIn(extra, extra->indexOf(m_presence), m_status, content);
    m_status = content;
    m_presence->setVisible(content == nullptr);
}

void PlayerRow::setTrailing(QWidget *control)
{
    if (control == m_trailing) {
        return;
    }
    auto *column = static_cast<QBoxLayout *>(layout());
    // With header content the column has two items and the line is item 1; without it the line is
    // item 0.
    auto *line = static_cast<QBoxLayout *>(column->itemAt(column->count() - 1)->layout());
    if (m_trailing != nullptr) {
        line->removeWidget(m_trailing);
        delete m_trailing;
    }
    m_trailing = control;
    if (control != nullptr) {
        line->addWidget(control, 0, Qt::AlignVCenter);
    }
}

ListCard *buildPlayerRowCard(PlayerRow *row, const PlayerRowKeys &keys, std::function<void()> onTap,
                             bool chevron)
{
    auto *tile = new ListTile(ListTileParts{
        .title = row,
        .onTap = std::move(onTap),
        .key = keys.row,
    });
    tile->setAccessibleName(row->accessibleName());
    return buildInteractiveListCard(tile, true,
                                    {.key = keys.card, .centerTrailingChevron = chevron});
}

// Null passes through each step, so a null card, another kind of widget or a tile whose title is
// not a PlayerRow gives null.
PlayerRow *playerRowOf(QWidget *card)
{
    auto *listCard = qobject_cast<ListCard *>(card);
    ListTile *tile = listCard != nullptr ? listCard->listTile() : nullptr;
    return tile != nullptr ? qobject_cast<PlayerRow *>(tile->parts().title) : nullptr;
}

void setPlayerRowCardTap(QWidget *card, std::function<void()> onTap)
{
    auto *listCard = qobject_cast<ListCard *>(card);
    ListTile *tile = listCard != nullptr ? listCard->listTile() : nullptr;
    if (tile == nullptr) {
        return;
    }
    tile->setOnTap(std::move(onTap));
    if (PlayerRow *row = playerRowOf(card)) {
        tile->setAccessibleName(row->accessibleName());
    }
}

}  // namespace home
