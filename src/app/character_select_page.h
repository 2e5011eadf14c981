/*
 * Declares the widgets for choosing a character, together with their measures and Japanese texts.
 * Data enters as plain structs, and user actions leave through std::function members carried in
 * those same structs, so neither widget class names the application type. CharacterSelectInputs
 * reaches the page through its constructor or setInputs(), while a card gets a narrower Inputs for
 * one character. The selection is kept as an id next to the inputs, so the two have to be brought
 * into line whenever the inputs are replaced.
 */
#pragma once

// The character select page: the account's characters in three slots, with the ways on from
// there (start, switch, create, delete a character, delete the account, log out). It holds
// only the highlighted character; the root state gives it its inputs on every change and
// carries out what it asks for.

#include "features/game/data/character_model.h"
#include "toolkit/theme.h"

#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace toolkit {
// Declared only, which is enough for the pointers below; a source that calls into these classes
// has to include their own headers.
class Button;
class TextLabel;
}  // namespace toolkit

namespace theme::characterselect {
inline constexpr int kMaxContentWidth = 1200;
inline constexpr int kSideMargin = 24;
inline constexpr int kTopBottomMargin = 16;
inline constexpr int kGap = 12;
inline constexpr int kErrorGap = 8;
inline constexpr qreal kTitleSize = 36.0;
inline constexpr qreal kCountSize = 32.0;
inline constexpr int kButtonIconSize = 32;
inline constexpr int kMaxSlots = 3;
// Three slots of 400 already fill the 1200 of kMaxContentWidth, so with any gap between them three
// slots in a row stay below this cap.
inline constexpr int kMaxSlotWidth = 400;
// The plate under the header, in the cards' colour, so the header reads on the bright sky.
inline constexpr QMargins kHeaderPadding{16, 8, 12, 8};
inline constexpr int kHeaderCountGap = 4;
inline constexpr int kSlotHeight = 420;
// Cards.
inline constexpr QRgb kCardFill = 0xB8000000;  // black at 72 %
inline constexpr qreal kCardRadius = 12.0;
inline constexpr qreal kSelectedBorder = 2.0;
inline constexpr int kRegularMinWidth = 240;
inline constexpr int kRegularSpacing = 12;
inline constexpr int kCompactSpacing = 4;
inline constexpr qreal kRegularIconSize = 82.0;
inline constexpr qreal kCompactIconSize = 42.0;
inline constexpr qreal kNameSize = 24.0;
inline constexpr qreal kLocationSize = 18.0;
inline constexpr qreal kCardTitleSize = 20.0;
inline constexpr int kPictureInset = 6;
inline constexpr int kPictureMinWidth = 96;
inline constexpr qreal kPictureWidthShare = 0.6;
inline constexpr int kPictureWidthAllowance = 36;
inline constexpr int kPictureMaxAllowance = 24;
inline constexpr int kCompactPictureWidth = 32;
inline constexpr QSize kDeleteMinSize{80, 52};
inline constexpr QSize kCompactDeleteMinSize{40, 40};
inline constexpr QMargins kDeletePadding{4, 0, 4, 0};
inline constexpr qreal kDeleteLabelSize = 22.0;
inline constexpr qreal kCompactDeleteLabelSize = 14.0;
inline constexpr qreal kStatsSize = 24.0;
inline constexpr int kStatsRowPadding = 3;
}  // namespace theme::characterselect

namespace app {

class VeraduneApp;

namespace selecttext {
// Being inline, each text is one object shared by all sources that include this header, and
// QStringLiteral keeps its characters in the binary instead of allocating them at run time.
inline const QString kTitle = QStringLiteral("キャラクター選択");
inline const QString kDeleteAccount = QStringLiteral("アカウントを削除");
inline const QString kLogout = QStringLiteral("ログアウト");
inline const QString kCountHead = QStringLiteral("作成済みキャラクター");
inline const QString kCreate = QStringLiteral("新しいキャラクターを作成");
inline const QString kStart = QStringLiteral("このキャラクターで開始");
inline const QString kInactive = QStringLiteral("停止中");
inline const QString kDelete = QStringLiteral("削除");
inline const QString kEmptySlot = QStringLiteral("空きスロット");
inline const QString kBattleLevel = QStringLiteral("戦闘Lv");
inline const QString kCraftLevel = QStringLiteral("職人Lv");
inline const QString kCancel = QStringLiteral("キャンセル");
inline const QString kConfirmDelete = QStringLiteral("削除する");
inline const QString kDeleteCharacterTitle = QStringLiteral("キャラクターを削除しますか？");
inline const QString kDeleteAccountTitle = QStringLiteral("アカウントを削除しますか？");
inline const QString kGoldTotalHead = QStringLiteral("削除時点のキャラクター所持ゴールド合計");
// The adjacent literals join into one string without a separator, so the line break here does not
// show in the text.
inline const QString kDeleteAccountBody = QStringLiteral(
    "アカウント、キャラクター、所持品、チャット履歴などのゲームデータを削除します。"
    "決済記録の一部は保持します。");
// "作成済みキャラクター（n/3）"
QString countText(int count);
// "「name」を削除します。このキャラクターのデータは削除すると元に戻せません。"
QString deleteCharacterBody(const QString &name);
// "削除時点のキャラクター所持ゴールド合計: 12345 G"
QString goldTotalLine(qint64 total);
}  // namespace selecttext

// The icon background of a character: one of the 14 palette colours when the text is exactly
// one of them (case included), else the first.
QColor characterIconBackgroundColor(const QString &text);
// Returned by reference, so the list has to outlive the call.
const QStringList &iconBackgroundPalette();

struct CharacterSelectInputs
{
    CharacterModel currentCharacter;
    // Unset differs from an empty list: unset means that no list was given at all.
    std::optional<QList<CharacterModel>> characters;
    QHash<QString, QString> locationNames;
    std::optional<QString> currentLocationName;
    std::optional<QString> currentTitleName;
    // An empty std::function throws std::bad_function_call when called, so each callback has to be
    // set or tested first.
    std::function<void(const CharacterModel &)> select;
    std::function<void()> create;
    // The reference is only good for the call itself; a receiver that finishes the work later
    // needs its own copy.
    std::function<void(const CharacterModel &)> deleteCharacter;
    std::function<void()> deleteAccount;
    std::function<void()> logout;
    bool busy = false;
    std::optional<QString> errorText;
};

// One character's card.
class CharacterSelectCard : public QAbstractButton
{
    Q_OBJECT

public:
    // The callbacks take no character, unlike those of CharacterSelectInputs: whoever builds the
    // card binds the right one into them.
    struct Inputs
    {
        CharacterModel character;
        bool selected = false;
        std::optional<QString> titleName;
        std::optional<QString> locationName;
        bool busy = false;
        QString pictureKey;
        std::function<void()> select;
        std::function<void()> remove;
    };

    // The card has no setter for its inputs, so other code shows changed data by building a new
    // card.
    explicit CharacterSelectCard(Inputs inputs, QWidget *parent = nullptr);

    const Inputs &inputs() const { return m_inputs; }
    bool compact() const;
    bool selectable() const;

protected:
    // QAbstractButton leaves paintEvent() pure virtual, so the card could not be created without
    // this override.
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    Inputs m_inputs;
    QWidget *m_identity = nullptr;
    toolkit::TextLabel *m_inactive = nullptr;
    QWidget *m_picture = nullptr;
    QWidget *m_stats = nullptr;
    toolkit::Button *m_delete = nullptr;
    // Both flags start false, so m_builtCompact means something only once m_built is true; alone
    // it cannot tell a regular card from one not built yet.
    bool m_builtCompact = false;
    bool m_built = false;
};

class CharacterSelectPage : public QWidget
{
    Q_OBJECT

public:
    explicit CharacterSelectPage(CharacterSelectInputs inputs, QWidget *parent = nullptr);

    void setInputs(CharacterSelectInputs inputs);
    // Refers to the member itself, so a caller that needs the id across a change of selection
    // copies it.
    const QString &selectedCharacterId() const { return m_selectedCharacterId; }
    // The given characters, or the current character alone.
    QList<CharacterModel> characters() const;
    // A copy, or nothing, so callers have to handle the case without a character.
    std::optional<CharacterModel> selectedCharacter() const;

    void confirmDelete(const CharacterModel &character);
    void confirmDeleteAccount();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Sees only objects on which the page was installed as a filter; returning true keeps the
    // event from its target.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void layoutCards();
    void startSelectedCharacter();

    CharacterSelectInputs m_inputs;
    // An id instead of a list position still points to the same character after the list is
    // reordered or replaced.
    QString m_selectedCharacterId;
    QWidget *m_content = nullptr;
    toolkit::Button *m_deleteAccount = nullptr;
    toolkit::Button *m_logout = nullptr;
    toolkit::TextLabel *m_count = nullptr;
    QWidget *m_cardRow = nullptr;
    // A QPointer turns null when its widget is destroyed, but the entry stays in the list, so each
    // one is checked before use.
    QList<QPointer<QWidget>> m_slots;
    toolkit::TextLabel *m_error = nullptr;
    toolkit::Button *m_create = nullptr;
    toolkit::Button *m_start = nullptr;
};

CharacterSelectInputs characterSelectInputs(VeraduneApp &app);
// Takes no parent, so the page needs an owner afterwards; FixedAspectRatioViewport::setChild(),
// for example, puts its child into the canvas layout, which reparents it.
QWidget *makeCharacterSelectPage(VeraduneApp &app);

}  // namespace app
