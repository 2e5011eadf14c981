/*
 * Registers the shots of the game screen's dialog kit: framed and selection dialogs, the profile
 * card, toasts and a page of single controls. The dialog shots open the game through homePage
 * first and then lay their dialog over it with openDialog; the controls shot shows a page of its
 * own instead. Hover and toasts are set in whenShown callbacks, so what those callbacks use has to
 * outlive the function that registers them.
 */
#include "features/home/kit/client_toast.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "gallery/gallery.h"
#include "services/assets/asset_mappings.h"
#include "support/fed_game_client.h"
#include "toolkit/device_pixels.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

// The fixture layout of the game screen shots, in canvas pixels.
constexpr int kControlsSpacing = 16;
constexpr int kWideDialogWidth = 1000;
constexpr int kMessageWindowHeight = 240;
constexpr int kMeterWidth = 320;
constexpr int kProfileWidth = 820;
constexpr int kProfileHeight = 430;
// The controls page darkens its scene a little, as the game screen's veil does.
constexpr qreal kSceneVeil = 0.35;

const QString kItemsIcon = u"assets/images/actions/items.png"_s;

toolkit::TextStyle bodyStyle()
{
    return theme::textStyle(theme::TextRole::bodyMedium, theme::rgba(theme::kAppColors.onSurface));
}

// The game screen with an empty scene, on which the dialogs of the kit open.
HomePage *homePage(Fixture &f)
{
    // The dialog shots ignore the result and call this only to have the game open before their
    // dialog goes over it.
    HomePage *page = &f.game().open();
    return page;
}

// A list card of an item as the inventory shows it.
QWidget *itemCard(const InventoryItemModel &item, bool enabled = true)
{
    // `enabled` has to reach the tile, the card around it and the chevron setting alike, or the
    // parts of one card would disagree. The tap handler is set but does nothing.
    ListTileParts parts;
    parts.leading = buildDialogCardIcon(inventoryItemIconAsset(item));
    parts.title = ListTile::titleText(item.name);
    parts.subtitle = ListTile::subtitleText(inventoryItemKindLabel(item.kind) + u" · 所持数 "_s
                                            + QString::number(item.quantity));
    parts.onTap = [] {};
    parts.enabled = enabled;
    parts.key = u"item-"_s + item.instanceId;
    return buildInteractiveListCard(
        new ListTile(parts), enabled,
        {.key = u"item-card-"_s + item.instanceId, .centerTrailingChevron = enabled});
}

QList<QWidget *> itemCards(int count)
{
    // Designated initialisers must follow the order in which the model declares its fields. Each
    // of the five samples has a different kind, so the cards cover five kind labels.
    const QList<InventoryItemModel> items{
        {.instanceId = u"i-1"_s, .kind = u"consumable"_s, .name = u"旅人の保存食"_s, .quantity = 3},
        {.instanceId = u"i-2"_s,
         .kind = u"equipment"_s,
         .name = u"鉄の短剣"_s,
         .quantity = 1,
         .equipment = EquipmentModel{.slot = u"right_hand"_s, .category = u"weapon"_s}},
        {.instanceId = u"i-3"_s, .kind = u"material"_s, .name = u"薬草"_s, .quantity = 12},
        {.instanceId = u"i-4"_s,
         .kind = u"guidebook"_s,
         .name = u"初歩の必殺指南書"_s,
         .quantity = 1},
        {.instanceId = u"i-5"_s,
         .kind = u"link_stone_raw"_s,
         .name = u"リンクストーン原石"_s,
         .quantity = 1},
    };
    QList<QWidget *> cards;
    for (int i = 0; i < count; ++i) {
        // Goes round the five samples: a sixth card would be the first item again, with the same
        // key. Index 2, the herbs, is the one disabled card, so a shot needs at least three cards
        // to show that state.
        cards << itemCard(items.at(i % items.size()), i != 2);
    }
    return cards;
}

// The widgets are made without a parent; those added to the layout become children of `content`,
// which is then handed to the dialog.
QWidget *inventoryDialog(int cardCount, bool twoColumn)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new DialogTabBar({u"装備"_s, u"消耗品"_s, u"素材"_s}, 1, {}));
    column->addSpacing(theme::home::cards::kSpacing);
    if (twoColumn) {
        column->addWidget(new TwoColumnList(itemCards(cardCount), true));
    } else {
        addWithStandardCardSpacing(column, itemCards(cardCount));
    }
    // Takes up the spare height, so the cards stay together at the top.
    column->addStretch(1);
    // Using and cancelling have a handler, discarding has none, so the action row holds both sorts
    // of button. In one column `width` and `maxWidth` stay unset and the sizing is left to the
    // dialog; in two columns both are 1000.
    return new FramedDialog(
        new DialogHeading(u"持ち物"_s, kItemsIcon), content,
        {new RichImageButton(kItemsIcon, u"使う"_s, [] {}),
         new RichImageButton(u"assets/images/actions/delete.png"_s, u"捨てる"_s),
         new DialogImageButton(theme::home::kDialogCancelAsset.toString(), u"キャンセル"_s, [] {})},
        {.width = twoColumn ? kWideDialogWidth : std::optional<int>(),
         .maxWidth = twoColumn ? kWideDialogWidth : std::optional<int>(),
         .scroll = true,
         .key = u"inventory-sample-dialog"_s});
}

// A page of its own with a town scene behind its content, as the game screen puts the
// controls on its scene.
class ScenePage final : public QWidget
{
public:
    ScenePage()
    {
        // Tells Qt not to clear the background before painting, so paintEvent has to cover the
        // whole rectangle itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_scene.setImage(gameAssetPicture(u"assets/images/backgrounds/town.png"_s));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The scene goes first and the veil over it; in the other order the picture would be drawn
        // on top of the veil. At an opacity of 0.35 the background colour only tints the scene.
        m_scene.draw(painter, QRectF(rect()));
        painter.fillRect(rect(), theme::withOpacity(theme::kAppColors.background, kSceneVeil));
    }

private:
    toolkit::DevicePicture m_scene;
};

// The controls on a scene: the menu icons, the image buttons in their states, the badge, the
// meter, the coins and the message window.
QWidget *controlsPage(Fixture &f, QList<ImageButtonBase *> *hovered)
{
    // `hovered` is filled for the caller, who puts its three buttons into the hover state later;
    // the others keep their plain look beside them. `settings` and `richDisabled` are made without
    // a handler, to show a button that has no action.
    auto *page = new ScenePage;
    auto *column = new QVBoxLayout(page);
    column->setSpacing(kControlsSpacing);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kControlsSpacing);
    auto *items = new ActionImageButton(kItemsIcon, u"持ち物"_s, [] {});
    auto *settings = new ActionImageButton(u"assets/images/actions/settings.png"_s, u"設定"_s);
    auto *rich = new RichImageButton(kItemsIcon, u"コメントを保存"_s, [] {});
    auto *richDisabled = new RichImageButton(kItemsIcon, u"使えない"_s);
    auto *close =
        new DialogImageButton(theme::home::kDialogCloseAsset.toString(), u"閉じる"_s, [] {});
    auto *badge = new UnreadBadge(
        true, u"announcement-unread"_s,
        new ActionImageButton(u"assets/images/actions/announcement.png"_s, u"お知らせ"_s, [] {}));
    // The list type is spelled out because the buttons have different classes, from which a plain
    // braced list cannot deduce one type. Bottom alignment sets widgets of different heights on
    // one line.
    for (QWidget *w :
         std::initializer_list<QWidget *>{items, settings, badge, rich, richDisabled, close}) {
        buttons->addWidget(w, 0, Qt::AlignBottom);
    }
    buttons->addStretch(1);
    *hovered = {items, rich, close};

    auto *meters = new QVBoxLayout;
    // Four fill levels of 2000: 0, 0.35, 0.7 and 1. The text, the fraction and the colour all come
    // from `cp`, so they agree. The divisor is a double, as whole-number division would give 0 for
    // 700 and 1400.
    for (const qint64 cp : {0, 700, 1400, 2000}) {
        auto *meter = new CompactStatusMeter(u"継戦能力 (CP)"_s, QString::number(cp) + u" / 2000"_s,
                                             cp / 2000.0, cpGaugeColorForValue(cp), bodyStyle(),
                                             u"character-cp-meter"_s);
        meter->setFixedWidth(kMeterWidth);
        meters->addWidget(meter);
    }
    auto *coins = new QHBoxLayout;
    coins->addWidget(new CurrencyBalance(CurrencyCoinType::gold, u"1,200 G"_s, bodyStyle()));
    coins->addSpacing(kControlsSpacing);
    coins->addWidget(new CurrencyBalance(CurrencyCoinType::silver, u"34,500 S"_s, bodyStyle()));
    coins->addStretch(1);
    meters->addLayout(coins);

    // The last entry of `lines` is one string: its three literals have no comma between them and
    // are joined, which makes a line long enough to be cut. Commas there would turn the three
    // entries into five.
    auto *window = new MessageWindow(
        f.ticker(),
        {.speaker = u"宿屋の主人"_s,
         .lines = {u"いらっしゃい。"_s, u"一晩 10 S で泊まっていくかい？"_s,
                   u"長い台詞は二行で切られて、その先は省かれます。"
                   u"長い台詞は二行で切られて、その先は省かれます。"
                   u"長い台詞は二行で切られて、その先は省かれます。"_s},
         .actions = {new RichImageButton(u"assets/images/actions/quest.png"_s, u"泊まる"_s, [] {})},
         .nextLineIndicator = true});
    window->setFixedHeight(kMessageWindowHeight);

    column->addLayout(buttons);
    column->addLayout(meters);
    // The spare height goes between the meters and the message window, which keeps the window at
    // the bottom of the page.
    column->addStretch(1);
    column->addWidget(window);
    return page;
}

ChatCharacterProfileModel sampleProfile(const QString &comment)
{
    // A look of the built-in set and a colour of the palette, so the card shows its picture.
    return ChatCharacterProfileModel{.name = u"ミナ"_s,
                                     .characterImageId = u"female-starter-mage"_s,
                                     .iconImageId = u"female-starter-mage"_s,
                                     .iconBackgroundColor = u"#1565C0"_s,
                                     .title = u"駆け出し冒険者"_s,
                                     .comment = comment,
                                     .currentLocationName = u"港町"_s};
}

// The two variants differ in the comment as well as in `editable`. The save handler drops its
// text, so saving changes nothing here.
QWidget *profileDialog(bool editable)
{
    auto *card =
        new CharacterProfileCard({.profile = sampleProfile(editable ? u"よろしく"_s : QString()),
                                  .editable = editable,
                                  .saveComment = [](const QString &) {},
                                  .key = u"chat-character-profile"_s});
    card->setMinimumHeight(kProfileHeight);
    return new FramedDialog(
        new DialogHeading(u"プロフィール"_s, u"assets/images/actions/characterImage.png"_s), card,
        {}, {.width = kProfileWidth, .maxWidth = kProfileWidth});
}

}  // namespace

void registerHomeScreens(Gallery &gallery)
{
    gallery.add(u"home-page"_s, u"empty-scene"_s, [](Fixture &f) { return homePage(f); });
    gallery.add(u"framed-dialog"_s, u"list-and-actions"_s, [](Fixture &f) {
        homePage(f);
        return f.openDialog(inventoryDialog(4, false));
    });
    // Five cards do not divide evenly by two, so the shot also shows an uneven end of the columns.
    gallery.add(u"framed-dialog"_s, u"two-columns"_s, [](Fixture &f) {
        homePage(f);
        return f.openDialog(inventoryDialog(5, true));
    });
    // Passes no action list, which is the case that its text describes.
    gallery.add(u"framed-dialog"_s, u"default-close"_s, [](Fixture &f) {
        homePage(f);
        auto *text = new toolkit::TextLabel(
            u"閉じるボタンを持たないダイアログには既定の閉じるボタンが付きます。"_s);
        text->setStyle(bodyStyle());
        return f.openDialog(new FramedDialog(
            new DialogHeading(u"お知らせ"_s, u"assets/images/actions/announcement.png"_s), text));
    });
    // Sets `closable` to false while still passing a close button among the actions, so the shot
    // shows how the dialog treats the two together.
    gallery.add(u"framed-dialog"_s, u"not-closable"_s, [](Fixture &f) {
        homePage(f);
        auto *text = new toolkit::TextLabel(u"この依頼は断れません。"_s);
        text->setStyle(bodyStyle());
        return f.openDialog(new FramedDialog(
            new DialogHeading(u"依頼"_s, u"assets/images/actions/quest.png"_s), text,
            {new RichImageButton(u"assets/images/actions/quest.png"_s, u"受ける"_s, [] {}),
             new DialogImageButton(theme::home::kDialogCloseAsset.toString(), u"閉じる"_s, [] {})},
            {.closable = false}));
    });
    gallery.add(u"selection-dialog"_s, u"one-column"_s, [](Fixture &f) {
        homePage(f);
        return f.openDialog(selectionDialog(
            u"行き先を選ぶ"_s, u"assets/images/actions/subLocationMove.png"_s, itemCards(3)));
    });
    gallery.add(u"selection-dialog"_s, u"two-columns"_s, [](Fixture &f) {
        homePage(f);
        return f.openDialog(selectionDialog(u"行き先を選ぶ"_s,
                                            u"assets/images/actions/subLocationMove.png"_s,
                                            itemCards(5), kWideDialogWidth, true));
    });
    gallery.add(u"common-controls"_s, u"hovered"_s, [](Fixture &f) {
        // Lives on the heap because the callback may run after this function's locals are gone.
        // controlsPage fills it while the page is built, and the callback frees it after use, so
        // that callback must run exactly once and nothing else may keep the pointer.
        auto *hovered = new QList<ImageButtonBase *>;
        QWidget *page = f.showPage(controlsPage(f, hovered));
        f.whenShown([hovered] {
            for (ImageButtonBase *button : *hovered) {
                button->setHovered(true);
            }
            delete hovered;
        });
        return page;
    });
    gallery.add(u"character-profile-card"_s, u"editable"_s, [](Fixture &f) {
        homePage(f);
        return f.openDialog(profileDialog(true));
    });
    gallery.add(u"character-profile-card"_s, u"read-only"_s, [](Fixture &f) {
        homePage(f);
        return f.openDialog(profileDialog(false));
    });
    gallery.add(u"client-toast"_s, u"success"_s, [](Fixture &f) {
        HomePage *page = homePage(f);
        // The toast is raised through the page's own state, so the shot returns the page and not a
        // dialog.
        f.whenShown([page] {
            page->state().showClientToast(u"商品を購入しました"_s, GameMessageSeverity::success);
        });
        return page;
    });
    gallery.add(u"client-toast"_s, u"error-three-lines"_s, [](Fixture &f) {
        HomePage *page = homePage(f);
        // Two line breaks make three lines; by the message's own words the second still appears
        // and the third does not.
        f.whenShown([page] {
            page->state().showClientToast(
                u"所持金が不足しています\n二行目まで表示されます\n三行目は表示されません"_s,
                GameMessageSeverity::error);
        });
        return page;
    });
}

}  // namespace gallery
