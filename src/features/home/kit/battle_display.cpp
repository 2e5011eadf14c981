/*
 * Turns battle models into log sentences, colours, labels and the small widgets that draw them.
 * For the log, battleMessageLines produces the sentences together with the action behind each,
 * battleLogNameColors collects the names that matter for an action, battleLogLineSpans cuts a
 * sentence at those names, and BattleLogLine wraps and paints the pieces. The free functions keep
 * no state between calls: held hits, the presentation status and the player's id come in as
 * arguments. The widgets do keep state, namely the wrapped text for one width and the effects last
 * shown.
 */
#include "features/home/kit/battle_display.h"

#include "core/text/text_utils.h"
#include "features/game/data/equipment_requirements.h"
#include "features/game/data/market_models.h"
#include "features/home/kit/home_theme.h"
#include "toolkit/text.h"
#include "toolkit/text_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace home {

namespace bw = theme::home::battleDisplay;

namespace {

const QString kActive = u"active"_s;
const QString kVictory = u"victory"_s;
const QString kExclamation = u"！"_s;
const QString kFatigue = u"疲弊した"_s;

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

QColor withOpacity(QColor color, qreal opacity)
{
    // Scales the alpha the colour already has instead of replacing it: alpha 0.5 with opacity 0.5
    // gives 0.25.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

bool isPlainLogEntry(const BattleActionModel &entry)
{
    // Such an entry is treated as narration and not as somebody's action, which decides how
    // splitBattleLogMessage cuts its text.
    return entry.actionId.isEmpty() && entry.actorName.isEmpty();
}

// The colour of a character: the player's own or another's.
QColor characterColor(const QString &id, const std::optional<QString> &playerId)
{
    // Without a player id every character gets the colour of the others.
    return playerId && id == *playerId ? battleOwnCharacterNameColor()
                                       : battleOtherCharacterNameColor();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The log's lines
// ---------------------------------------------------------------------------------------------

QStringList splitBattleLogMessage(const QString &message, const QString &defeatedText, bool plain,
                                  const QString &actorName)
{
    QStringList lines;
    if (plain) {
        // In plain text the full stops become commas, so only line breaks separate lines. "A。B"
        // stays one line, "A、B", while the action branch below makes two lines of it.
        const QString text = text::trim(message).replace(u"。"_s, u"、"_s);
        if (text.isEmpty()) {
            return lines;
        }
        for (const QString &piece : text.split(u'\n')) {
            const QString trimmed = text::trim(piece);
            if (!trimmed.isEmpty()) {
                lines << trimmed;
            }
        }
        return lines;
    }
    QString text = message;
    if (!defeatedText.isEmpty()) {
        // Puts the defeat sentence on a line of its own when it follows directly after "！".
        // battleMessageLines compares whole lines with that sentence to hold it back, so it must
        // not stay glued to the hit before it.
        text.replace(kExclamation + defeatedText, kExclamation + u'\n' + defeatedText);
    }
    static const QRegularExpression breaks(u"[\\n。]"_s);
    const QString fatiguePrefix = actorName + u"も "_s;
    for (const QString &piece : text.split(breaks)) {
        const QString trimmed = text::trim(piece);
        if (trimmed.isEmpty()) {
            continue;
        }
        // A fatigue sentence about the actor joins the line before it, directly after "！" and
        // otherwise with a space between. If it comes first there is nothing to join and it
        // becomes a line itself. An empty actor name switches the joining off.
        const bool ownFatigue =
            !actorName.isEmpty() && trimmed.startsWith(fatiguePrefix) && trimmed.contains(kFatigue);
        if (ownFatigue && !lines.isEmpty()) {
            QString &previous = lines.last();
            previous += previous.endsWith(kExclamation) ? trimmed : u' ' + trimmed;
            continue;
        }
        lines << trimmed;
    }
    return lines;
}

QColor battleElementColor(const QString &element)
{
    static const QHash<QString, QColor> colors{
        {u"fire"_s, theme::rgba(bw::kElementFire)},
        {u"water"_s, theme::rgba(bw::kElementWater)},
        {u"earth"_s, theme::rgba(bw::kElementEarth)},
        {u"wind"_s, theme::rgba(bw::kElementWind)},
    };
    // The element is normalised before the lookup, and a value outside the four keys gets the
    // colour for other elements.
    return colors.value(normalizeElement(element), theme::rgba(bw::kElementOther));
}

std::optional<QString> battleActionKey(const std::optional<BattleActionModel> &action)
{
    if (!action) {
        return std::nullopt;
    }
    // Counted in microseconds but moving in steps of 1000, because the source has millisecond
    // resolution. Actions that agree in this and in the other joined fields share one key.
    const qint64 micros = action->occurredAt.toMSecsSinceEpoch() * 1000;
    return QStringList{action->battleId,
                       action->actorType,
                       action->actorId,
                       action->actionId,
                       action->targetType,
                       action->targetId,
                       QString::number(action->damage),
                       action->element,
                       QString::number(micros)}
        .join(u'|');
}

QString battleNoRewardText()
{
    return u"今回の戦闘報酬はない"_s;
}

// Fills three lists in step, so index i of lines, actions and colors belongs to the same sentence.
// The order is the action log up to the first held entry, then the last action if it adds
// something, then the reward or the sentence about no reward.
BattleMessageLines battleMessageLines(const BattleMessageInput &input)
{
    const BattleModel &battle = input.battle;
    BattleMessageLines out;
    const QString defeated = battle.enemyName + u"を倒した"_s;
    // The defeat sentence waits for the last hit.
    const bool holdDefeat = battle.status != kActive && input.presentationStatus == kActive;
    // The only place that appends to the result, one value to each list, which keeps them equally
    // long.
    auto add = [&](const QString &line, const std::optional<BattleActionModel> &action,
                   const std::optional<QColor> &color) {
        out.lines << line;
        out.actions << action;
        out.colors << color;
    };

    // The last action is a bare string, so whether it is plain has to be taken from the log. If it
    // repeats a plain first entry it must be cut the same way: "A。B" gives "A、B" both times and is
    // recognised as a duplicate, whereas the other cut would add "A" and "B" again.
    const bool firstIsPlain = !battle.actionLog.isEmpty()
                              && isPlainLogEntry(battle.actionLog.first())
                              && battle.actionLog.first().displayMessage() == battle.lastAction;
    bool stopped = false;
    for (const BattleActionModel &entry : battle.actionLog) {
        const std::optional<QString> key = battleActionKey(entry);
        if (key && input.heldKeys.contains(*key)) {
            // Ends the walk instead of skipping one entry, so later entries wait too and the order
            // is kept. The flag also keeps the last action out, as it could give away a hit that
            // is still held.
            stopped = true;
            break;
        }
        const QStringList lines = splitBattleLogMessage(entry.displayMessage(), defeated,
                                                        isPlainLogEntry(entry), entry.actorName);
        for (const QString &line : lines) {
            // Only the defeat sentence is dropped, and the other lines of the same action still
            // appear.
            if (holdDefeat && line == defeated) {
                continue;
            }
            add(line, entry, std::nullopt);
        }
    }
    if (!stopped) {
        // The last action is also left out while its own key is held, even if no log entry was.
        const bool lastHeld = input.lastActionKey && input.heldKeys.contains(*input.lastActionKey);
        const QString &last = battle.lastAction;
        if (!lastHeld && !last.isEmpty() && !last.contains(kFatigue)
            && !last.contains(u"ダメージを与えました"_s)) {
            for (const QString &line : splitBattleLogMessage(last, defeated, firstIsPlain)) {
                // Lines that the log has already produced are not shown twice. The check also
                // covers lines added earlier in this loop.
                if ((holdDefeat && line == defeated) || out.lines.contains(line)) {
                    continue;
                }
                add(line, std::nullopt, std::nullopt);
            }
        }
    }
    // The outcome follows the presentation status and not the status of the battle. A battle that
    // is already won in the model shows no reward while its last hits are still being presented.
    if (input.presentationStatus == kVictory && input.rewardText) {
        add(*input.rewardText, std::nullopt, input.rewardColor);
    }
    // Covers every status except active and victory, including ones this code does not know.
    if (input.presentationStatus != kActive && input.presentationStatus != kVictory) {
        add(battleNoRewardText(), std::nullopt, std::nullopt);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Name colours and styled pieces
// ---------------------------------------------------------------------------------------------

void BattleNameColors::set(const QString &name, const QColor &color)
{
    // Keeps one entry per name and overwrites its colour in place, so whoever sets a name last
    // decides its colour.
    for (Entry &entry : m_entries) {
        if (entry.name == name) {
            entry.color = color;
            return;
        }
    }
    m_entries.append({name, color});
}

bool BattleNameColors::contains(const QString &name) const
{
    return colorOf(name).has_value();
}

std::optional<QColor> BattleNameColors::colorOf(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        if (entry.name == name) {
            return entry.color;
        }
    }
    return std::nullopt;
}

QColor battleMonsterNameColor()
{
    return theme::rgba(bw::kMonsterName);
}

QColor battleOwnCharacterNameColor()
{
    return theme::rgba(bw::kOwnCharacterName);
}

QColor battleOtherCharacterNameColor()
{
    return theme::rgba(bw::kOtherCharacterName);
}

BattleNameColors battleKnownNameColors(const std::optional<BattleModel> &battle,
                                       const std::optional<QString> &playerId)
{
    BattleNameColors colors;
    if (!battle) {
        return colors;
    }
    // Participants go in before the enemies. When a participant and an enemy share a name, the
    // enemy is set later and the name ends up in the monster colour.
    for (const BattleParticipantModel &participant : battle->participants) {
        if (!participant.displayName.isEmpty()) {
            colors.set(participant.displayName, characterColor(participant.playerId, playerId));
        }
    }
    for (const BattleEnemyModel &enemy : battle->enemies) {
        if (!enemy.name.isEmpty()) {
            colors.set(enemy.name, battleMonsterNameColor());
        }
    }
    if (!battle->enemyName.isEmpty()) {
        colors.set(battle->enemyName, battleMonsterNameColor());
    }
    return colors;
}

std::optional<QColor> battleActorLogColor(const BattleActionModel &action,
                                          const std::optional<QString> &playerId)
{
    if (action.actorType == u"monster") {
        return battleMonsterNameColor();
    }
    if (action.actorType == u"character") {
        return characterColor(action.actorId, playerId);
    }
    // No colour for other actor types: battleLogNameColors then adds nothing for the actor, and a
    // colour the name already has remains.
    return std::nullopt;
}

std::optional<QColor> battleTargetLogColor(const BattleActionModel &action,
                                           const std::optional<BattleModel> &battle,
                                           const std::optional<QString> &playerId)
{
    if (action.targetType == u"monster") {
        return battleMonsterNameColor();
    }
    if (action.targetType == u"character") {
        return characterColor(action.targetId, playerId);
    }
    // When the target type settles nothing, a target that carries the name of the battle's enemy
    // still counts as a monster.
    if (battle && !battle->enemyName.isEmpty()
        && (action.targetName == battle->enemyName
            || action.targetNames.contains(battle->enemyName))) {
        return battleMonsterNameColor();
    }
    return std::nullopt;
}

BattleNameColors battleLogNameColors(const BattleActionModel &action,
                                     const std::optional<BattleModel> &battle,
                                     const std::optional<QString> &playerId)
{
    // Goes from general to specific: names known from the battle first, then the actor, then the
    // targets. Later steps can overwrite earlier ones, so the action's own types decide where they
    // are given.
    BattleNameColors colors = battleKnownNameColors(battle, playerId);
    if (!action.actorName.isEmpty()) {
        if (const std::optional<QColor> actor = battleActorLogColor(action, playerId)) {
            colors.set(action.actorName, *actor);
        }
    }
    const std::optional<QColor> target = battleTargetLogColor(action, battle, playerId);
    if (!target) {
        return colors;
    }
    QStringList names;
    if (!action.targetName.isEmpty()) {
        names << action.targetName;
    }
    // The list may repeat the target name above, which merely sets the same colour twice.
    for (const QString &name : action.targetNames) {
        if (!name.isEmpty()) {
            names << name;
        }
    }
    for (const QString &name : std::as_const(names)) {
        // Without a target id the names that are already known keep their colours.
        if (action.targetId.isEmpty() && colors.contains(name)) {
            continue;
        }
        colors.set(name, *target);
    }
    return colors;
}

QList<BattleLogSpan> battleLogTextSpans(const QString &line, const BattleNameColors &colors)
{
    QList<BattleLogSpan> spans;
    // The spans gathered so far always join up to the line's text before this position. Each round
    // takes the earliest name from here on, and the longer one if two start together. With the
    // names "Wolf" and "Wolf King", the line "Wolf King hits" gives "Wolf King" coloured and "
    // hits" uncoloured.
    qsizetype position = 0;
    while (position < line.size()) {
        qsizetype best = -1;
        const BattleNameColors::Entry *found = nullptr;
        for (const BattleNameColors::Entry &entry : colors.entries()) {
            // An empty name would match at the current position without moving it forward, and the
            // loop might never end.
            if (entry.name.isEmpty()) {
                continue;
            }
            const qsizetype at = line.indexOf(entry.name, position);
            if (at < 0) {
                continue;
            }
            if (found == nullptr || at < best
                || (at == best && entry.name.size() > found->name.size())) {
                best = at;
                found = &entry;
            }
        }
        // No name is left, so the rest of the line becomes one span without a colour.
        if (found == nullptr) {
            spans.append({line.mid(position), std::nullopt});
            break;
        }
        if (best > position) {
            spans.append({line.mid(position, best - position), std::nullopt});
        }
        spans.append({found->name, found->color});
        position = best + found->name.size();
    }
    return spans;
}

QList<BattleLogSpan> battleLogLineSpans(const QString &line,
                                        const std::optional<QColor> &explicitColor,
                                        const BattleNameColors &colors)
{
    // A colour given for the whole line, such as the reward's, takes precedence over names inside
    // it.
    if (explicitColor) {
        return {{line, explicitColor}};
    }
    const bool named = std::any_of(colors.entries().cbegin(), colors.entries().cend(),
                                   [&line](const BattleNameColors::Entry &entry) {
                                       return !entry.name.isEmpty() && line.contains(entry.name);
                                   });
    if (!named) {
        // One span comes back even for an empty line, where battleLogTextSpans would return none.
        return {{line, std::nullopt}};
    }
    return battleLogTextSpans(line, colors);
}

// ---------------------------------------------------------------------------------------------
// Reward, status, effects and time
// ---------------------------------------------------------------------------------------------

QString battleRewardText(const BattleRewardModel &reward,
                         const std::function<QString(const BattleRewardItemModel &)> &itemName)
{
    // Experience is listed even when it is zero, silver only when positive. Experience 30, silver
    // 0 and two of an item named A read "報酬: 戦闘経験値 +30、A ×2".
    QStringList parts{u"戦闘経験値 +"_s + QString::number(reward.experience)};
    if (reward.silver > 0) {
        parts << u"シルバー +"_s + formatSilver(reward.silver);
    }
    for (const BattleRewardItemModel &item : reward.items) {
        parts << itemName(item) + u" ×"_s + QString::number(item.quantity);
    }
    return u"報酬: "_s + parts.join(u"、"_s);
}

QString battleStatusLabel(const QString &status)
{
    if (status == kActive)
        return u"戦闘中"_s;
    if (status == kVictory)
        return u"勝利"_s;
    if (status == u"defeat")
        return u"敗北"_s;
    if (status == u"timeout")
        return u"時間切れ"_s;
    if (status == u"left")
        return u"離脱"_s;
    if (status == u"defeated")
        return u"戦闘不能"_s;
    // An unknown status is shown as it came.
    return status;
}

QColor battleStatusColor(const QString &status)
{
    if (status == kActive)
        return theme::rgba(bw::kStatusActive);
    if (status == kVictory)
        return theme::rgba(bw::kStatusVictory);
    // The two statuses have different labels but share one colour.
    if (status == u"defeat" || status == u"defeated")
        return theme::rgba(bw::kStatusDefeat);
    if (status == u"timeout")
        return theme::rgba(bw::kStatusTimeout);
    if (status == u"left")
        return theme::rgba(bw::kStatusLeft);
    return theme::rgba(theme::kAppColors.primary);
}

qint64 shownBattleEnemyCp(const BattleModel &battle, const std::optional<QString> &heldBattleId,
                          const std::optional<qint64> &heldCp)
{
    // The held value counts only when it belongs to this very battle. A missing battle id never
    // equals a real one, so the battle's own value is used then.
    return heldBattleId == battle.battleId && heldCp ? *heldCp : battle.enemyCp;
}

qreal battleEnemyCpFraction(qint64 shownCp, qint64 maxCp)
{
    // A maximum of zero or less is replaced by 1 to avoid dividing by zero, and the result stays
    // between 0 and 1: 30 of 120 gives 0.25, 150 of 120 gives 1.
    return std::clamp(qreal(shownCp) / qreal(maxCp > 0 ? maxCp : 1), 0.0, 1.0);
}

QColor battleEffectBadgeColor(const BattleEffectModel &effect)
{
    // The id is checked before the element, so damage over time has its own colour whatever
    // element it carries.
    if (effect.id == u"damage_over_time") {
        return theme::rgba(bw::kPoisonBadge);
    }
    return battleElementColor(effect.element);
}

qint64 battleMaxDurationMs(const BattleModel &battle)
{
    return battle.maxDurationMs > 0 ? battle.maxDurationMs : bw::kDefaultMaxDurationMs;
}

qint64 elapsedBattleDurationMs(const BattleModel &battle, qint64 maxMs, bool running,
                               const QDateTime &now)
{
    // Once the battle no longer runs the clock stands still at the last action. If either time is
    // invalid, msecsTo returns 0.
    const QDateTime end = running ? now : battle.lastActionAt;
    const qint64 elapsed = battle.startedAt.msecsTo(end);
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // requires. Five minutes elapsed with a maximum of 180000 ms give 180000.
    return std::clamp<qint64>(elapsed, 0, std::max<qint64>(maxMs, 0));
}

QString formatBattleDuration(qint64 ms)
{
    // Rounds down to whole seconds and treats negative input as zero: 125999 ms become 125 s and
    // read "02:05". Two digits are a minimum, so 6000 s read "100:00".
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    return u"%1:%2"_s.arg(seconds / 60, 2, 10, QChar(u'0')).arg(seconds % 60, 2, 10, QChar(u'0'));
}

// ---------------------------------------------------------------------------------------------
// BattleLogLine
// ---------------------------------------------------------------------------------------------

BattleLogLine::BattleLogLine(QList<BattleLogSpan> spans, const QColor &defaultColor,
                             const QString &key, QWidget *parent)
    : QWidget(parent), m_spans(std::move(spans)), m_defaultColor(defaultColor)
{
    setObjectName(key);
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height-for-width flag lives in the policy object, so a copy is changed and set back on
    // the widget.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString BattleLogLine::text() const
{
    QString whole;
    for (const BattleLogSpan &span : m_spans) {
        whole += span.text;
    }
    return whole;
}

QFont BattleLogLine::lineFont() const
{
    // Measuring and painting both take their font from here, which keeps the wrapped lines in
    // agreement with what is drawn.
    const toolkit::TextStyle style =
        theme::textStyleAt(theme::TextRole::bodyMedium, bw::kLogTextSize, m_defaultColor);
    QFont font(style.family);
    font.setWeight(style.weight);
    if (style.letterSpacing != 0.0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    }
    return toolkit::scaledFont(this, font, style.pixelSize);
}

const BattleLogLine::Laid &BattleLogLine::laidOutFor(int width) const
{
    // One width is cached at a time. The returned reference points at that cache, so its content
    // changes when another width is asked for.
    if (m_laid.width == width) {
        return m_laid;
    }
    const QFont font = lineFont();
    const QString whole = text();
    // The colour of every character of the line, by the piece it belongs to.
    QList<QColor> colorAt;
    // Holds one colour for each UTF-16 unit, so an index into the whole text is also an index into
    // this list.
    colorAt.reserve(whole.size());
    for (const BattleLogSpan &span : m_spans) {
        const QColor color = span.color.value_or(m_defaultColor);
        for (qsizetype i = 0; i < span.text.size(); ++i) {
            colorAt.append(color);
        }
    }
    Laid laid;
    laid.width = width;
    laid.lines = toolkit::wrapText(whole, font, std::max(width, 1), bw::kLogMaxLines, true);
    // Each drawn line is found in the text again (wrapping may drop the spaces it breaks at,
    // and a cut line ends in an ellipsis that takes the colour before it).
    qsizetype pointer = 0;
    for (const QString &line : std::as_const(laid.lines)) {
        QString core = line;
        // The ellipsis counts as added by the cut only if the remaining text does not itself begin
        // with this line. One that belongs to the message stays part of it.
        const bool ellipsis = core.endsWith(u'…') && !whole.mid(pointer).startsWith(core);
        if (ellipsis) {
            core.chop(1);
        }
        // The search starts after the previous line, so repeated words find their own occurrence.
        // If "aa aa" breaks at the space, the first line is found at 0 and the second, searched
        // from 2, at 3.
        qsizetype at = whole.indexOf(core, pointer);
        if (at < 0) {
            at = pointer;
        }
        QList<QTextLayout::FormatRange> formats;
        auto colorOf = [&](qsizetype index) {
            return index >= 0 && index < colorAt.size() ? colorAt.at(index) : m_defaultColor;
        };
        for (qsizetype i = 0; i < line.size(); ++i) {
            // Characters beyond the core are the added ellipsis and take the colour of the last
            // core character. If the core is empty the index may be -1, which colorOf answers with
            // the default colour.
            const QColor color = i < core.size() ? colorOf(at + i) : colorOf(at + core.size() - 1);
            if (!formats.isEmpty() && formats.last().format.foreground().color() == color) {
                // Neighbours of equal colour extend the last range, so a line gets one range per
                // run of colour and not one per character.
                ++formats.last().length;
                continue;
            }
            QTextLayout::FormatRange range;
            range.start = int(i);
            range.length = 1;
            range.format.setForeground(color);
            formats.append(range);
        }
        // Added once per line, so the formats share their index with the lines; paintEvent pairs
        // them by it.
        laid.formats.append(formats);
        pointer = at + core.size();
    }
    const QFontMetricsF metrics(font);
    // A text without lines still takes the height of one, and rounding up keeps the last line from
    // being cut.
    laid.height = int(std::ceil(metrics.lineSpacing() * std::max<qsizetype>(laid.lines.size(), 1)));
    m_laid = std::move(laid);
    return m_laid;
}

QStringList BattleLogLine::visibleLines() const
{
    return laidOutFor(width()).lines;
}

int BattleLogLine::heightForWidth(int width) const
{
    return laidOutFor(width).height;
}

QSize BattleLogLine::sizeHint() const
{
    // Before the widget has a width, 400 stands in so that a height can be worked out.
    const int w = width() > 0 ? width() : 400;
    return {w, heightForWidth(w)};
}

QSize BattleLogLine::minimumSizeHint() const
{
    // A minimum width of zero lets a layout narrow the line at will, since the text wraps instead.
    return {0, int(std::ceil(QFontMetricsF(lineFont()).lineSpacing()))};
}

void BattleLogLine::paintEvent(QPaintEvent *)
{
    const Laid &laid = laidOutFor(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = lineFont();
    const qreal lineSpacing = QFontMetricsF(font).lineSpacing();
    QTextOption option;
    // The lines are already broken, and each must stay the single text line that is created below.
    // Wrapping again could lose its end.
    option.setWrapMode(QTextOption::NoWrap);
    for (qsizetype i = 0; i < laid.lines.size(); ++i) {
        QTextLayout layout(laid.lines.at(i), font);
        layout.setFormats(laid.formats.value(i));
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        if (textLine.isValid()) {
            textLine.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        painter.setPen(m_defaultColor);
        layout.draw(&painter, QPointF(0, lineSpacing * qreal(i)));
    }
}

void BattleLogLine::changeEvent(QEvent *event)
{
    // Either event can change the font the text was measured with. The cached lines are dropped
    // and the layout is told to ask for the height again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange) {
        m_laid = Laid();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Badges
// ---------------------------------------------------------------------------------------------

BattleBadge::BattleBadge(const QString &label, const Look &look, const QString &key,
                         QWidget *parent)
    : QWidget(parent), m_look(look), m_label(new toolkit::TextLabel(label))
{
    setObjectName(key);
    setAttribute(Qt::WA_TranslucentBackground);
    m_label->setStyle(
        theme::textStyleAt(theme::TextRole::bodySmall, look.textSize, look.textColor));
    m_label->setMaxLines(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(bw::kBadgePadding);
    layout->setSpacing(0);
    layout->addWidget(m_label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BattleBadge::setLabel(const QString &label, const QColor &color, const QColor &textColor)
{
    // Only the text and the two colours change; sizes, opacities and radius stay as constructed.
    // The update() is for the box, which this widget paints itself.
    m_look.color = color;
    m_look.textColor = textColor;
    m_label->setText(label);
    m_label->setColor(textColor);
    update();
}

QString BattleBadge::label() const
{
    return m_label->text();
}

void BattleBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving the edges in by half a pixel centres the one-pixel border on whole pixels and keeps
    // all of it inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withOpacity(m_look.color, m_look.borderOpacity), 1.0));
    painter.setBrush(withOpacity(m_look.color, m_look.fillOpacity));
    painter.drawRoundedRect(box, m_look.radius, m_look.radius);
}

BattleEffectBadges::BattleEffectBadges(const QList<BattleEffectModel> &effects, const QString &key,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(key);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setEffects(effects);
}

void BattleEffectBadges::setEffects(const QList<BattleEffectModel> &effects)
{
    QStringList shown;
    for (const BattleEffectModel &effect : effects) {
        // Records just what a badge displays, its label and colour. Effects that differ in other
        // fields leave the badges as they are.
        shown << battleEffectLabel(effect) + u'|' + battleEffectBadgeColor(effect).name();
    }
    if (shown == m_shown && !m_badges.isEmpty() == !effects.isEmpty()) {
        return;
    }
    m_shown = shown;
    for (BattleBadge *badge : std::as_const(m_badges)) {
        // deleteLater() acts only when control is back in the event loop, so the old badges are
        // hidden at once and do not show beneath the new ones.
        badge->hide();
        badge->deleteLater();
    }
    m_badges.clear();
    for (const BattleEffectModel &effect : effects) {
        auto *badge = new BattleBadge(battleEffectLabel(effect),
                                      {.color = battleEffectBadgeColor(effect),
                                       .textColor = onSurface(),
                                       .textSize = bw::kBadgeTextSize,
                                       .fillOpacity = bw::kBadgeFillOpacity,
                                       .borderOpacity = bw::kBadgeBorderOpacity,
                                       .radius = bw::kBadgeRadius},
                                      QString(), this);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        badge->show();
        m_badges.append(badge);
    }
    updateGeometry();
    int height = 0;
    // There is no layout object, so the badges are placed by hand at the current width. A later
    // change of size goes through resizeEvent, which uses the same placement.
    const QList<QRect> places = placeFor(width(), &height);
    for (int i = 0; i < m_badges.size(); ++i) {
        m_badges.at(i)->setGeometry(places.at(i));
    }
}

QList<QRect> BattleEffectBadges::placeFor(int width, int *height) const
{
    QList<QRect> places;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (BattleBadge *badge : m_badges) {
        const QSize size = badge->sizeHint();
        // A badge that does not fit starts a new row, unless it is the first in its row. Without
        // that exception one wider than the widget would leave an empty row above it. At width
        // 100, badges of 60 and 50 land in two rows.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + bw::kBadgeRunSpacing;
            rowHeight = 0;
        }
        // Too wide a badge is narrowed to the widget, but never below one pixel.
        places.append(
            QRect(QPoint(x, y), QSize(std::min(size.width(), std::max(width, 1)), size.height())));
        x += size.width() + bw::kBadgeSpacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    *height = m_badges.isEmpty() ? 0 : y + rowHeight;
    return places;
}

int BattleEffectBadges::heightForWidth(int width) const
{
    int height = 0;
    // Uses the real placement and discards the rectangles, so the promised height matches what
    // resizeEvent lays out.
    placeFor(width, &height);
    return height;
}

QSize BattleEffectBadges::sizeHint() const
{
    int w = 0;
    for (BattleBadge *badge : m_badges) {
        // Adds up the width of a single row, with spacing before every badge except the first.
        w += badge->sizeHint().width() + (w > 0 ? bw::kBadgeSpacing : 0);
    }
    const int shown = width() > 0 ? width() : w;
    return {w, heightForWidth(shown)};
}

QSize BattleEffectBadges::minimumSizeHint() const
{
    return {0, heightForWidth(width() > 0 ? width() : sizeHint().width())};
}

void BattleEffectBadges::resizeEvent(QResizeEvent *event)
{
    int height = 0;
    const QList<QRect> places = placeFor(event->size().width(), &height);
    for (int i = 0; i < m_badges.size(); ++i) {
        m_badges.at(i)->setGeometry(places.at(i));
    }
    // Wrapping depends on the width alone, so a change of height gives no reason to ask the layout
    // again.
    if (event->oldSize().width() != event->size().width()) {
        updateGeometry();
    }
}

// ---------------------------------------------------------------------------------------------
// The battle context row
// ---------------------------------------------------------------------------------------------

BattleContextInfo::BattleContextInfo(QWidget *parent)
    : QWidget(parent),
      m_logic(new toolkit::TextLabel),
      m_duration(new toolkit::TextLabel),
      m_participants(new toolkit::TextLabel)
{
    setObjectName(u"character-battle-context-info"_s);
    const toolkit::TextStyle style =
        theme::textStyleAt(theme::TextRole::bodySmall, bw::kContextTextSize, onSurface());
    for (toolkit::TextLabel *label : {m_logic, m_duration, m_participants}) {
        label->setStyle(style);
        label->setMaxLines(1);
    }
    m_duration->setObjectName(u"battle-duration"_s);
    m_duration->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The count keeps the width of its text, and the duration beside it takes whatever is left of
    // the right side.
    m_participants->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_logic, 1);
    row->addSpacing(bw::kContextGap);
    auto *right = new QHBoxLayout;
    right->setSpacing(0);
    right->addWidget(m_duration, 1);
    right->addSpacing(bw::kContextGap);
    right->addWidget(m_participants);
    // Carries the same stretch as the logic text, so the two sides divide the row evenly.
    row->addLayout(right, 1);
}

void BattleContextInfo::setTexts(const QString &logicSetName, const QString &elapsed,
                                 const QString &maximum, int participants)
{
    m_logic->setText(u"使用ロジックセット: "_s + logicSetName);
    // Both times arrive as finished text and are only joined here, so their format is up to the
    // caller.
    m_duration->setText(u"戦闘時間 "_s + elapsed + u" / "_s + maximum);
    m_participants->setText(u"参加者 "_s + QString::number(participants) + u"人"_s);
}

QString BattleContextInfo::logicText() const
{
    return m_logic->text();
}

QString BattleContextInfo::durationText() const
{
    return m_duration->text();
}

QString BattleContextInfo::participantsText() const
{
    return m_participants->text();
}

}  // namespace home
