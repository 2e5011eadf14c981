// Feeds arbitrary bytes, as the server could send them, through the JSON parser into the event
// envelope and every record factory of the data model. A factory may refuse a value with
// ReadFailure; anything else (another exception, a crash, a leak, undefined behaviour) is a
// finding. Records that the client writes back must also reach a fixed point: what `toJson`
// wrote, read and written again, stays the same.
//
// To cover a new record, add one line to kRecords below.

#include "features/game/data/ability_model.h"
#include "features/game/data/account_models.h"
#include "features/game/data/battle_logic_model.h"
#include "features/game/data/battle_models.h"
#include "features/game/data/character_creation.h"
#include "features/game/data/character_model.h"
#include "features/game/data/chat_stamps.h"
#include "features/game/data/chat_text.h"
#include "features/game/data/crafting_models.h"
#include "features/game/data/equipment_model.h"
#include "features/game/data/equipment_requirements.h"
#include "features/game/data/game_event_model.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/json_read.h"
#include "features/game/data/market_models.h"
#include "features/game/data/quest_dialogue.h"
#include "features/game/data/social_models.h"
#include "features/game/data/support_models.h"
#include "features/game/data/world_models.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

[[noreturn]] void finding(const char *record, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", record, what);
    std::abort();
}

struct RecordEntry
{
    const char *name;
    void (*read)(const char *name, const Json &object);
};

// Reads the record; a ReadFailure is an accepted answer.
template <typename R>
void readOnly(const char *, const Json &object)
{
    try {
        (void)R::fromJson(object);
    } catch (const ReadFailure &) {
    }
}

// Reads the record, writes it, and checks that writing settles: the second written form,
// read and written once more, is unchanged.
template <typename R>
void readAndWrite(const char *name, const Json &object)
{
    std::optional<R> record;
    try {
        record = R::fromJson(object);
    } catch (const ReadFailure &) {
        return;
    }
    try {
        const Json second = R::fromJson(record->toJson()).toJson();
        const Json third = R::fromJson(second).toJson();
        if (second.dump() != third.dump())
            finding(name, "what toJson wrote does not read back to the same form");
    } catch (const ReadFailure &) {
        finding(name, "what toJson wrote cannot be read");
    }
}

// Reads a character and runs the copies that derive statistics from it; the arithmetic must
// stay defined whatever the numbers, and a CP set through withCurrentCP must lie in range.
void readCharacterAndDerive(const char *name, const Json &object)
{
    std::optional<CharacterModel> character;
    try {
        character = CharacterModel::fromJson(object);
    } catch (const ReadFailure &) {
        return;
    }
    CharacterModel derived =
        character->withEquipment(character->equipment + character->artisanEquipment);
    for (const AbilityModel &ability : character->learnedAbilities)
        derived = derived.withLearnedAbility(ability);
    for (const EquipmentModel &tool : character->artisanEquipment)
        (void)derived.effectiveCollectionPowerFor(tool);
    const CharacterModel restored = derived.withCurrentCP(character->cp);
    if (restored.cp < 0 || restored.cp > std::max<qint64>(restored.maxCp, 0))
        finding(name, "withCurrentCP left the CP outside 0..max");
    if (restored.cp <= 0 && restored.poisonDamage != 0)
        finding(name, "poison without CP");
}

// Every record factory of the data model.
const RecordEntry kRecords[] = {
    {"EquipmentRequirementsModel", readOnly<EquipmentRequirementsModel>},
    // Account records of the REST client
    {"AccountSession", readOnly<AccountSession>},
    {"EmailVerificationRequest", readOnly<EmailVerificationRequest>},
    {"PasswordResetRequest", readOnly<PasswordResetRequest>},
    {"EmailAddressChangeRequest", readOnly<EmailAddressChangeRequest>},
    // Abilities
    {"AbilityModel", readOnly<AbilityModel>},
    // Battles
    {"BattleEffectModel", readOnly<BattleEffectModel>},
    {"BattleParticipantModel", readOnly<BattleParticipantModel>},
    {"BattleEnemyModel", readOnly<BattleEnemyModel>},
    {"BattleActionModel", readOnly<BattleActionModel>},
    {"BattleRewardItemModel", readOnly<BattleRewardItemModel>},
    {"BattleRewardModel", readOnly<BattleRewardModel>},
    {"BattleModel", readOnly<BattleModel>},
    // Battle logic
    {"BattleLogicModel", readAndWrite<BattleLogicModel>},
    {"BattleLogicRuleModel", readAndWrite<BattleLogicRuleModel>},
    {"BattleLogicConditionModel", readAndWrite<BattleLogicConditionModel>},
    {"BattleLogicActionModel", readAndWrite<BattleLogicActionModel>},
    // Characters and their creation
    {"EquipmentStatsModel", readOnly<EquipmentStatsModel>},
    {"BattleStatsModel", readOnly<BattleStatsModel>},
    {"CharacterModel", readCharacterAndDerive},
    {"CharacterGenderOptionModel", readOnly<CharacterGenderOptionModel>},
    {"CharacterImageOptionModel", readOnly<CharacterImageOptionModel>},
    {"CharacterIconOptionModel", readOnly<CharacterIconOptionModel>},
    {"StartingLocationOptionModel", readOnly<StartingLocationOptionModel>},
    {"CharacterCreationOptionsModel", readOnly<CharacterCreationOptionsModel>},
    {"CharacterCreationResultModel", readOnly<CharacterCreationResultModel>},
    // Crafting
    {"CraftMaterialModel", readOnly<CraftMaterialModel>},
    {"CraftedEffectModel", readOnly<CraftedEffectModel>},
    {"CraftAlchemyEffectModel", readOnly<CraftAlchemyEffectModel>},
    {"CraftEffectOptionModel", readOnly<CraftEffectOptionModel>},
    {"CraftOptionModel", readOnly<CraftOptionModel>},
    {"CraftRecipeModel", readOnly<CraftRecipeModel>},
    // Equipment
    {"EquipmentModel", readOnly<EquipmentModel>},
    // Inventory, fashion and learning
    {"FashionAppearanceModel", readOnly<FashionAppearanceModel>},
    {"FashionModel", readOnly<FashionModel>},
    {"CollectionLearningModel", readOnly<CollectionLearningModel>},
    {"UnlockingLearningModel", readOnly<UnlockingLearningModel>},
    {"CollectionSkillModel", readOnly<CollectionSkillModel>},
    {"UnlockingSkillModel", readOnly<UnlockingSkillModel>},
    {"InventoryItemModel", readOnly<InventoryItemModel>},
    // Shop, bazaar and bank
    {"ShopProductModel", readOnly<ShopProductModel>},
    {"ShopModel", readOnly<ShopModel>},
    {"BazaarListingModel", readOnly<BazaarListingModel>},
    {"BazaarPriceLevelModel", readOnly<BazaarPriceLevelModel>},
    {"BazaarPurchaseHistoryModel", readOnly<BazaarPurchaseHistoryModel>},
    {"BazaarModel", readOnly<BazaarModel>},
    {"BazaarProceedsSaleModel", readOnly<BazaarProceedsSaleModel>},
    {"BazaarProceedsModel", readOnly<BazaarProceedsModel>},
    {"BankStateModel", readOnly<BankStateModel>},
    // Quest dialogue
    {"QuestNPCDialogueModel", readOnly<QuestNPCDialogueModel>},
    {"QuestDialogueFameConditionModel", readOnly<QuestDialogueFameConditionModel>},
    {"QuestDialogueConditionModel", readOnly<QuestDialogueConditionModel>},
    {"QuestDialogueSetModel", readOnly<QuestDialogueSetModel>},
    {"QuestObjectiveDialoguesModel", readOnly<QuestObjectiveDialoguesModel>},
    // Reports and inquiries
    {"ReportMessageModel", readOnly<ReportMessageModel>},
    {"ContactInquiryMessageModel", readOnly<ContactInquiryMessageModel>},
    {"ReportModel", readOnly<ReportModel>},
    {"ContactInquiryModel", readOnly<ContactInquiryModel>},
    // Social, trade and exchange
    {"RegionalFameModel", readOnly<RegionalFameModel>},
    {"ChatCharacterProfileModel", readOnly<ChatCharacterProfileModel>},
    {"SocialPlayerModel", readOnly<SocialPlayerModel>},
    {"FriendRequestModel", readOnly<FriendRequestModel>},
    {"MemberModel", readOnly<MemberModel>},
    {"LinkStoneHolderModel", readOnly<LinkStoneHolderModel>},
    {"LinkStoneModel", readOnly<LinkStoneModel>},
    {"LinkStoneRequestModel", readOnly<LinkStoneRequestModel>},
    {"TradeParticipantModel", readOnly<TradeParticipantModel>},
    {"TradeSessionModel", readOnly<TradeSessionModel>},
    {"ExchangeOfferModel", readOnly<ExchangeOfferModel>},
    // World
    {"LocationMapPositionModel", readOnly<LocationMapPositionModel>},
    {"TargetModel", readOnly<TargetModel>},
    {"AnnouncementModel", readOnly<AnnouncementModel>},
    {"LocationModel", readOnly<LocationModel>},
    {"NPCMenuItemModel", readOnly<NPCMenuItemModel>},
    {"NPCModel", readOnly<NPCModel>},
    {"CollectionPointModel", readOnly<CollectionPointModel>},
    {"ChestPointModel", readOnly<ChestPointModel>},
    {"SubLocationModel", readOnly<SubLocationModel>},
};

void readEverything(const Json &object)
{
    for (const RecordEntry &entry : kRecords)
        entry.read(entry.name, object);
}

// The envelope in both of its forms; they must agree. Each record is then also read from
// the payload, as the event handlers do.
void readEvent(const Json &object)
{
    std::optional<GameEventModel> event;
    try {
        event = GameEventModel::fromJson(object);
    } catch (const ReadFailure &) {
    }
    bool movedReadable = true;
    try {
        Json copy = object;
        (void)GameEventModel::fromJson(std::move(copy));
    } catch (const ReadFailure &) {
        movedReadable = false;
    }
    if (movedReadable != event.has_value())
        finding("GameEventModel", "the moving and the copying form disagree");
    if (event && !event->payload.empty())
        readEverything(event->payload);
}

// Chat text arrives from other players.
void measureText(std::string_view bytes)
{
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    const double count = chatTextCharacterCount(text);
    if (count < 0 || count > double(text.size()))
        finding("chatTextCharacterCount", "count outside 0..length");
    (void)chatStampFromMessageText(text);
}

// Amounts arrive in every money record; their text must read back as the same amount.
void formatAmount(std::string_view bytes)
{
    if (bytes.size() < sizeof(qint64))
        return;
    qint64 amount = 0;
    std::memcpy(&amount, bytes.data(), sizeof amount);
    QString digits = formatCurrencyAmount(amount);
    digits.remove(u',');
    bool ok = false;
    if (digits.toLongLong(&ok) != amount || !ok)
        finding("formatCurrencyAmount", "the text does not read back as the amount");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    measureText(bytes);
    formatAmount(bytes);
    const auto json = parseJson(bytes);
    if (!json)
        return 0;
    // A text is read only when it is one JSON value whole, and none holds a NUL byte.
    if (bytes.find('\0') != std::string_view::npos)
        finding("parseJson", "a text with a NUL byte was read");
    readEvent(*json);
    readEverything(*json);
    return 0;
}
