// GameClient: crafting. The recipes, the running craft with its response timer, the result of
// the last craft, and the inventory request owed after a craft whose result never came.

#include "features/game/application/game_client.h"

#include "core/text/text_utils.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kCraftStarted = u"クラフトを開始しました"_s;
const QString kCraftTimedOut = u"クラフト結果が届きませんでした。所持品を確認してください"_s;
const QString kCraftFailed = u"クラフトに失敗しました"_s;
const QString kMaterialsPreserved = u"（材料は失われませんでした）"_s;
const QString kCompleted = u"完成しました"_s;

// The wait for a craft's result: its announced time plus the grace, as far as a timer can
// hold it (the server's craft time is unbounded).
std::chrono::milliseconds craftResponseDelay(qint64 craftTimeMs)
{
    // This count is already in milliseconds, since the std::min in armCraftResponseTimer accepts
    // the constant only as std::chrono::milliseconds. The grace is converted explicitly.
    const qint64 limit = GameClient::kMaxCraftResponseDelay.count();
    const qint64 grace = std::chrono::milliseconds(GameClient::kCraftResponseGrace).count();
    // A negative time counts as 0, so the wait is never shorter than the grace, unless the limit
    // itself is.
    const qint64 craftTime = std::max<qint64>(craftTimeMs, 0);
    // Comparing with limit - grace keeps craftTime + grace from overflowing on a huge server
    // value. With a limit of 1000 and a grace of 100, 800 gives 900, while 950 is above 900 and
    // gives 1000.
    return std::chrono::milliseconds(craftTime > limit - grace ? limit : craftTime + grace);
}

// "完成しました", with the product and its quantity when both are known, and the quality of
// a piece of equipment.
QString craftCompletionMessage(qint64 quality, qint64 quantity, const QString &name,
                               bool isEquipment)
{
    // Quality 2 gives "（品質 +2）"; 0 or less gives "（品質 ノーマル）". Other products get no suffix.
    QString suffix;
    if (isEquipment) {
        suffix = u"（品質 "_s + (quality > 0 ? u"+"_s + QString::number(quality) : u"ノーマル"_s)
                 + u"）"_s;
    }
    if (!name.isEmpty() && quantity >= 1)
        return kCompleted + u"："_s + name + u" ×"_s + QString::number(quantity) + suffix;
    return kCompleted + suffix;
}

// The text of a completed craft.
QString craftResultMessage(const Json &payload)
{
    const Json *resolution = reader::lenientObject(payload, "resolution");
    // Without a resolution the quality counts as 1, so a piece of equipment then reads +1.
    const qint64 quality = resolution ? reader::integer(*resolution, "quality", 1) : 1;
    const Json *result = reader::lenientObject(payload, "result");
    const QString name = result ? text::trim(reader::text(*result, "name")) : QString();
    qint64 quantity = reader::numberAsInteger(payload, "quantity");
    // The payload's own quantity wins when it is at least 1; otherwise the one inside the result
    // is taken. If neither is known it stays at 0, and craftCompletionMessage then leaves out the
    // name too.
    if (quantity < 1)
        quantity = result ? reader::numberAsInteger(*result, "quantity") : 0;
    const bool isEquipment = result && reader::text(*result, "kind") == u"equipment";

    QStringList effects;
    if (resolution) {
        if (const Json *list = reader::find(*resolution, "effects")) {
            if (!list->is_array())
                reader::fail("effects", "is not a list");
            for (const Json &effect : *list) {
                // Entries that are not objects are skipped, as are names that are empty after
                // trimming, so the joined list has no gaps.
                if (!effect.is_object())
                    continue;
                if (const QString effectName = text::trim(reader::text(effect, "name"));
                    !effectName.isEmpty())
                    effects.append(effectName);
            }
        }
    }
    // An alchemy result names the piece and the effects it gained.
    if (!effects.isEmpty() && !name.isEmpty())
        return u"錬金が完了しました："_s + name + u"に"_s + effects.join(u"、"_s) + u"を付与"_s;
    // Also reached when effects were gained but the product has no name; the effects are then not
    // mentioned.
    return craftCompletionMessage(quality, quantity, name, isEquipment);
}

}  // namespace

void GameClient::syncCraftRecipes()
{
    if (passesSendGuard())
        send(u"craft.sync"_s);
}

// Marks the craft as running before the server has answered, then sends the request. The running
// state ends in handleCraftCompleted, handleCraftFailed, handleErrorEvent or the response timer.
void GameClient::startCraft(const InventoryItemModel &recipeItem,
                            const QList<ItemQuantityModel> &materialItems,
                            const std::optional<QString> &optionId,
                            const std::optional<QString> &targetEquipmentInstanceId)
{
    if (!passesCpGuard())
        return;
    // One craft at a time.
    if (!recipeItem.isRecipe() || m_crafting || !passesSendGuard())
        return;
    m_craftResultText = kCraftStarted;
    m_craftFailed = false;
    // Must be set before the timer is armed: armCraftResponseTimer starts nothing while no craft
    // runs.
    m_crafting = true;
    touch(GameDomain::crafting);
    setLastError(std::nullopt);
    // The craft time is not known yet, so only the grace is waited for. handleCraftStarted arms
    // the timer again with the announced time.
    armCraftResponseTimer(kCraftResponseGrace);
    // A listener may delete the client during this call, so after a false return no member is used
    // and nothing is sent.
    if (!notifyListeners())
        return;

    Json materials = Json::array();
    for (const ItemQuantityModel &material : materialItems)
        materials.push_back(material.toJson());
    Json payload = Json::object();
    payload["recipe_id"] = toJsonText(recipeItem.recipe->id);
    // An unset or empty option is left out of the payload, not sent as an empty string. The same
    // goes for the target equipment below.
    if (optionId && !optionId->isEmpty())
        payload["option_id"] = toJsonText(*optionId);
    payload["material_items"] = std::move(materials);
    if (targetEquipmentInstanceId && !targetEquipmentInstanceId->isEmpty())
        payload["target_equipment_instance_id"] = toJsonText(*targetEquipmentInstanceId);
    send(u"craft.start"_s, std::move(payload));
}

// Clears only the shown result; a running craft, its timer and the result counter stay as they
// are.
void GameClient::clearCraftResult()
{
    if (m_craftResultText || m_craftFailed)
        touch(GameDomain::crafting);
    m_craftResultText.reset();
    m_craftFailed = false;
}

void GameClient::handleCraftState(const Json &payload)
{
    // Replaces the whole list, so a recipe added by addCraftRecipe stays only if the event lists
    // it too.
    m_craftRecipes = reader::list<CraftRecipeModel>(payload, "recipes");
    touch(GameDomain::crafting);
}

void GameClient::handleCraftStarted(const GameEventModel &event)
{
    // Set again here and not taken from startCraft, so a craft.started that arrives after the
    // first timer ran out puts the client back into the running state.
    m_crafting = true;
    m_craftResultText = kCraftStarted;
    m_craftFailed = false;
    touch(GameDomain::crafting);
    setLastError(std::nullopt);
    // Replaces the timer that startCraft armed.
    armCraftResponseTimer(
        craftResponseDelay(reader::numberAsInteger(event.payload, "craft_time_ms")));
}

void GameClient::handleCraftCompleted(const GameEventModel &event)
{
    const Json &payload = event.payload;
    m_craftResponseTimer.reset();
    m_inventorySyncPending = false;
    m_craftResultText = craftResultMessage(payload);
    m_craftFailed = false;
    setLastError(std::nullopt);
    m_crafting = false;
    // Rises whenever a craft ends, by success, failure, error event or timeout, so two crafts with
    // the same text still differ in state.
    ++m_craftResultCounter;
    touch(GameDomain::crafting);
    applyInventory(reader::find(payload, "inventory"));
}

void GameClient::handleCraftFailed(const GameEventModel &event)
{
    const Json &payload = event.payload;
    m_craftResponseTimer.reset();
    m_inventorySyncPending = false;
    m_crafting = false;
    ++m_craftResultCounter;
    QString text = reader::optionalText(payload, "message").value_or(kCraftFailed);
    // The note is appended to the server's own message as well as to the fallback text.
    if (reader::trueTest(payload, "materials_preserved"))
        text += kMaterialsPreserved;
    m_craftResultText = text;
    m_craftFailed = true;
    touch(GameDomain::crafting);
    // The failure is held in the craft result alone; the general message is cleared.
    setLastError(std::nullopt);
}

// Recipes are told apart by id alone. One that is already held is kept as it is, even if the new
// one differs in other fields.
void GameClient::addCraftRecipe(const CraftRecipeModel &recipe)
{
    const bool known =
        std::any_of(m_craftRecipes.cbegin(), m_craftRecipes.cend(),
                    [&recipe](const CraftRecipeModel &held) { return held.id == recipe.id; });
    if (known)
        return;
    QList<CraftRecipeModel> recipes = m_craftRecipes;
    recipes.append(recipe);
    m_craftRecipes = std::move(recipes);
    touch(GameDomain::crafting);
}

void GameClient::armCraftResponseTimer(std::chrono::milliseconds duration)
{
    // Comes before the guard, so a call without a running craft still drops the old timer.
    m_craftResponseTimer.reset();
    if (m_disposed || !m_crafting)
        return;
    // The cap is applied here again because startCraft passes its duration without going through
    // craftResponseDelay.
    m_craftResponseTimer = m_timers.start(std::min(duration, kMaxCraftResponseDelay), [this] {
        m_craftResponseTimer.reset();
        if (m_disposed || !m_crafting)
            return;
        // No result came: the craft ends as failed, and the inventory is asked for, since
        // the materials may be gone.
        m_crafting = false;
        ++m_craftResultCounter;
        m_craftResultText = kCraftTimedOut;
        m_craftFailed = true;
        touch(GameDomain::crafting);
        setLastError(std::nullopt);
        syncInventoryAfterCraftTimeout();
        // Kept last in the callback, since a listener may delete the client.
        notifyListeners();
    });
}

// The flag is set before the send guard, so the request stays owed when nothing can be sent now. A
// later craft result or an error event clears it as well.
void GameClient::syncInventoryAfterCraftTimeout()
{
    // Owed until an inventory state arrives: every session.connected asks again.
    m_inventorySyncPending = true;
    touch(GameDomain::crafting);
    if (passesSendGuard())
        send(u"inventory.sync"_s);
}
