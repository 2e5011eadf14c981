/*
 * Turns chat stamps into marker texts and back, and picks the stamps a player is offered. Every
 * lookup walks one static table, whose ids are what sent messages carry. Recognising a message
 * ignores ownership, so a received stamp is found even when the reader owns no set with it.
 */
#include "features/game/data/chat_stamps.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Sending and recognising share these two constants. After a change here, messages with the
// earlier marker would read as ordinary text.
constexpr auto kMarkerStart = u"[[vd-stamp:";
constexpr auto kMarkerEnd = u"]]";

}  // namespace

QString ChatStampDefinition::messageText() const
{
    return QStringView(kMarkerStart) + id + QStringView(kMarkerEnd);
}

const QList<ChatStampDefinition> &chatStampDefinitions()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<ChatStampDefinition> table = {
        {u"greeting"_s, u"こんにちは"_s, false},
        {u"thanks"_s, u"ありがとう"_s, false},
        {u"okay"_s, u"了解"_s, false},
        {u"cheer"_s, u"わーい"_s, false},
        {u"apology"_s, u"ごめんなさい"_s, false},
        {u"surprise"_s, u"びっくり"_s, false},
        {u"otsukaresama"_s, u"おつかれさま"_s, false},
        {u"yoroshiku"_s, u"よろしく"_s, false},
        {u"ganbare"_s, u"がんばれ"_s, false},
        {u"matane"_s, u"またね"_s, false},
        {u"ohayou"_s, u"おはよう"_s, true},
        {u"oyasumi"_s, u"おやすみ"_s, true},
        {u"iine"_s, u"いいね"_s, true},
        {u"makasete"_s, u"まかせて"_s, true},
        {u"omedetou"_s, u"おめでとう"_s, true},
        {u"daikichi"_s, u"大吉"_s, true},
        {u"chuukichi"_s, u"中吉"_s, true},
        {u"kichi"_s, u"吉"_s, true},
        {u"shoukichi"_s, u"小吉"_s, true},
        {u"kyou"_s, u"凶"_s, true},
    };
    return table;
}

QList<ChatStampDefinition> chatStampsAvailableFor(const QStringList &ownedStampIds)
{
    // Ids listed by several owned sets collapse here, and walking the table instead of the ids
    // yields each stamp once.
    const QSet<QString> owned(ownedStampIds.cbegin(), ownedStampIds.cend());
    QList<ChatStampDefinition> available;
    for (const ChatStampDefinition &stamp : chatStampDefinitions()) {
        if (!stamp.requiresStampSet || owned.contains(stamp.id))
            available.append(stamp);
    }
    return available;
}

QList<ChatStampDefinition> chatStampsAvailableForInventory(const QList<InventoryItemModel> &items)
{
    QStringList owned;
    for (const InventoryItemModel &item : items) {
        if (item.kind == QStringView(itemKind::kChatStampSet) && item.quantity >= 1)
            owned.append(item.chatStampIds);
    }
    return chatStampsAvailableFor(owned);
}

std::optional<ChatStampDefinition> chatStampFromMessageText(QStringView text)
{
    const QStringView start(kMarkerStart);
    const QStringView end(kMarkerEnd);
    if (!text.startsWith(start) || !text.endsWith(end) || text.size() < start.size() + end.size())
        return std::nullopt;
    // The length test above keeps this range inside the text. "[[vd-stamp:okay]]" has 17 units, 11
    // + 4 + 2, so the id is the 4 units from offset 11.
    const QStringView id = text.sliced(start.size(), text.size() - start.size() - end.size());
    for (const ChatStampDefinition &stamp : chatStampDefinitions()) {
        if (stamp.id == id)
            return stamp;
    }
    return std::nullopt;
}
