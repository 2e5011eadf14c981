// What a refresh of a live screen costs against one full repaint of it. The screen shows a
// list of 50 rows (a name and a value each, kept by id) in a scroll view and 30 labels, all
// read from a model on every refresh, as a screen bound to the game session does on each
// notification. Three cases per window size, each the median over many frames:
// - an unchanged refresh: the model did not change (a notification about another domain);
// - one row changed: one row's value text differs;
// - a full repaint of the view.
// The refresh figures include the painting they cause (the pending updates are processed).
// Goal: an unchanged refresh costs under a tenth of a full repaint.
//
// The second benchmark opens an inventory-sized game dialog over the game screen: 30 item
// cards kept by id in the kit's card column, bound to the session's inventory and character
// (SessionBinding). Per window size, the median over many rounds of:
// - a chat line arriving (goal: under 0.05 of a full repaint: nothing of the dialog refreshes);
// - the quantity of an item in view changing (goal: under 0.2 of a full repaint: one card
//   changes, and only its label repaints);
// - a full repaint of the view.

#include "frame_statistics.h"

#include "app/application_fonts.h"
#include "app/fixed_aspect_ratio_viewport.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/session_binding.h"
#include "services/assets/built_in_assets.h"
#include "support/game_screen_fixture.h"
#include "support/manual_ticker.h"
#include "toolkit/keyed_rows.h"
#include "toolkit/refresh_scheduler.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 50;
constexpr int kLabels = 30;
constexpr int kSamples = 200;

struct RowModel
{
    QString id;
    QString name;
    QString value;
};

struct ScreenModel
{
    QList<RowModel> rows;
    QStringList labels;
};

ScreenModel initialModel()
{
    ScreenModel model;
    for (int i = 0; i < kRows; ++i) {
        model.rows.append(
            {QString::number(i), u"フレンド %1"_s.arg(i), u"ノル村 Lv.%1"_s.arg(10 + i)});
    }
    for (int i = 0; i < kLabels; ++i) {
        model.labels.append(u"継戦能力 (CP) %1 / 2000"_s.arg(100 * i));
    }
    return model;
}

class Row final : public QWidget
{
public:
    Row()
    {
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(8, 4, 8, 4);
        for (toolkit::TextLabel *label : {m_name, m_value}) {
            label->setStyle(theme::textStyle(theme::TextRole::bodyMedium,
                                             theme::rgba(theme::kAppColors.onSurface)));
            label->setMaxLines(1);
            line->addWidget(label, 1);
        }
    }

    void show(const RowModel &row)
    {
        m_name->setText(row.name);
        m_value->setText(row.value);
    }

private:
    toolkit::TextLabel *m_name = new toolkit::TextLabel;
    toolkit::TextLabel *m_value = new toolkit::TextLabel;
};

// A screen bound to a model the way the game's screens are bound to the session.
class Screen final : public QWidget
{
public:
    Screen(toolkit::Ticker &ticker, const ScreenModel &model)
        : m_model(model), m_refresh(ticker, this, [this] { refresh(); })
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(24, 24, 24, 24);
        auto *labels = new QGridLayout;
        for (int i = 0; i < kLabels; ++i) {
            auto *label = new toolkit::TextLabel;
            label->setStyle(theme::textStyle(theme::TextRole::labelMedium,
                                             theme::rgba(theme::kAppColors.onSurfaceVariant)));
            label->setMaxLines(1);
            labels->addWidget(label, i / 2, i % 2);
            m_labels.append(label);
        }
        grid->addLayout(labels, 0, 0);
        auto *list = new QWidget;
        m_column = new QVBoxLayout(list);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(2);
        m_rows = std::make_unique<toolkit::KeyedRows<Row>>(m_column);
        auto *view = new toolkit::ScrollView;
        view->setContent(list);
        grid->addWidget(view, 0, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        refresh();
    }

    void notify() { m_refresh.markDirty(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), theme::rgba(theme::kAppColors.background));
    }

private:
    void refresh()
    {
        for (int i = 0; i < kLabels; ++i) {
            m_labels[i]->setText(m_model.labels.value(i));
        }
        m_rows->sync(
            m_model.rows, [](const RowModel &row) { return row.id; },
            [](const RowModel &) { return new Row; },
            [](Row &widget, const RowModel &row) { widget.show(row); });
    }

    const ScreenModel &m_model;
    toolkit::RefreshScheduler m_refresh;
    QList<toolkit::TextLabel *> m_labels;
    QVBoxLayout *m_column = nullptr;
    std::unique_ptr<toolkit::KeyedRows<Row>> m_rows;
};

struct Stage
{
    ManualTicker ticker;
    FixedAspectRatioViewport viewport{ticker};
    ScreenModel model = initialModel();
    Screen *screen = new Screen(ticker, model);

    explicit Stage(QSize window)
    {
        viewport.setChild(screen);
        viewport.resize(window);
        viewport.show();
        settle();
        viewport.viewport()->repaint();
    }

    // The refresh after a notification, and the painting it causes.
    void settle()
    {
        ticker.flushFrame();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

double timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

void BM_ScreenRefresh(benchmark::State &state)
{
    const QSize window(int(state.range(0)), int(state.range(1)));
    Stage stage(window);
    std::vector<double> unchanged;
    std::vector<double> oneRow;
    std::vector<double> repaint;
    int round = 0;
    for (auto _ : state) {
        unchanged.push_back(timed([&] {
            stage.screen->notify();
            stage.settle();
        }));
        oneRow.push_back(timed([&] {
            stage.model.rows[17].value = u"ノル村 Lv.%1"_s.arg(100 + round++ % 2);
            stage.screen->notify();
            stage.settle();
        }));
        repaint.push_back(timed([&] { stage.viewport.viewport()->repaint(); }));
        // What the repaint leaves pending is not the next refresh's cost.
        state.PauseTiming();
        stage.settle();
        state.ResumeTiming();
    }
    const double full = median(repaint);
    state.counters["repaint_ms"] = full;
    state.counters["unchanged_ms"] = median(unchanged);
    state.counters["one_row_ms"] = median(oneRow);
    state.counters["unchanged_ratio"] = full > 0 ? median(unchanged) / full : 0.0;
    state.counters["one_row_ratio"] = full > 0 ? median(oneRow) / full : 0.0;
}

// ---- A game dialog over the game screen ------------------------------------------------------

constexpr int kDialogRows = 30;
// The item whose quantity changes: one in view (a card scrolled out of view repaints nothing).
constexpr int kChangedRow = 3;

Json inventoryJson(int changedQuantity)
{
    Json items = Json::array();
    for (int i = 0; i < kDialogRows; ++i) {
        const QString id = QString::number(i);
        items.push_back(GameScreenFixture::sampleItem(
            u"i-"_s + id, u"herb-"_s + id, i % 3 == 0 ? u"equipment"_s : u"material"_s,
            {{"name", toJsonText(u"薬草 %1"_s.arg(i))},
             {"quantity", i == kChangedRow ? changedQuantity : i + 1}}));
    }
    return items;
}

// The inventory as a dialog: a card per item, kept by instance id.
QWidget *openInventoryDialog(home::DialogContext &context)
{
    auto *dialog = new home::SelectionDialog(u"所持品"_s, u"assets/images/actions/items.png"_s);
    const auto make = [](const InventoryItemModel &item) -> QWidget * {
        home::ListTileParts parts;
        parts.leading = home::buildDialogCardIcon(home::inventoryItemIconAsset(item));
        parts.title = home::ListTile::titleText(item.name);
        parts.subtitle = home::ListTile::subtitleText(QString());
        parts.onTap = [] {};
        return home::buildInteractiveListCard(
            new home::ListTile(parts), true,
            {.key = u"item-card-"_s + item.instanceId, .centerTrailingChevron = true});
    };
    const auto update = [](QWidget &card, const InventoryItemModel &item) {
        home::ListTile *tile = static_cast<home::ListCard &>(card).listTile();
        tile->setTitle(item.name);
        tile->setSubtitle(home::inventoryItemKindLabel(item.kind) + u" · 所持数 "_s
                          + QString::number(item.quantity));
    };
    home::SessionBinding::bind(
        dialog, context, {GameDomain::inventory, GameDomain::character},
        [dialog, &context, make, update] {
            dialog->sync(
                context.inventoryItemsForDisplay(),
                [](const InventoryItemModel &item) { return item.instanceId; }, make, update);
        });
    context.showDialog(dialog);
    return dialog;
}

void BM_DialogOverGameScreen(benchmark::State &state)
{
    const QSize window(int(state.range(0)), int(state.range(1)));
    ManualTicker ticker;
    FixedAspectRatioViewport viewport(ticker);
    auto *navigator = new toolkit::Navigator(ticker);
    viewport.setChild(navigator);
    viewport.resize(window);
    viewport.show();
    GameScreenFixture game(ticker, *navigator, {});
    game.feedLocation();
    game.feedCharacter();
    game.feedInventory(inventoryJson(18));
    game.open();
    openInventoryDialog(game.dialogs());
    const auto settle = [&ticker] {
        ticker.flushFrame();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    ticker.advance(400);
    settle();
    viewport.viewport()->repaint();

    std::vector<double> chatLine;
    std::vector<double> oneItem;
    std::vector<double> repaint;
    int round = 0;
    for (auto _ : state) {
        chatLine.push_back(timed([&] {
            game.feedChatLine(u"こんにちは"_s);
            settle();
        }));
        oneItem.push_back(timed([&] {
            game.feedInventory(inventoryJson(18 + (++round % 2)));
            settle();
        }));
        repaint.push_back(timed([&] { viewport.viewport()->repaint(); }));
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    const double full = median(repaint);
    state.counters["repaint_ms"] = full;
    state.counters["chat_line_ms"] = median(chatLine);
    state.counters["one_item_ms"] = median(oneItem);
    state.counters["chat_line_ratio"] = full > 0 ? median(chatLine) / full : 0.0;
    state.counters["one_item_ratio"] = full > 0 ? median(oneItem) / full : 0.0;
    // The pages and dialogs go before the session they show.
    delete navigator;
}

}  // namespace

BENCHMARK(BM_DialogOverGameScreen)
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSamples);

BENCHMARK(BM_ScreenRefresh)
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSamples);

int main(int argc, char **argv)
{
    // The software rasteriser, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
    fonts::registerApplicationFonts();
    QApplication::setFont(QFont(fonts::textFamily()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
