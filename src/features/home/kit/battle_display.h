#pragma once

// The battle's display pieces, shared by the battle windows of the scene and the status
// panel: the battle log as sentences with coloured names, the reward line, the status badge,
// effect badges, the battle context row and the battle clock's text. The rules are plain functions
// over the battle records (tested without pixels); the views draw what the rules give and never
// read the session themselves.
//
// Names in the log are coloured by drawing the pieces of a line with their own colours, never
// by turning player or server text into markup: a name such as "<b>ミナ</b>" is drawn as it
// stands.

#include "features/game/data/battle_models.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

#include <functional>
#include <optional>

namespace toolkit {
class TextLabel;
}

namespace home {

// The colour of an element after normalisation (fire, water, earth, wind); an element outside
// the table is white. The effect badges and the screen's flashes after a hit or a spell.
QColor battleElementColor(const QString &element);

// The key of one action, nine of its fields joined by "|"; none without an action. One-shot
// effects are presented once per key.
std::optional<QString> battleActionKey(const std::optional<BattleActionModel> &action);

// ---------------------------------------------------------------------------------------------
// The log's lines
// ---------------------------------------------------------------------------------------------

// A server message as log lines. Plain: "。" becomes "、" and the text is split at line breaks
// only. Otherwise the defeat sentence after "！" gets a line of its own, the text is split at
// line breaks and at "。", and the actor's own fatigue ("<actor>も " ... "疲弊した") joins the
// line before it (directly after "！", else after a space). Pieces are trimmed, empty ones
// dropped.
QStringList splitBattleLogMessage(const QString &message, const QString &defeatedText, bool plain,
                                  const QString &actorName = QString());

// The lines of the battle message window, each with the action it came from and an explicit
// colour (the reward line).
struct BattleMessageLines
{
    QStringList lines;
    QList<std::optional<BattleActionModel>> actions;
    QList<std::optional<QColor>> colors;
};

struct BattleMessageInput
{
    const BattleModel &battle;
    // The status as the screen presents it.
    QString presentationStatus{};
    // Keys of the damaging actions whose lines wait for their hit to be shown.
    QStringList heldKeys{};
    // The key of the client's last action, none without one.
    std::optional<QString> lastActionKey{};
    // The reward line's text, when the client holds a reward.
    std::optional<QString> rewardText{};
    QColor rewardColor{};
};

BattleMessageLines battleMessageLines(const BattleMessageInput &input);

// "今回の戦闘報酬はない": the last line of a battle that ended without a victory.
QString battleNoRewardText();

// ---------------------------------------------------------------------------------------------
// Name colours and styled pieces
// ---------------------------------------------------------------------------------------------

// Names with their colours, in the order they were first set; setting a name again changes
// its colour in place.
class BattleNameColors
{
public:
    struct Entry
    {
        QString name;
        QColor color;
    };

    void set(const QString &name, const QColor &color);
    bool contains(const QString &name) const;
    std::optional<QColor> colorOf(const QString &name) const;
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry> &entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};

QColor battleMonsterNameColor();
QColor battleOwnCharacterNameColor();
QColor battleOtherCharacterNameColor();

// The participants (own or other), the enemies and the battle's enemy name, a later entry
// overwriting an earlier one. `playerId` is the character's, none without one.
BattleNameColors battleKnownNameColors(const std::optional<BattleModel> &battle,
                                       const std::optional<QString> &playerId);
std::optional<QColor> battleActorLogColor(const BattleActionModel &action,
                                          const std::optional<QString> &playerId);
std::optional<QColor> battleTargetLogColor(const BattleActionModel &action,
                                           const std::optional<BattleModel> &battle,
                                           const std::optional<QString> &playerId);
// The known names, then the actor and the targets of `action`.
BattleNameColors battleLogNameColors(const BattleActionModel &action,
                                     const std::optional<BattleModel> &battle,
                                     const std::optional<QString> &playerId);

// One piece of a log line; no colour: the line's own.
struct BattleLogSpan
{
    QString text;
    std::optional<QColor> color;

    friend bool operator==(const BattleLogSpan &, const BattleLogSpan &) = default;
};

// The line cut into plain pieces and names in their colours: at each position the name that
// occurs first wins; on equal positions the longer, then the one set first.
QList<BattleLogSpan> battleLogTextSpans(const QString &line, const BattleNameColors &colors);

// The pieces of a log line as it is drawn: the whole line in `explicitColor` when given; else
// the names of `colors` coloured when one of them occurs; else one plain piece.
QList<BattleLogSpan> battleLogLineSpans(const QString &line,
                                        const std::optional<QColor> &explicitColor,
                                        const BattleNameColors &colors);

// ---------------------------------------------------------------------------------------------
// Reward, status, effects and time
// ---------------------------------------------------------------------------------------------

// "報酬: 戦闘経験値 +<exp>", then "シルバー +<silver>" when above 0, then "<item> ×<n>" per item,
// joined by "、".
QString battleRewardText(const BattleRewardModel &reward,
                         const std::function<QString(const BattleRewardItemModel &)> &itemName);

// The label and colour of the status badge for a presentation status.
QString battleStatusLabel(const QString &presentationStatus);
QColor battleStatusColor(const QString &presentationStatus);

// The enemy CP to show: the value held from before a hit that has not landed yet (held for
// this battle), else the battle's own.
qint64 shownBattleEnemyCp(const BattleModel &battle, const std::optional<QString> &heldBattleId,
                          const std::optional<qint64> &heldCp);
// The fraction of the enemy CP meter, within 0 and 1; a maximum of 0 or below counts as 1.
qreal battleEnemyCpFraction(qint64 shownCp, qint64 maxCp);

// Poison in its own purple, any other effect in its element's colour.
QColor battleEffectBadgeColor(const BattleEffectModel &effect);

// The battle's limit: its own when above 0, else five minutes.
qint64 battleMaxDurationMs(const BattleModel &battle);
// From the start to `now` while the battle runs on screen (`running`), else to its last
// action; within 0 and `maxMs`.
qint64 elapsedBattleDurationMs(const BattleModel &battle, qint64 maxMs, bool running,
                               const QDateTime &now);
// Whole minutes and seconds, each at least two digits: "04:07", "125:00".
QString formatBattleDuration(qint64 ms);

// ---------------------------------------------------------------------------------------------
// Views
// ---------------------------------------------------------------------------------------------

// One line of the battle log: its pieces in their colours, at most two lines with an
// ellipsis. The text is laid out as text, never read as markup.
class BattleLogLine : public QWidget
{
    Q_OBJECT

public:
    BattleLogLine(QList<BattleLogSpan> spans, const QColor &defaultColor,
                  const QString &key = QString(), QWidget *parent = nullptr);

    const QList<BattleLogSpan> &spans() const { return m_spans; }
    QString text() const;
    // The lines as drawn at the current width.
    QStringList visibleLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Laid
    {
        int width = -1;
        QStringList lines;
        // The colours of each drawn line.
        QList<QList<QTextLayout::FormatRange>> formats;
        int height = 0;
    };
    QFont lineFont() const;
    const Laid &laidOutFor(int width) const;

    QList<BattleLogSpan> m_spans;
    QColor m_defaultColor;
    mutable Laid m_laid;
};

// A rounded badge: a label on its colour at low opacity, bordered with it.
class BattleBadge : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        QColor color;
        QColor textColor;
        qreal textSize = 16;
        qreal fillOpacity = 0.18;
        qreal borderOpacity = 0.52;
        qreal radius = 8;
    };

    BattleBadge(const QString &label, const Look &look, const QString &key = QString(),
                QWidget *parent = nullptr);

    void setLabel(const QString &label, const QColor &color, const QColor &textColor);
    QString label() const;
    QColor color() const { return m_look.color; }
    toolkit::TextLabel *labelView() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    toolkit::TextLabel *m_label;
};

// The effects as badges in a wrapping row, as wide as the parent.
class BattleEffectBadges : public QWidget
{
    Q_OBJECT

public:
    explicit BattleEffectBadges(const QList<BattleEffectModel> &effects,
                                const QString &key = QString(), QWidget *parent = nullptr);

    // Rebuilds the badges when the effects' labels or colours differ.
    void setEffects(const QList<BattleEffectModel> &effects);
    QList<BattleBadge *> badges() const { return m_badges; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QRect> placeFor(int width, int *height) const;

    QList<BattleBadge *> m_badges;
    QStringList m_shown;
};

// The battle context row: the logic set on the left half, the battle time and the number of
// participants on the right half.
class BattleContextInfo : public QWidget
{
    Q_OBJECT

public:
    explicit BattleContextInfo(QWidget *parent = nullptr);

    void setTexts(const QString &logicSetName, const QString &elapsed, const QString &maximum,
                  int participants);
    QString logicText() const;
    QString durationText() const;
    QString participantsText() const;

private:
    toolkit::TextLabel *m_logic;
    toolkit::TextLabel *m_duration;
    toolkit::TextLabel *m_participants;
};

}  // namespace home
