#pragma once

// The chat stamps: twenty pictures that travel inside an ordinary chat message as a marker
// text, "[[vd-stamp:" + id + "]]". The first ten are free; the others are offered only when
// an owned chat stamp set lists them.

#include "features/game/data/inventory_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct ChatStampDefinition
{
    QString id;     // also the id of its artwork (asset category "chat_stamps")
    QString label;  // shown under the stamp in the picker
    bool requiresStampSet = false;

    // The chat text that sends this stamp and by which a receiver recognises it.
    QString messageText() const;
};

// The stamp table, in the order of the stamp picker.
const QList<ChatStampDefinition> &chatStampDefinitions();

// The rows of the table, in table order, that need no stamp set or whose id is owned. Owned
// ids that name no stamp, or a free stamp, change nothing.
QList<ChatStampDefinition> chatStampsAvailableFor(const QStringList &ownedStampIds);

// The stamps that the player's chat stamp sets unlock, with the free ones: the ids of every
// item of the kind "chat_stamp_set" with a quantity of 1 or more, in item order, given to
// chatStampsAvailableFor.
QList<ChatStampDefinition> chatStampsAvailableForInventory(const QList<InventoryItemModel> &items);

// The stamp whose message text equals `text` exactly (no trimming, no case folding), or
// nothing: any other text, a marker with an unknown id included, is ordinary text.
std::optional<ChatStampDefinition> chatStampFromMessageText(QStringView text);
