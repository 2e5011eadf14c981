#pragma once

// Routes on the canvas. A Navigator holds a stack of routes, each a widget on a layer of its
// own: pages fill the navigator; dialogs sit centred over a dim barrier that takes every
// pointer press and, unless the dialog allows it, does not dismiss it. Pushing a route can
// deliver its result to whoever opened it; popping hands a result, removing a route that is
// not on top hands none. An overlay layer above every route holds toasts. What a route
// covers is out of reach of every input (toolkit/cover.h).

#include "toolkit/animator.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace toolkit {

class Navigator;
class RouteLayer;

class Route : public QObject
{
    Q_OBJECT

public:
    // The dim colour behind dialogs.
    static QColor standardBarrierColor() { return QColor(0, 0, 0, 138); }
    // How long a dialog's barrier takes to fade in and out.
    static constexpr qint64 kDialogTransitionMs = 150;

    struct DialogOptions
    {
        QColor barrierColor = standardBarrierColor();
        // A press on the barrier outside the dialog pops it without a result.
        bool barrierDismissible = false;
    };

    // A page that fills the navigator; the route takes ownership of `content`.
    static Route *page(QWidget *content);
    // A dialog centred over a barrier; `content` is laid out at its size hint within the
    // navigator and its own minimum and maximum sizes.
    static Route *dialog(QWidget *content, DialogOptions options);
    static Route *dialog(QWidget *content) { return dialog(content, DialogOptions()); }

    ~Route() override;

    QWidget *content() const { return m_content; }
    Navigator *navigator() const { return m_navigator; }
    bool isModal() const { return m_modal; }
    // On the navigator's stack (false once popped or removed).
    bool isActive() const { return m_active; }
    bool isCurrent() const;
    // The transition's status while it has one (dialogs); none for pages.
    std::optional<Animator::Status> animationStatus() const;

    // The route around `widget`, or none when it lies on no route.
    static Route *of(const QWidget *widget);

Q_SIGNALS:
    // Left the stack: popped with `result`, or removed (an invalid result).
    void finished(const QVariant &result);

private:
    friend class Navigator;
    friend class RouteLayer;
    friend void unfocus(QWidget *holder);
    Route(QWidget *content, bool modal, DialogOptions options);

    QPointer<QWidget> m_content;
    QPointer<Navigator> m_navigator;
    RouteLayer *m_layer = nullptr;
    Animator *m_transition = nullptr;
    bool m_modal;
    bool m_active = false;
    DialogOptions m_options;
    QPointer<QWidget> m_savedFocus;
};

class Navigator : public QWidget
{
    Q_OBJECT

public:
    explicit Navigator(Ticker &ticker, QWidget *parent = nullptr);
    ~Navigator() override;

    // Puts `route` on top and gives it the keyboard focus. When `onResult` is given it runs
    // once with the route's result when the route leaves the stack, unless `context` is gone.
    Route *push(Route *route, const QObject *context = nullptr,
                std::function<void(const QVariant &)> onResult = {});
    // Takes the top route off with `result`. False when the stack is empty.
    bool pop(const QVariant &result = QVariant());
    // Takes `route` off wherever it lies, without a result and without a transition.
    void removeRoute(Route *route);

    QList<Route *> routes() const { return m_routes; }
    Route *topRoute() const { return m_routes.isEmpty() ? nullptr : m_routes.last(); }
    bool canPop() const { return !m_routes.isEmpty(); }

    // A layer above every route for toasts; it lets pointer events through.
    QWidget *overlay() const { return m_overlay; }
    // The ticker the routes animate on; controls on the canvas animate on it too.
    Ticker &ticker() const { return m_ticker; }

    // The navigator that holds `widget`, or none.
    static Navigator *of(const QWidget *widget);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class RouteLayer;
    void finish(Route *route, const QVariant &result, bool animate);
    void focusTop();

    Ticker &m_ticker;
    QList<Route *> m_routes;
    QWidget *m_overlay;
};

// Takes the keyboard focus from `holder` and tells it so (it is sent the focus-out event), also
// on a canvas shown through a graphics view, where QWidget::clearFocus() takes the focus
// without telling the widget. The layer of the route it lies on holds the focus then, as when
// the route has nothing else to focus, so Tab and Enter keep working on the route; off any
// route the window it lies in holds it.
void unfocus(QWidget *holder);

}  // namespace toolkit
