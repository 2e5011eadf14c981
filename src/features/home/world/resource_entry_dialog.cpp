/*
 * Shows a dialog for the collection point or chest of the sub-location the player is in, and
 * leaves that sub-location when the dialog is dismissed. scheduleResourceEntryDialog decides
 * whether to open and waits for the frame to end; a source function then turns the client's state
 * into ResourceEntryFields, which the dialog passes to its view. The same source runs again as the
 * followed records change, so texts and callbacks are replaced together. The screen's memory holds
 * an open flag and the last sub-location id, and the `closed` callback must run on every way out,
 * or the flag would block later dialogs.
 */
#include "features/home/world/resource_entry_dialog.h"

#include "features/game/presentation/image_asset_icon.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/followed_record.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/progress_bar.h"
#include "features/home/world/world_theme.h"
#include "toolkit/animator.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home {

namespace re = theme::home::resourceEntry;

namespace {

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

// The label is created without a parent; adding it to a layout installed on a widget gives it one,
// and with it an owner.
toolkit::TextLabel *entryLabel(qreal size)
{
    auto *label = new toolkit::TextLabel;
    label->setStyle(theme::textStyleAt(theme::TextRole::bodySmall, size, onSurface()));
    return label;
}

// `child` with `gap` above it, hidden and shown as one.
QWidget *withGapAbove(QWidget *child, int gap)
{
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    // The gap is the row's own top margin rather than spacing in the outer column, so hiding the
    // row removes the gap too.
    layout->setContentsMargins(0, gap, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
    return row;
}

// For example, 必要技能レベル with the skill 採集 and level 5 gives 必要技能レベル：採集 Lv.5.
QString levelLine(const QString &label, const QString &skillName, qint64 level)
{
    return label + u"："_s + skillName + u" Lv."_s + QString::number(level);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The fields
// ---------------------------------------------------------------------------------------------

namespace {

// What each collection skill shows: its picture and the name of its tool.
struct CollectionKind
{
    // The views point at string literals, which last as long as the program, so the table needs no
    // allocation. Entries added here must come from literals too.
    QStringView skillId;
    QStringView asset;
    QStringView toolName;
};

constexpr CollectionKind kCollectionKinds[] = {
    {u"gathering", u"assets/images/actions/collectionGathering.png", u"採集道具"},
    {u"mining", u"assets/images/actions/collectionMining.png", u"採掘道具"},
    {u"logging", u"assets/images/actions/collectionLogging.png", u"伐採道具"},
    {u"fishing", u"assets/images/actions/collectionFishing.png", u"釣り道具"},
};

// Gives null for a skill without an entry; the picture and the tool name each have their own
// fallback for that case.
const CollectionKind *collectionKindOf(const QString &skillId)
{
    for (const CollectionKind &kind : kCollectionKinds) {
        if (kind.skillId == skillId) {
            return &kind;
        }
    }
    return nullptr;
}

}  // namespace

QString collectionEntryAssetFor(const QString &skillId)
{
    const CollectionKind *kind = collectionKindOf(skillId);
    return kind != nullptr ? kind->asset.toString() : u"assets/images/actions/items.png"_s;
}

QString collectionEntryMessageFor(const CollectionPointModel &point)
{
    // The general sentence joins the skill name directly to できそうだ, as in ここで採集できそうだ. Fishing has a
    // sentence of its own instead.
    if (point.skillId == u"fishing") {
        return u"ここで釣りができそうだ"_s;
    }
    return u"ここで"_s + point.skillName + u"できそうだ"_s;
}

QString collectionActionLabelFor(const QString &skillName)
{
    // Compares the display name, not the skill id as the message above does, so a renamed fishing
    // skill would fall through to the general form. That form turns 採集 into 採集する.
    if (skillName == u"釣り") {
        return u"釣る"_s;
    }
    if (skillName.isEmpty()) {
        return u"収集する"_s;
    }
    return skillName + u"する"_s;
}

QString collectionToolSkillIdFor(const CollectionPointModel &point)
{
    // An empty tool skill means that the point's own skill names the tool.
    return point.requiredToolSkillId.isEmpty() ? point.skillId : point.requiredToolSkillId;
}

QString collectionToolDisplayName(const CollectionPointModel &point)
{
    // Looks up the tool's skill rather than the point's: a mining point that requires the logging
    // tool shows 伐採道具.
    const CollectionKind *kind = collectionKindOf(collectionToolSkillIdFor(point));
    return kind != nullptr ? kind->toolName.toString() : u"収集道具"_s;
}

// Builds the plain data of a chest without callbacks; chestEntryFieldsFor adds the action and the
// dialog code adds the leaving. Difficulty, collection power and tool name stay unset, which hides
// their parts of the view.
ResourceEntryFields chestEntryFields(const ChestPointModel &chest, qint64 currentLevel,
                                     bool inProgress, const std::optional<QString> &resultText)
{
    ResourceEntryFields f;
    f.title = u"宝箱"_s;
    f.imageAssetPath = re::kChestAsset.toString();
    f.idleStatusText = u"宝箱を発見した"_s;
    f.pointName = chest.name;
    f.remainingQuantity = chest.remainingQuantity;
    f.nameLabel = u"宝箱名"_s;
    f.quantityLabel = u"共有残数"_s;
    f.quantityUnit = u"個"_s;
    f.leaveLabel = u"退出する"_s;
    f.skillName = chest.unlockingSkillName;
    f.requiredSkillLevel = chest.unlockingSkillLevel;
    f.currentSkillLevel = currentLevel;
    // A chest has no tool to wear. Setting this to true also makes resourceEntryHint name the
    // skill level, not a tool, as the remaining obstacle.
    f.toolEquipped = true;
    f.actionLabel = u"宝箱を開ける"_s;
    // A level equal to the required one is enough: with 10 required, 10 opens and 9 does not. A
    // running opening is not part of this value; the dialog hides the button for that.
    f.canExecute =
        chest.available && chest.remainingQuantity > 0 && currentLevel >= chest.unlockingSkillLevel;
    f.textSize = re::kTextSize;
    f.depleted = chest.remainingQuantity < 1;
    f.depletedText = u"宝箱は開錠済みです"_s;
    f.available = chest.available;
    // The words of the session's own refusal.
    f.unavailableText = u"宝箱が出現していません"_s;
    f.inProgress = inProgress;
    f.inProgressText = u"開錠中…"_s;
    f.resultText = resultText;
    f.key = u"chest-entry-dialog"_s;
    return f;
}

// Differs from a chest in that the worn tool decides too whether the action can run. The
// collection power is shown but has no part in that decision.
ResourceEntryFields collectionEntryFields(const CollectionPointModel &point, qint64 currentLevel,
                                          bool toolEquipped, std::optional<qint64> collectionPower,
                                          bool inProgress, const std::optional<QString> &resultText)
{
    ResourceEntryFields f;
    f.title = u"収集地点"_s;
    f.imageAssetPath = collectionEntryAssetFor(point.skillId);
    f.idleStatusText = collectionEntryMessageFor(point);
    f.pointName = point.name;
    f.remainingQuantity = point.remainingQuantity;
    f.nameLabel = u"収集地点名"_s;
    f.quantityLabel = u"収集回数"_s;
    f.quantityUnit = u"回"_s;
    f.difficulty = point.difficulty;
    f.collectionPower = collectionPower;
    f.leaveLabel = u"退出する"_s;
    f.skillName = point.skillName;
    f.requiredSkillLevel = point.skillLevel;
    f.currentSkillLevel = currentLevel;
    f.toolName = collectionToolDisplayName(point);
    f.toolEquipped = toolEquipped;
    f.actionLabel = collectionActionLabelFor(point.skillName);
    // These are the conditions resourceEntryHint explains when they fail, so a condition added
    // here needs a hint there as well.
    f.canExecute = point.available && point.remainingQuantity >= 1
                   && currentLevel >= point.skillLevel && toolEquipped;
    f.textSize = re::kTextSize;
    f.depleted = point.remainingQuantity < 1;
    f.depletedText = u"これ以上収集できません"_s;
    f.available = point.available;
    f.unavailableText = u"収集地点が出現していません"_s;
    f.inProgress = inProgress;
    f.inProgressText = u"収集中"_s;
    f.resultText = resultText;
    f.key = u"collection-entry-dialog"_s;
    return f;
}

QString resourceEntryStatusText(const ResourceEntryFields &fields)
{
    // A running action comes before the result, so the outcome of an earlier attempt is not shown
    // while a new one runs.
    if (fields.inProgress) {
        return fields.inProgressText;
    }
    if (fields.resultText) {
        return *fields.resultText;
    }
    return fields.idleStatusText;
}

std::optional<QString> resourceEntryHint(const ResourceEntryFields &fields)
{
    // Nothing needs explaining when the action can run or is already running.
    if (fields.canExecute || fields.inProgress) {
        return std::nullopt;
    }
    // A point that has not appeared says so, as the session's refusal does, before the stock
    // and the skill are looked at.
    if (!fields.available) {
        return fields.unavailableText;
    }
    if (fields.depleted) {
        return fields.depletedText;
    }
    // With appearance and stock ruled out, the tool or the level is what remains. The missing tool
    // is named first: a player who lacks both is told to equip the tool, and reads about the level
    // once it is worn.
    if (fields.toolEquipped) {
        return u"必要な技能レベルに達していません"_s;
    }
    return u"必要な収集道具を装備してください"_s;
}

// ---------------------------------------------------------------------------------------------
// The view
// ---------------------------------------------------------------------------------------------

ResourceEntryView::ResourceEntryView(QWidget *parent)
    : QWidget(parent),
      m_image(nullptr),
      m_imageBox(new QWidget),
      m_name(entryLabel(re::kTextSize)),
      m_quantity(entryLabel(re::kTextSize)),
      m_difficulty(entryLabel(re::kTextSize)),
      m_required(entryLabel(re::kTextSize)),
      m_current(entryLabel(re::kTextSize)),
      m_toolRow(nullptr),
      m_tool(entryLabel(re::kTextSize)),
      m_hintRow(nullptr),
      m_hint(entryLabel(re::kTextSize)),
      m_status(entryLabel(re::kTextSize)),
      m_progressRow(nullptr)
{
    // The same limits return in sizeHint, so the preferred size stays within the maximum.
    setMaximumSize(re::kMaxWidth, re::kMaxHeight);
    // The box has a fixed height, so the rows below do not move when the picture is replaced.
    m_imageBox->setFixedHeight(re::kImageSize);
    auto *imageLayout = new QVBoxLayout(m_imageBox);
    imageLayout->setContentsMargins(0, 0, 0, 0);

    m_status->setObjectName(u"resource-entry-status"_s);
    m_hint->setColor(theme::rgba(theme::kAppColors.error));
    // The wrapping rows are kept as members because setFields shows and hides them. The rows
    // around the required level and the status stay visible, so no pointer to them is kept.
    m_toolRow = withGapAbove(m_tool, re::kSectionGap);
    m_hintRow = withGapAbove(m_hint, re::kSectionGap);
    m_progressRow =
        withGapAbove(new IndeterminateProgressBar(u"resource-entry-progress"_s), re::kSectionGap);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_imageBox);
    column->addSpacing(re::kImageGap);
    column->addWidget(m_name);
    column->addWidget(m_quantity);
    column->addWidget(m_difficulty);
    column->addWidget(withGapAbove(m_required, re::kSectionGap));
    column->addWidget(m_current);
    column->addWidget(m_toolRow);
    column->addWidget(m_hintRow);
    column->addWidget(withGapAbove(m_status, re::kStatusGap));
    column->addWidget(m_progressRow);
    // The stretch takes any spare height at the bottom, which keeps the rows together at the top.
    column->addStretch(1);
}

// Runs for the first fields and again for each update, so each row is set in full, including its
// visibility; nothing may be left over from the fields before.
void ResourceEntryView::setFields(const ResourceEntryFields &fields)
{
    // The icon is rebuilt just when the path changes, so ordinary updates such as a new quantity
    // leave it alone.
    if (m_image == nullptr || fields.imageAssetPath != m_imagePath) {
        if (m_image != nullptr) {
            // Hiding takes the old icon out of the layout's space at once, while its deletion
            // waits for the event loop.
            m_image->hide();
            m_image->deleteLater();
        }
        m_imagePath = fields.imageAssetPath;
        m_imageBox->setObjectName(u"resource-entry-image-"_s + m_imagePath);
        m_image = new ImageAssetIcon(m_imagePath, re::kImageSize);
        m_imageBox->layout()->addWidget(m_image);
        m_imageBox->layout()->setAlignment(m_image, Qt::AlignCenter);
    }
    const QString colon = u"："_s;
    m_name->setVisible(!fields.pointName.isEmpty());
    m_name->setText(fields.nameLabel + colon + fields.pointName);
    m_quantity->setText(fields.quantityLabel + colon + QString::number(fields.remainingQuantity)
                        + fields.quantityUnit);
    m_difficulty->setVisible(fields.difficulty.has_value());
    // The optional is read only when it holds a value; otherwise the hidden label gets an empty
    // text.
    m_difficulty->setText(
        fields.difficulty ? u"難易度"_s + colon + QString::number(*fields.difficulty) : QString());
    m_required->setText(
        levelLine(u"必要技能レベル"_s, fields.skillName, fields.requiredSkillLevel));
    m_current->setText(
        levelLine(u"現在の技能レベル"_s, fields.skillName, fields.currentSkillLevel));
    m_toolRow->setVisible(!fields.toolName.isEmpty());
    // Composed even when the row is hidden. For a worn mining tool with power 12 the full line is
    // 必要道具：採掘道具（装備中） · 収集力：12.
    QString tool = u"必要道具："_s + fields.toolName + u"（"_s
                   + (fields.toolEquipped ? u"装備中"_s : u"未装備"_s) + u"）"_s;
    if (fields.collectionPower) {
        tool += u" · 収集力"_s + colon + QString::number(*fields.collectionPower);
    }
    m_tool->setText(tool);
    const std::optional<QString> hint = resourceEntryHint(fields);
    m_hintRow->setVisible(hint.has_value());
    m_hint->setText(hint.value_or(QString()));
    m_status->setText(resourceEntryStatusText(fields));
    m_progressRow->setVisible(fields.inProgress);
    // Rows may have appeared or gone and the texts may have changed length, so the parent layout
    // has to ask for the size again.
    updateGeometry();
}

QSize ResourceEntryView::sizeHint() const
{
    // The width is fixed at the maximum, so it does not jump with the text; the height follows the
    // content up to its limit.
    const QSize content = QWidget::sizeHint();
    return {re::kMaxWidth, std::min(content.height(), re::kMaxHeight)};
}

// ---------------------------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------------------------

ResourceEntryDialog::ResourceEntryDialog(const ResourceEntryFields &fields, QWidget *parent)
    : FramedDialog(new DialogHeading(fields.title, re::kHeadingAsset.toString()),
                   new ResourceEntryView, {},
                   {.actionGap = re::kActionGap, .closable = true, .scroll = false}, parent),
      m_view(nullptr),
      m_execute(nullptr),
      m_leave(nullptr)
{
    // The view is created in the call to the base constructor, before this class's members exist,
    // so the pointer has to be fetched afterwards from the child widgets.
    m_view = findChild<ResourceEntryView *>();
    const RichImageButtonOptions buttonOptions{.height = re::kButtonHeight,
                                               .iconSize = re::kButtonIconSize,
                                               .labelFontSize = re::kTextSize};
    // Starts without a label or an action; setFields at the end of the constructor supplies both.
    m_execute = new RichImageButton(re::kHeadingAsset.toString(), QString(), {},
                                    u"resource-entry-execute"_s, buttonOptions);
    m_leave = new RichImageButton(
        theme::home::kDialogCancelAsset.toString(), u"退出する"_s, [this] { leave(); },
        u"resource-entry-leave"_s, buttonOptions);
    // The close button takes the same path as the leave button, so closing also leaves the
    // sub-location.
    auto *close = new DialogImageButton(theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
                                        [this] { leave(); });
    setDialogActions({m_execute, m_leave, close});
    // Has to come last, because it uses the view and both buttons.
    setFields(fields);
}

void ResourceEntryDialog::leave()
{
    if (m_fields && m_fields->onLeave) {
        // Works on a copy, because the handler starts the closing of this dialog, and replacing or
        // resetting m_fields during the call would destroy the function while it runs.
        const auto onLeave = m_fields->onLeave;
        onLeave();
    }
}

void ResourceEntryDialog::showGone()
{
    // The player is no longer in the point's sub-location: nothing to show.
    m_view->hide();
    m_execute->hide();
    m_leave->hide();
    // Without fields leave() does nothing, so a late press on the close button cannot start a
    // second leaving.
    m_fields.reset();
}

// Shows the view and the leave button again, so it also restores a dialog that showGone has
// emptied.
void ResourceEntryDialog::setFields(const ResourceEntryFields &fields)
{
    m_fields = fields;
    setObjectName(m_fields->key);
    m_view->show();
    m_view->setFields(*m_fields);
    m_leave->show();
    m_leave->setText(m_fields->leaveLabel);
    // Hidden while the action runs, so it cannot be started a second time from here.
    m_execute->setVisible(!m_fields->inProgress);
    m_execute->setText(m_fields->actionLabel);
    m_execute->setAccessibleName(m_fields->actionLabel);
    // The empty handler in the other branch matters: without it the button would keep the action
    // of earlier fields, for instance after the last item was taken.
    if (m_fields->canExecute && m_fields->onExecute) {
        m_execute->setOnPressed(m_fields->onExecute);
    } else {
        m_execute->setOnPressed({});
    }
    m_execute->updateGeometry();
    updateGeometry();
}

// ---------------------------------------------------------------------------------------------
// The character's side of a point
// ---------------------------------------------------------------------------------------------

qint64 unlockingSkillLevelFor(const std::optional<CharacterModel> &character,
                              const ChestPointModel &chest)
{
    // Stays 0 without a character or without the skill, so a chest that requires level 0 can still
    // be opened. If the skill is listed twice, the higher level counts.
    qint64 level = 0;
    if (character) {
        for (const UnlockingSkillModel &skill : character->unlockingSkills) {
            if (skill.id == chest.unlockingSkillId) {
                level = std::max(level, skill.level);
            }
        }
    }
    return level;
}

qint64 collectionSkillLevelFor(const std::optional<CharacterModel> &character,
                               const CollectionPointModel &point)
{
    qint64 level = 0;
    if (character) {
        for (const CollectionSkillModel &skill : character->collectionSkills) {
            // Matches the point's own skill, whereas collectionToolFor goes by the tool's skill,
            // which may be a different one.
            if (skill.id == point.skillId) {
                level = std::max(level, skill.level);
            }
        }
    }
    return level;
}

std::optional<EquipmentModel> collectionToolFor(const std::optional<CharacterModel> &character,
                                                const CollectionPointModel &point)
{
    return character ? character->wornCollectionTool(collectionToolSkillIdFor(point))
                     : std::nullopt;
}

std::optional<ResourceEntryFields> chestEntryFieldsFor(GameClient &client,
                                                       const QString &subLocationId,
                                                       const ChestPointModel &opened)
{
    // None here means that the player is no longer in the sub-location the dialog was opened for,
    // which is what makes the dialog close.
    const std::optional<SubLocationModel> &subLocation = client.subLocation();
    if (!subLocation || subLocation->id != subLocationId) {
        return std::nullopt;
    }
    // If the sub-location no longer holds a chest, the one seen at opening is shown on, so the
    // dialog keeps its content while the player stays there.
    const ChestPointModel chest = subLocation->chest.value_or(opened);
    ResourceEntryFields fields =
        chestEntryFields(chest, unlockingSkillLevelFor(client.character(), chest),
                         client.chestOpening(), client.chestResult());
    // The callback is stored in the dialog and may outlive the client; the pointer then reads as
    // null and the press does nothing.
    QPointer<GameClient> session(&client);
    fields.onExecute = [session, subLocationId] {
        // Checked again at the press, because the player may have moved since these fields were
        // built.
        if (session && session->subLocation() && session->subLocation()->id == subLocationId) {
            session->openChest();
        }
    };
    return fields;
}

std::optional<ResourceEntryFields> collectionEntryFieldsFor(GameClient &client,
                                                            const QString &subLocationId,
                                                            const CollectionPointModel &opened)
{
    const std::optional<SubLocationModel> &subLocation = client.subLocation();
    if (!subLocation || subLocation->id != subLocationId) {
        return std::nullopt;
    }
    // As with the chest, the point seen at opening stands in when the sub-location no longer lists
    // one.
    const CollectionPointModel point = subLocation->collection.value_or(opened);
    const std::optional<CharacterModel> &character = client.character();
    const std::optional<EquipmentModel> tool = collectionToolFor(character, point);
    // An empty tool skill, which needs both ids of the point to be empty, means that no tool is
    // asked for and counts as equipped.
    const bool equipped = collectionToolSkillIdFor(point).isEmpty() || tool.has_value();
    std::optional<qint64> power;
    // Without a worn tool the power stays unset and the view leaves it out of the tool line.
    if (tool && character) {
        power = character->effectiveCollectionPowerFor(*tool);
    }
    ResourceEntryFields fields =
        collectionEntryFields(point, collectionSkillLevelFor(character, point), equipped, power,
                              client.collecting(), client.collectionResult());
    QPointer<GameClient> session(&client);
    // Guarded like the chest action: the client must still exist and the player must still be in
    // the same sub-location.
    fields.onExecute = [session, subLocationId] {
        if (session && session->subLocation() && session->subLocation()->id == subLocationId) {
            session->startCollection();
        }
    };
    return fields;
}

// ---------------------------------------------------------------------------------------------
// Opening, closing and leaving
// ---------------------------------------------------------------------------------------------

namespace {

// The fields of the dialog as the client holds them now; none once the player has left.
using FieldsSource = std::function<std::optional<ResourceEntryFields>(GameClient &)>;

void leaveResourceSubLocation(GameClient &client, const QString &subLocationId)
{
    // The player may have moved on during the closing transition; the comparison keeps this from
    // leaving a place entered in the meantime.
    if (client.subLocation() && client.subLocation()->id == subLocationId) {
        client.leaveSubLocation();
    }
}

// Leaves once the closing transition of `route` has ended (checked after each frame).
void leaveAfterResourceDialogDismissed(const QPointer<DialogContext> &screen,
                                       const QPointer<toolkit::Route> &route,
                                       const QString &subLocationId)
{
    // Ends the waiting when the screen is gone or hidden; the sub-location is then not left from
    // here.
    if (!screen || !screen->isShown()) {
        return;
    }
    const std::optional<toolkit::Animator::Status> status =
        route ? route->animationStatus() : std::nullopt;
    // A destroyed route and one without an animation both give no status and count as closed.
    if (!status || *status == toolkit::Animator::Status::Dismissed) {
        leaveResourceSubLocation(screen->client(), subLocationId);
        return;
    }
    // Still animating, so the function asks to be called again after the next frame. Route and
    // screen are held weakly, so waiting does not keep them alive.
    screen->ticker().addPostFrameCallback(screen, [screen, route, subLocationId] {
        leaveAfterResourceDialogDismissed(screen, route, subLocationId);
    });
}

// Closes the dialog, then, once its closing has ended, leaves the sub-location.
void closeResourceEntryDialog(DialogContext &context, QWidget *dialog, const QString &subLocationId)
{
    QPointer<toolkit::Route> route = dialog != nullptr ? toolkit::Route::of(dialog) : nullptr;
    // A second press while the dialog already closes does nothing more.
    if (!route || !route->isActive()) {
        return;
    }
    toolkit::Navigator *navigator = route->navigator();
    // pop() acts on the top route. If another route lies above this dialog, popping would close
    // that one instead, so the dialog's own route is removed by name.
    if (navigator != nullptr && navigator->topRoute() == route) {
        navigator->pop();
    } else if (navigator != nullptr) {
        navigator->removeRoute(route);
    }
    const QPointer<DialogContext> screen(&context);
    // The leaving starts after the frame and not here, so that the dialog keeps its content during
    // the closing transition.
    context.ticker().addPostFrameCallback(&context, [screen, route, subLocationId] {
        leaveAfterResourceDialogDismissed(screen, route, subLocationId);
    });
}

// Calls `closed` once the dialog has closed, or at once when it cannot be opened. The source is
// asked for fresh fields at opening and at each update.
void showResourceEntryDialog(DialogContext &context, const QString &subLocationId,
                             FieldsSource source, std::function<void()> closed)
{
    // The dialog is a route of its own and may outlive the screen: every step that needs the
    // screen checks that it is still there.
    const QPointer<DialogContext> screen(&context);
    // The leave callback is built before the dialog exists. It shares this holder, which is filled
    // in below, and the inner weak pointer turns null when the dialog is destroyed.
    auto dialogRef = std::make_shared<QPointer<QWidget>>();
    auto fieldsNow = [screen, source = std::move(source), dialogRef,
                      subLocationId](GameClient &client) {
        std::optional<ResourceEntryFields> fields = source(client);
        if (fields) {
            // Added on every refresh, since the source returns new fields without a leave callback
            // and setFields replaces the old ones whole.
            fields->onLeave = [screen, dialogRef, subLocationId] {
                if (screen) {
                    closeResourceEntryDialog(*screen, *dialogRef, subLocationId);
                } else if (*dialogRef) {
                    // With the screen gone there is no client to leave through, so just the
                    // dialog's route is removed.
                    removeGameDialogRoute(*dialogRef);
                }
            };
        }
        return fields;
    };
    const std::optional<ResourceEntryFields> opened =
        context.isShown() ? fieldsNow(context.client()) : std::nullopt;
    if (!opened) {
        // The caller has already marked the dialog as open; without this call the mark would stay
        // and no further dialog would be scheduled.
        closed();
        return;
    }
    auto *dialog = new ResourceEntryDialog(*opened);
    *dialogRef = dialog;
    // Once the player is elsewhere the dialog closes itself after the next frame.
    followRecord<ResourceEntryFields>(
        dialog, context, {GameDomain::world, GameDomain::character}, *opened, fieldsNow,
        [dialog](const ResourceEntryFields &fields) { dialog->setFields(fields); }, WhenGone::close,
        [dialog] { dialog->showGone(); });
    // The result of the dialog is ignored: whichever way it closes, the caller hears of it here.
    context.showDialog(dialog, [closed = std::move(closed)](const QVariant &) { closed(); });
}

}  // namespace

void scheduleResourceEntryDialog(DialogContext &context)
{
    if (!context.isShown()) {
        return;
    }
    ScreenMemory &memory = context.memory();
    const GameClient &client = context.client();
    const std::optional<CharacterModel> &character = client.character();
    const std::optional<SubLocationModel> &subLocation = client.subLocation();
    // A character with less than 1 cp gets no dialog, while a character not yet loaded does not
    // prevent one. The remembered id stops the dialog from reopening for the same sub-location
    // after it was closed.
    if ((character && character->cp < 1) || !subLocation
        || (!subLocation->collection && !subLocation->chest) || memory.resourceEntryDialogOpen
        || memory.resourceEntrySubLocationId == subLocation->id) {
        return;
    }
    const QString id = subLocation->id;
    // Both marks are set before the deferred step, so another call before the frame ends returns
    // early instead of opening a second dialog.
    memory.resourceEntrySubLocationId = id;
    memory.resourceEntryDialogOpen = true;
    const QPointer<DialogContext> screen(&context);
    context.ticker().addPostFrameCallback(&context, [screen, id] {
        // Clears the flag and then schedules again, which picks up a sub-location entered while
        // the dialog was open. For an unchanged one the remembered id ends the repetition.
        auto closed = [screen] {
            if (!screen) {
                return;
            }
            screen->memory().resourceEntryDialogOpen = false;
            if (screen->isShown()) {
                scheduleResourceEntryDialog(*screen);
            }
        };
        // The state is read again, as a copy, because the player may have moved between scheduling
        // and this frame.
        const std::optional<SubLocationModel> now =
            screen->isShown() ? screen->client().subLocation() : std::nullopt;
        if (!now || now->id != id) {
            closed();
            return;
        }
        // When a sub-location has both, the collection point is shown and the chest is not.
        if (now->collection) {
            // Copied into the source function, where it serves as the fallback once the
            // sub-location stops listing the point.
            const CollectionPointModel point = *now->collection;
            showResourceEntryDialog(
                *screen, id,
                [id, point](GameClient &client) {
                    return collectionEntryFieldsFor(client, id, point);
                },
                closed);
        } else if (now->chest) {
            const ChestPointModel chest = *now->chest;
            showResourceEntryDialog(
                *screen, id,
                [id, chest](GameClient &client) { return chestEntryFieldsFor(client, id, chest); },
                closed);
        } else {
            // The point has disappeared since scheduling; the flag still has to be released.
            closed();
        }
    });
}

}  // namespace home
