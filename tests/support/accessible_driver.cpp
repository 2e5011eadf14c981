/*
 * Finds controls by a depth-first walk of the accessible tree and works them through their action
 * and text interfaces. The finders keep the last match of the walk, pressNow() and typeNow() act
 * on it at once, and press() and type() first run the event loop until the finder succeeds. Nodes
 * are looked up anew for each operation, as the tree may change whenever events run.
 */
#include "support/accessible_driver.h"

#include <QAccessible>
#include <QStringList>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace accessible {

namespace {

// Deeper than any page, dialog and list of the canvas.
constexpr int kMaxDepth = 64;

bool isShown(QAccessibleInterface *node)
{
    const QAccessible::State state = node->state();
    return !state.invisible && !state.offscreen;
}

// The checks come before the visit, so a hidden node ends its whole branch, and a null root makes
// the walk visit nothing.
void visitShownFrom(QAccessibleInterface *node,
                    const std::function<void(QAccessibleInterface *)> &visit, int depth)
{
    if (node == nullptr || depth > kMaxDepth || !isShown(node))
        return;
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        visitShownFrom(node->child(i), visit, depth + 1);
}

bool hasPressAction(QAccessibleInterface *node)
{
    QAccessibleActionInterface *actions = node->actionInterface();
    return actions != nullptr
           && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

QString describe(QAccessibleInterface *node)
{
    return u"%1 (role 0x%2%3)"_s.arg(node->text(QAccessible::Name))
        .arg(int(node->role()), 0, 16)
        .arg(node->state().disabled ? u", disabled"_s : QString());
}

}  // namespace

void visitShown(QAccessibleInterface *root,
                const std::function<void(QAccessibleInterface *)> &visit)
{
    visitShownFrom(root, visit, 0);
}

// For the name "Sword", "Sword (iron)" matches because a space follows, while "Swordfish" does
// not. The size check keeps at() within the text.
bool isNamed(QAccessibleInterface *node, const QString &name)
{
    const QString text = node->text(QAccessible::Name);
    if (text == name)
        return true;
    static const QString kSeparators = u" \n\u3000、,，:：(（-"_s;
    return text.size() > name.size() && text.startsWith(name)
           && kSeparators.contains(text.at(name.size()));
}

// Several widgets may share a key, so one visible match is enough. isVisible() is false while a
// parent is hidden.
bool shownWidget(QWidget *parent, const QString &key)
{
    const QList<QWidget *> found = parent->findChildren<QWidget *>(key);
    return std::any_of(found.begin(), found.end(), [](QWidget *w) { return w->isVisible(); });
}

// The window is held by a QPointer: once it is destroyed the root is null and the finders find
// nothing.
QAccessibleInterface *Driver::root() const
{
    return m_window ? QAccessible::queryAccessibleInterface(m_window.data()) : nullptr;
}

QAccessibleInterface *Driver::pressable(const QString &name, QAccessibleInterface *under) const
{
    QAccessibleInterface *found = nullptr;
    visitShown(under ? under : root(), [&](QAccessibleInterface *node) {
        if (isNamed(node, name) && hasPressAction(node))
            found = node;  // later in the tree is drawn above
    });
    return found;
}

// Judges only the topmost match: if that one is disabled the answer is null, even with an enabled
// control of the same name beneath it.
QAccessibleInterface *Driver::enabledPressable(const QString &name) const
{
    QAccessibleInterface *node = pressable(name);
    return node && !node->state().disabled ? node : nullptr;
}

// The name must match exactly here; the separator rule of isNamed() does not apply.
QAccessibleInterface *Driver::textField(const QString &name) const
{
    QAccessibleInterface *found = nullptr;
    visitShown(root(), [&](QAccessibleInterface *node) {
        if (node->role() == QAccessible::EditableText && node->text(QAccessible::Name) == name
            && node->editableTextInterface())
            found = node;
    });
    return found;
}

// Unlike in pressable(), a null `under` does not mean the whole window: nothing is visited and the
// answer is false.
bool Driver::shows(const QString &name, QAccessibleInterface *under) const
{
    bool found = false;
    visitShown(under, [&](QAccessibleInterface *node) { found = found || isNamed(node, name); });
    return found;
}

QString Driver::pressableNames() const
{
    QStringList names;
    visitShown(root(), [&](QAccessibleInterface *node) {
        if (hasPressAction(node))
            names.append(describe(node));
    });
    return names.join(u"; "_s);
}

bool Driver::pressNow(const QString &name) const
{
    QAccessibleInterface *node = enabledPressable(name);
    if (node == nullptr)
        return false;
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

bool Driver::typeNow(const QString &name, const QString &text) const
{
    QAccessibleInterface *field = textField(name);
    if (field == nullptr)
        return false;
    // From 0 to the character count spans all the old text, so the new text replaces it instead of
    // joining it.
    const int length = field->textInterface() ? field->textInterface()->characterCount() : 0;
    field->editableTextInterface()->replaceText(0, length, text);
    return true;
}

bool Driver::press(const QString &name, int timeoutMs) const
{
    // On a timeout this is false without a press. pressNow() repeats the lookup, so no node
    // pointer is kept from the wait.
    return QTest::qWaitFor([&] { return enabledPressable(name) != nullptr; }, timeoutMs)
           && pressNow(name);
}

bool Driver::type(const QString &name, const QString &text, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return textField(name) != nullptr; }, timeoutMs)
           && typeNow(name, text);
}

}  // namespace accessible
