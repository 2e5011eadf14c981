#include "toolkit/cover.h"

#include "toolkit/navigator.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace toolkit {

namespace {

// Every overlay made a cover, for the life of the overlay.
QList<QPointer<QWidget>> &coverList()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

// The place of `widget` in its window.
QRect windowRect(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Whether `cover` is stacked above `widget`: among the children of the nearest widget that
// holds both, the one that holds the cover comes later. Neither holds the other.
bool stackedAbove(const QWidget *cover, const QWidget *widget)
{
    for (const QWidget *below = widget; below->parentWidget() != nullptr;
         below = below->parentWidget()) {
        const QWidget *common = below->parentWidget();
        if (!common->isAncestorOf(cover)) {
            continue;
        }
        const QWidget *above = cover;
        while (above->parentWidget() != common) {
            above = above->parentWidget();
        }
        const QObjectList &children = common->children();
        return children.indexOf(above) > children.indexOf(below);
    }
    return false;
}

bool coversWidget(const QWidget *cover, const QWidget *widget)
{
    if (cover == nullptr || !cover->isVisible()
        || cover->testAttribute(Qt::WA_TransparentForMouseEvents) || cover == widget
        || cover->window() != widget->window() || cover->isAncestorOf(widget)
        || widget->isAncestorOf(cover)) {
        return false;
    }
    return windowRect(cover).contains(windowRect(widget)) && stackedAbove(cover, widget);
}

// Keeps the keyboard off what the overlay covers: a focused widget that the overlay covers
// when it appears hands the focus to the overlay, and gets it back when the overlay goes.
class CoverFocusKeeper final : public QObject
{
public:
    explicit CoverFocusKeeper(QWidget *overlay) : QObject(overlay), m_overlay(overlay)
    {
        overlay->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_overlay && event->type() == QEvent::Show) {
            QWidget *focused = m_overlay->window()->focusWidget();
            if (focused != nullptr && isCovered(focused)) {
                m_returnTo = focused;
                m_overlay->setFocus(Qt::OtherFocusReason);
            }
        } else if (watched == m_overlay && event->type() == QEvent::Hide) {
            QWidget *focused = m_overlay->window()->focusWidget();
            const bool holdsFocus = focused == m_overlay || m_overlay->isAncestorOf(focused);
            if (holdsFocus && m_returnTo && m_returnTo->isVisible() && m_returnTo->isEnabled()
                && !isCovered(m_returnTo)) {
                m_returnTo->setFocus(Qt::OtherFocusReason);
            }
            m_returnTo.clear();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_overlay;
    QPointer<QWidget> m_returnTo;
};

}  // namespace

void setCoversBeneath(QWidget *overlay)
{
    QList<QPointer<QWidget>> &list = coverList();
    list.removeAll(nullptr);
    if (overlay == nullptr || list.contains(overlay)) {
        return;
    }
    list.append(overlay);
    new CoverFocusKeeper(overlay);
}

bool isCovered(const QWidget *widget)
{
    if (widget == nullptr) {
        return false;
    }
    if (const Route *route = Route::of(widget); route != nullptr && route->isActive()) {
        const Navigator *navigator = route->navigator();
        if (navigator != nullptr && navigator->topRoute() != route) {
            return true;
        }
    }
    const QList<QPointer<QWidget>> &list = coverList();
    return std::any_of(list.begin(), list.end(), [widget](const QPointer<QWidget> &cover) {
        return coversWidget(cover, widget);
    });
}

}  // namespace toolkit
