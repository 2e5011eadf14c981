#pragma once

// The entry dialog of a resource point: a treasure chest or a collection point. It shows the
// point, the skill level it needs and the player's own, the tool a collection needs, the
// stock, and the state of the action (idle, under way, its result), and offers the action
// and leaving. The fields are built by pure functions (chestEntryFields,
// collectionEntryFields) from the session, which the dialog follows (the world and character
// domains) until the player has left the point's sub-location; the game screen offers the
// dialog once per visit (scheduleResourceEntryDialog).

#include "features/game/application/game_client.h"
#include "features/game/data/world_models.h"
#include "features/home/kit/dialog_kit.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace toolkit {
class Animator;
class TextLabel;
}  // namespace toolkit

class ImageAssetIcon;

namespace home {

class DialogContext;
class RichImageButton;

struct ResourceEntryFields
{
    QString title;
    QString imageAssetPath;
    QString idleStatusText;
    QString pointName;
    qint64 remainingQuantity = 0;
    QString nameLabel;
    QString quantityLabel;
    QString quantityUnit;
    std::optional<qint64> difficulty;
    std::optional<qint64> collectionPower;
    QString leaveLabel;
    QString skillName;
    qint64 requiredSkillLevel = 0;
    qint64 currentSkillLevel = 0;
    // Empty: no tool line.
    QString toolName;
    bool toolEquipped = true;
    QString actionLabel;
    bool canExecute = false;
    qreal textSize = 22;
    bool depleted = false;
    QString depletedText;
    // Whether the point has appeared; one that has not says so instead of a skill hint.
    bool available = true;
    QString unavailableText;
    bool inProgress = false;
    QString inProgressText;
    std::optional<QString> resultText;
    std::function<void()> onExecute;
    std::function<void()> onLeave;
    QString key;
};

// The fields of a chest; `currentLevel` is the character's unlocking skill level for it.
ResourceEntryFields chestEntryFields(const ChestPointModel &chest, qint64 currentLevel,
                                     bool inProgress, const std::optional<QString> &resultText);
// The fields of a collection point with the character's level, whether its tool is worn and
// the tool's collection power (none without a tool).
ResourceEntryFields collectionEntryFields(const CollectionPointModel &point, qint64 currentLevel,
                                          bool toolEquipped, std::optional<qint64> collectionPower,
                                          bool inProgress,
                                          const std::optional<QString> &resultText);

// The picture of a collection point by its skill.
QString collectionEntryAssetFor(const QString &skillId);
// "ここで釣りができそうだ", else "ここで<skill>できそうだ".
QString collectionEntryMessageFor(const CollectionPointModel &point);
// "釣る" for fishing, "収集する" without a name, else the name and "する".
QString collectionActionLabelFor(const QString &skillName);
// The tool's skill: the one the point names, else its own skill.
QString collectionToolSkillIdFor(const CollectionPointModel &point);
QString collectionToolDisplayName(const CollectionPointModel &point);

// The character's unlocking skill level for a chest and collection skill level for a point
// (0 without a character or the skill), and the worn tool that a point needs.
qint64 unlockingSkillLevelFor(const std::optional<CharacterModel> &character,
                              const ChestPointModel &chest);
qint64 collectionSkillLevelFor(const std::optional<CharacterModel> &character,
                               const CollectionPointModel &point);
std::optional<EquipmentModel> collectionToolFor(const std::optional<CharacterModel> &character,
                                                const CollectionPointModel &point);
// The dialog's fields while the player is in `subLocationId` (the point as the client holds
// it now, else as it was opened); none once they left.
std::optional<ResourceEntryFields> chestEntryFieldsFor(GameClient &client,
                                                       const QString &subLocationId,
                                                       const ChestPointModel &opened);
std::optional<ResourceEntryFields> collectionEntryFieldsFor(GameClient &client,
                                                            const QString &subLocationId,
                                                            const CollectionPointModel &opened);

// Offers the entry dialog of the current sub-location's chest or collection point after the
// next frame, once per visit (the screen memory's resource-entry marker). Nothing when the
// character's CP is below 1, the sub-location has neither point, an entry dialog is open, or
// it was offered for this sub-location already. Leaving from the dialog closes it first and
// leaves the sub-location once its closing transition has ended.
void scheduleResourceEntryDialog(DialogContext &context);

// The status line: under way, else the result, else the idle text.
QString resourceEntryStatusText(const ResourceEntryFields &fields);
// The hint in the error colour, when the action cannot be carried out and is not under way.
std::optional<QString> resourceEntryHint(const ResourceEntryFields &fields);

// The content of the dialog: picture, point, levels, tool, hint, status and progress.
class ResourceEntryView : public QWidget
{
    Q_OBJECT

public:
    explicit ResourceEntryView(QWidget *parent = nullptr);

    void setFields(const ResourceEntryFields &fields);

    QSize sizeHint() const override;

private:
    ImageAssetIcon *m_image;
    QWidget *m_imageBox;
    toolkit::TextLabel *m_name;
    toolkit::TextLabel *m_quantity;
    toolkit::TextLabel *m_difficulty;
    toolkit::TextLabel *m_required;
    toolkit::TextLabel *m_current;
    QWidget *m_toolRow;
    toolkit::TextLabel *m_tool;
    QWidget *m_hintRow;
    toolkit::TextLabel *m_hint;
    toolkit::TextLabel *m_status;
    QWidget *m_progressRow;
    QString m_imagePath;
};

// The dialog: heading, content, the action, "退出する" and the corner close. It shows the
// fields it is given (setFields); once the player is no longer in the point's sub-location
// (showGone) it shows nothing and its opener closes it.
class ResourceEntryDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit ResourceEntryDialog(const ResourceEntryFields &fields, QWidget *parent = nullptr);

    void setFields(const ResourceEntryFields &fields);
    void showGone();
    const std::optional<ResourceEntryFields> &fields() const { return m_fields; }
    ResourceEntryView *view() const { return m_view; }
    RichImageButton *executeButton() const { return m_execute; }
    RichImageButton *leaveButton() const { return m_leave; }

private:
    void leave();

    std::optional<ResourceEntryFields> m_fields;
    ResourceEntryView *m_view;
    RichImageButton *m_execute;
    RichImageButton *m_leave;
};

}  // namespace home
