/*
 * Builds the labels for dialog text through one helper that creates the label, applies a style and
 * sets the object name. The title functions differ only in the text role they pass on, while plain
 * text also takes its own size. No parent is given to a label, so the caller has to put it in a
 * layout or widget that takes ownership.
 */
#include "features/home/kit/dialog_text.h"

#include "features/home/kit/home_theme.h"
#include "toolkit/text_label.h"

namespace home {

namespace {

toolkit::TextLabel *styledText(const QString &text, const toolkit::TextStyle &style,
                               const QString &key)
{
    auto *label = new toolkit::TextLabel(text);
    label->setStyle(style);
    // Without a key the label keeps the object name it was constructed with.
    if (!key.isEmpty())
        label->setObjectName(key);
    return label;
}

toolkit::TextLabel *titleText(const QString &text, theme::TextRole role, const QString &key)
{
    return styledText(text, theme::textStyle(role, theme::rgba(theme::kAppColors.onSurface)), key);
}

}  // namespace

toolkit::TextLabel *dialogText(const QString &text, qreal size, const QString &key)
{
    return styledText(text,
                      theme::textStyleAt(theme::TextRole::bodySmall, size,
                                         theme::rgba(theme::kAppColors.onSurface)),
                      key);
}

toolkit::TextLabel *dialogTitle(const QString &text, const QString &key)
{
    return titleText(text, theme::TextRole::titleLarge, key);
}

toolkit::TextLabel *dialogMediumTitle(const QString &text, const QString &key)
{
    return titleText(text, theme::TextRole::titleMedium, key);
}

toolkit::TextLabel *dialogSmallTitle(const QString &text, const QString &key)
{
    return titleText(text, theme::TextRole::titleSmall, key);
}

}  // namespace home
