/*
 * Keeps a stack of routes and moves the keyboard focus, pointer input and barrier fades along with
 * it. push() wraps a route's content in a layer, stacks it and focuses it; pop() and removeRoute()
 * both end in finish(), which unstacks the route, hands the focus on, emits the result and
 * disposes of the layer, at once or after the fade. The last entry of m_routes is the top route,
 * and a layer acts on Escape, Enter and barrier presses only while its route is that one. Layers
 * and routes are released with deleteLater(), because a pop can start inside a layer's own event
 * handler.
 */
#include "toolkit/navigator.h"

#include "toolkit/button.h"
#include "toolkit/cover.h"

#include <QAccessible>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace toolkit {

// The layer of one route: it fills the navigator, paints the barrier of a dialog and lays
// out the route's content.
class RouteLayer final : public QWidget
{
public:
    RouteLayer(Route *route, QWidget *parent) : QWidget(parent), m_route(route)
    {
        // ClickFocus keeps the layer out of the Tab order, while a click on its bare area still
        // moves the focus to it.
        setFocusPolicy(Qt::ClickFocus);
        if (route->isModal()) {
            auto *grid = new QGridLayout(this);
            grid->setContentsMargins(0, 0, 0, 0);
            // The empty outer rows and columns share the spare space equally, which holds the
            // dialog in the middle.
            grid->setRowStretch(0, 1);
            grid->setRowStretch(2, 1);
            grid->setColumnStretch(0, 1);
            grid->setColumnStretch(2, 1);
            grid->addWidget(route->content(), 1, 1, Qt::AlignCenter);
        } else {
            auto *column = new QVBoxLayout(this);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(route->content());
        }
    }

    Route *route() const { return m_route; }

    // The widgets of this route that Tab reaches, in focus-chain order: none that an overlay
    // covers.
    QList<QWidget *> tabStops() const
    {
        QList<QWidget *> stops;
        // The focus chain is a ring through the whole window, so the walk ends when it is back at
        // this layer, and isAncestorOf() drops the widgets of other routes. A widget with a focus
        // proxy is skipped, since focusing it would land on the proxy instead.
        for (QWidget *w = nextInFocusChain(); w != nullptr && w != this;
             w = w->nextInFocusChain()) {
            if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this)
                && w->isEnabled() && w->focusProxy() == nullptr && !isCovered(w)) {
                stops.append(w);
            }
        }
        return stops;
    }

    // Gives the focus to the first widget of the route that Tab reaches; false when none.
    bool focusFirst()
    {
        const QList<QWidget *> stops = tabStops();
        if (stops.isEmpty()) {
            return false;
        }
        stops.constFirst()->setFocus(Qt::OtherFocusReason);
        return true;
    }

protected:
    // Tab and Shift+Tab cycle through the controls of this route only: the keyboard never
    // leaves a dialog for the page beneath it.
    bool focusNextPrevChild(bool next) override
    {
        // QWidget's version passes the request up to the parent, so a Tab pressed in a control
        // inside the route arrives here.
        const QList<QWidget *> stops = tabStops();
        if (stops.isEmpty()) {
            // With nowhere to go the move still counts as handled; otherwise the search would go
            // on outside the route.
            return true;
        }
        const QWidget *current = window()->focusWidget();
        qsizetype index = -1;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            // The focus may sit on an inner part of a composite control, so a stop that contains
            // the focused widget matches too.
            if (stops.at(i) == current
                || (current != nullptr && stops.at(i)->isAncestorOf(current))) {
                index = i;
                break;
            }
        }
        const qsizetype count = stops.size();
        // Adding count - 1 steps back without going negative. With 3 stops, Shift+Tab from 0 gives
        // (0 + 2) % 3 = 2 and Tab from 2 gives 3 % 3 = 0. When no stop has the focus, Tab starts
        // at the first and Shift+Tab at the last.
        const qsizetype target =
            index < 0 ? (next ? 0 : count - 1) : (index + (next ? 1 : count - 1)) % count;
        stops.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

    // Keys the focused control leaves unused: Escape closes a dismissible dialog, Enter
    // presses the route's default button.
    void keyPressEvent(QKeyEvent *event) override
    {
        // A popped dialog keeps its layer while the barrier fades; its keys must do nothing by
        // then, as pop() would take off whichever route is on top now.
        if (!m_route || !m_route->isCurrent()) {
            event->ignore();
            return;
        }
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            // Escape is used up here even when it closes nothing, so it does not travel on to the
            // widgets around the navigator.
            event->accept();
            if (m_route->isModal() && m_route->m_options.barrierDismissible) {
                m_route->navigator()->pop();
            }
            return;
        }
        // Auto-repeat is left out so that holding Enter down does not press the button again and
        // again.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && !event->isAutoRepeat()) {
            for (Button *button : findChildren<Button *>()) {
                if (button->isDefault() && button->isEnabled() && button->isVisibleTo(this)
                    && !isCovered(button)) {
                    event->accept();
                    button->click();
                    return;
                }
            }
        }
        event->ignore();
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!m_route || !m_route->isModal() || m_route->m_transition == nullptr) {
            return;
        }
        QColor barrier = m_route->m_options.barrierColor;
        // The transition's value scales the barrier's own alpha: at 0.5 the standard alpha of 138
        // is painted as about 69.
        barrier.setAlphaF(barrier.alphaF() * m_route->m_transition->value());
        if (barrier.alpha() > 0) {
            QPainter(this).fillRect(rect(), barrier);
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // The barrier takes every press that misses the dialog, so nothing beneath reacts.
        event->accept();
        if (m_route && m_route->isModal() && m_route->m_options.barrierDismissible
            && m_route->isCurrent()) {
            if (Navigator *navigator = m_route->navigator()) {
                navigator->pop();
            }
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }

private:
    // The route and its layer are both children of the navigator and either may be destroyed
    // first; this pointer turns null with the route, so handlers check it before use.
    QPointer<Route> m_route;
};

Route::Route(QWidget *content, bool modal, DialogOptions options)
    : m_content(content), m_modal(modal), m_options(options)
{
}

Route::~Route() = default;

Route *Route::page(QWidget *content)
{
    return new Route(content, false, DialogOptions());
}

Route *Route::dialog(QWidget *content, DialogOptions options)
{
    return new Route(content, true, options);
}

bool Route::isCurrent() const
{
    // False from the moment finish() starts, even though the layer may still be on screen fading
    // out.
    return m_active && m_navigator && m_navigator->topRoute() == this;
}

std::optional<Animator::Status> Route::animationStatus() const
{
    if (m_transition == nullptr) {
        return std::nullopt;
    }
    return m_transition->status();
}

Route *Route::of(const QWidget *widget)
{
    // RouteLayer has no Q_OBJECT, so qobject_cast cannot find it. The walk starts at the widget
    // itself and stops at the nearest layer.
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto *layer = dynamic_cast<const RouteLayer *>(w)) {
            return layer->route();
        }
    }
    return nullptr;
}

Navigator::Navigator(Ticker &ticker, QWidget *parent)
    : QWidget(parent), m_ticker(ticker), m_overlay(new QWidget(this))
{
    // The attribute holds for the overlay's children too, so a toast does not take presses meant
    // for the route below.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlay->setAttribute(Qt::WA_TranslucentBackground);
    m_overlay->setGeometry(rect());
}

Navigator::~Navigator()
{
    // Routes still on the stack leave it without a result.
    const QList<Route *> routes = m_routes;
    // The loop runs on a copy, since a finished() handler may change m_routes. It must run here,
    // before the base destructors drop the connections and delete the child routes.
    for (Route *route : routes) {
        route->m_active = false;
        Q_EMIT route->finished(QVariant());
    }
}

Navigator *Navigator::of(const QWidget *widget)
{
    for (QWidget *w = const_cast<QWidget *>(widget); w != nullptr; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(w)) {
            return navigator;
        }
    }
    return nullptr;
}

Route *Navigator::push(Route *route, const QObject *context,
                       std::function<void(const QVariant &)> onResult)
{
    // A route can be pushed once only: finish() leaves m_navigator set, so a route that has left
    // the stack fails this check.
    Q_ASSERT(route != nullptr && route->m_navigator == nullptr);
    if (Route *top = topRoute()) {
        // Remembered on the route about to be covered, for focusTop() to restore when it is on top
        // again.
        top->m_savedFocus = window()->focusWidget();
    }
    route->setParent(this);
    route->m_navigator = this;
    route->m_active = true;
    if (onResult) {
        // Without a context the navigator stands in for it, so the callback lives as long as the
        // navigator does.
        connect(
            route, &Route::finished, context != nullptr ? context : this,
            [onResult = std::move(onResult)](const QVariant &result) { onResult(result); },
            Qt::SingleShotConnection);
    }
    route->m_layer = new RouteLayer(route, this);
    route->m_layer->setGeometry(rect());
    if (route->isModal()) {
        route->m_transition = new Animator(m_ticker, Route::kDialogTransitionMs, route);
        connect(route->m_transition, &Animator::valueChanged, route->m_layer,
                qOverload<>(&QWidget::update));
        route->m_transition->forward(0.0);
    }
    m_routes.append(route);
    route->m_layer->show();
    // The new layer was created after the overlay and so lies above it; raising the overlay puts
    // toasts back on top.
    m_overlay->raise();
    if (route->isModal() && route->m_content) {
        QAccessibleEvent event(route->m_content, QAccessible::DialogStart);
        QAccessible::updateAccessibility(&event);
    }
    // Must follow the append, because focusTop() works on whatever topRoute() returns.
    focusTop();
    return route;
}

bool Navigator::pop(const QVariant &result)
{
    if (m_routes.isEmpty()) {
        return false;
    }
    finish(m_routes.last(), result, true);
    return true;
}

void Navigator::removeRoute(Route *route)
{
    // A null route, one of another navigator or one already taken off is ignored, so finished() is
    // not emitted a second time.
    if (route != nullptr && route->m_navigator == this && route->m_active) {
        finish(route, QVariant(), false);
    }
}

void Navigator::finish(Route *route, const QVariant &result, bool animate)
{
    // Read before the route is unstacked. Taking off a covered route must leave the focus where
    // the top route has it.
    const bool wasTop = topRoute() == route;
    m_routes.removeOne(route);
    route->m_active = false;
    if (route->m_content) {
        if (route->isModal()) {
            QAccessibleEvent event(route->m_content, QAccessible::DialogEnd);
            QAccessible::updateAccessibility(&event);
        }
        route->m_content->hide();
    }
    // The layer's layout made the content its child, so the content goes with the layer. Clearing
    // m_layer keeps a second call from touching a deleted layer.
    auto dispose = [route] {
        if (route->m_layer != nullptr) {
            route->m_layer->deleteLater();
            route->m_layer = nullptr;
        }
        route->deleteLater();
    };
    if (animate && route->m_transition != nullptr) {
        // The content goes at once; the barrier fades out, then the route is dismissed.
        connect(route->m_transition, &Animator::statusChanged, route,
                [dispose](Animator::Status status) {
                    if (status == Animator::Status::Dismissed) {
                        dispose();
                    }
                });
        // While the barrier fades, presses already pass through it to the route beneath.
        route->m_layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        route->m_transition->reverse();
    } else {
        if (route->m_transition != nullptr) {
            route->m_transition->setValue(0.0);
        }
        dispose();
    }
    if (wasTop) {
        focusTop();
    }
    // Emitted after the focus has moved, so a handler that pushes another route saves the restored
    // focus and not a widget of the closed one. The route itself is still alive here, as its
    // deletion is deferred.
    Q_EMIT route->finished(result);
}

void Navigator::focusTop()
{
    Route *top = topRoute();
    if (top == nullptr) {
        return;
    }
    // A newly pushed route has no saved focus and falls through to its content, then to its first
    // Tab stop. A saved widget that was deleted or hidden in the meantime falls through the same
    // way.
    if (top->m_savedFocus && top->m_savedFocus->isVisible()) {
        top->m_savedFocus->setFocus(Qt::OtherFocusReason);
    } else if (top->m_content && top->m_content->focusPolicy() != Qt::NoFocus) {
        top->m_content->setFocus(Qt::OtherFocusReason);
    } else if (top->m_layer == nullptr || !top->m_layer->focusFirst()) {
        // Nothing to type into or press: a dialog itself holds the focus (so assistive
        // technology reads it), a page's layer otherwise; the keys the holder leaves unused
        // reach the layer and nothing beneath.
        if (top->isModal() && top->m_content && !top->m_content->isHidden()) {
            top->m_content->setFocus(Qt::OtherFocusReason);
        } else if (top->m_layer != nullptr) {
            top->m_layer->setFocus(Qt::OtherFocusReason);
        }
    }
}

void unfocus(QWidget *holder)
{
    if (holder == nullptr) {
        return;
    }
    const Route *route = Route::of(holder);
    QWidget *keeper =
        route != nullptr && route->m_layer != nullptr ? route->m_layer : holder->window();
    // A window of its own tells the widget when the focus is cleared.
    if (keeper == holder || (keeper->isWindow() && keeper->graphicsProxyWidget() == nullptr)) {
        // A layer that holds the focus itself is its own keeper and has no one to pass it to, so
        // the focus is simply cleared.
        holder->clearFocus();
        return;
    }
    keeper->setFocus(Qt::OtherFocusReason);
}

void Navigator::resizeEvent(QResizeEvent *event)
{
    // No layout manages the layers or the overlay, so each is resized by hand.
    for (Route *route : std::as_const(m_routes)) {
        route->m_layer->setGeometry(rect());
    }
    m_overlay->setGeometry(rect());
    QWidget::resizeEvent(event);
}

}  // namespace toolkit
