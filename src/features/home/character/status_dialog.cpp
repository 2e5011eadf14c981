/*
 * Shows the character's status as a tab bar over a holder with one current tab. Selecting a tab
 * builds a new widget and schedules the old one for deletion, while session changes and appearance
 * choices call refresh(), which passes the dialog to the current tab. The pending appearance lives
 * in the dialog, not in a tab, so it survives a switch. Opening takes two steps: the creation
 * options are requested first, and the dialog is built in the callback.
 */
#include "features/home/character/status_dialog.h"

#include "features/home/character/character_theme.h"
#include "features/home/character/status_tabs.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home {

namespace character {

namespace {

namespace st = theme::home::character::status;

// The order must match tabKeys() and StatusTabIndex, because one index serves all three. Index 1,
// for example, pairs the second label here with the key for the learned tab.
const QStringList &tabLabels()
{
    static const QStringList labels{u"能力値"_s, u"習得済み"_s, u"画像"_s, u"名声"_s,
                                    u"プロフィール"_s};
    return labels;
}

const QStringList &tabKeys()
{
    static const QStringList keys{u"status-tab-ability"_s, u"status-tab-learned"_s,
                                  u"status-tab-image"_s, u"status-tab-fame"_s,
                                  u"status-tab-profile"_s};
    return keys;
}

// The fixed 900 x 560 area of the tabs; it gives way (and its tabs scroll) when the canvas
// leaves the dialog less height.
class StatusContent final : public QWidget
{
public:
    using QWidget::QWidget;

    QSize sizeHint() const override { return {st::kContentWidth, st::kContentHeight}; }
    QSize minimumSizeHint() const override { return {st::kContentWidth, 0}; }
    bool hasHeightForWidth() const override { return false; }
};

}  // namespace

StatusDialog::StatusDialog(DialogContext &context,
                           std::optional<CharacterCreationOptionsModel> options,
                           std::optional<CharacterModel> captured, QWidget *parent)
    : FramedDialog(
        new DialogHeading(u"状態"_s, theme::home::character::kStatusDetailsAsset.toString()),
        new StatusContent, {},
        {.maxWidth = st::kMaxWidth,
         .actionGap = st::kActionGap,
         .closable = true,
         .scroll = false,
         .key = u"status-dialog"_s},
        parent),
      m_context(&context),
      m_captured(captured ? std::move(captured) : context.client().character()),
      m_options(std::move(options))
{
    setObjectName(u"status-dialog"_s);
    // The pending appearance is seeded once, before the first tab is built, since tabs are
    // refreshed with this dialog. refresh() does not seed it again, so a session change leaves the
    // player's unsaved choice alone.
    if (const std::optional<CharacterModel> &character = shownCharacter()) {
        m_appearance = initialAppearance(*character);
    }
    QWidget *area = this->content();
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(st::kTabGap);
    m_tabBar =
        new DialogTabBar(tabLabels(), m_selectedTab, [this](int index) { selectTab(index); });
    const QList<QAbstractButton *> buttons = m_tabBar->tabButtons();
    for (qsizetype i = 0; i < buttons.size() && i < tabKeys().size(); ++i) {
        buttons.at(i)->setObjectName(tabKeys().at(i));
    }
    column->addWidget(m_tabBar);
    m_tabHolder = new QWidget;
    auto *holder = new QVBoxLayout(m_tabHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tabHolder, 1);
    rebuildTab();
    SessionBinding::bind(this, context,
                         {GameDomain::character, GameDomain::quests, GameDomain::inventory,
                          GameDomain::crafting, GameDomain::world},
                         [this] { refresh(); });
}

// Prefers the client's current character and falls back to the captured one when the context is
// gone or the client has none. The reference points into the client or this dialog, so use it at
// once rather than storing it.
const std::optional<CharacterModel> &StatusDialog::shownCharacter() const
{
    if (m_context && m_context->client().character()) {
        return m_context->client().character();
    }
    return m_captured;
}

QWidget *StatusDialog::tabContent() const
{
    return m_tab;
}

// Selecting the current tab again does nothing, which avoids a rebuild that would lose its scroll
// position and unsaved text.
void StatusDialog::selectTab(int index)
{
    if (index < 0 || index >= tabLabels().size() || index == m_selectedTab) {
        return;
    }
    m_selectedTab = index;
    m_tabBar->setSelectedIndex(index);
    rebuildTab();
}

void StatusDialog::rebuildTab()
{
    // A new tab each time: scroll positions and an unsaved comment do not survive a switch.
    if (m_tab != nullptr) {
        // Hiding takes the old tab out of the layout at once, whereas deleteLater() destroys it
        // only when control returns to the event loop. Without the hide, both tabs could share the
        // holder until then.
        m_tab->hide();
        m_tab->deleteLater();
    }
    switch (StatusTabIndex(m_selectedTab)) {
    case StatusTabIndex::ability:
        m_tab = makeAbilityTab(*this);
        break;
    case StatusTabIndex::learned:
        m_tab = makeLearnedTab(*this);
        break;
    case StatusTabIndex::image:
        m_tab = makeImageTab(*this);
        break;
    case StatusTabIndex::fame:
        m_tab = makeFameTab(*this);
        break;
    case StatusTabIndex::profile:
        m_tab = makeProfileTab(*this);
        break;
    }
    m_tabHolder->layout()->addWidget(m_tab);
    // A child added to a shown holder is shown only later; shown now, it refreshes in view.
    if (m_tabHolder->isVisible()) {
        m_tab->show();
    }
    m_tabHolder->setObjectName(u"status-tab-content-"_s + QString::number(m_selectedTab));
    if (m_context) {
        m_tab->refresh(*this);
    }
}

void StatusDialog::refresh()
{
    if (m_context && m_tab != nullptr) {
        m_tab->refresh(*this);
    }
}

void StatusDialog::chooseAppearanceSet(const QString &id)
{
    m_appearance = withAppearanceSet(m_appearance, id);
    refresh();
}

void StatusDialog::chooseIconBackground(const QString &color)
{
    m_appearance.iconBackgroundColor = color;
    refresh();
}

// Sends the pending choice only while the screen is shown. The choice itself is kept, so a later
// save starts from the same values.
void StatusDialog::saveAppearance()
{
    if (m_context && m_context->isShown()) {
        m_context->client().changeCharacterAppearance(m_appearance.characterImageId,
                                                      m_appearance.iconImageId,
                                                      m_appearance.iconBackgroundColor);
    }
}

}  // namespace character

void showStatusDetails(DialogContext &context)
{
    // A copy, not a reference, because the callback passes it to the dialog as the captured
    // character. The dialog then has one to show even if the client has none when the options
    // arrive.
    const std::optional<CharacterModel> character = context.client().character();
    if (!character || !context.isShown()) {
        return;
    }
    const QPointer<DialogContext> screen(&context);
    context.client().loadCharacterOptions(
        &context, [screen, character](const std::optional<CharacterCreationOptionsModel> &options) {
            // The screen may have been closed or hidden while the options were loading. Missing
            // options do not stop the dialog; they are passed on as they are.
            if (!screen || !screen->isShown()) {
                return;
            }
            screen->showDialog(new character::StatusDialog(*screen, options, character));
        });
}

}  // namespace home
