#pragma once

// The text lines game dialogs build their cards from, in the dialogs' text styles on the
// surface colour. Each takes an optional key, which becomes the label's object name.

#include <QString>

namespace toolkit {
class TextLabel;
}

namespace home {

// Plain text in the small body style at `size`, wrapping.
toolkit::TextLabel *dialogText(const QString &text, qreal size, const QString &key = QString());
// The large title style (a shop's or a product's name).
toolkit::TextLabel *dialogTitle(const QString &text, const QString &key = QString());
// The medium title style (a requester's name).
toolkit::TextLabel *dialogMediumTitle(const QString &text, const QString &key = QString());
// The small title style (a list's caption, a card's title).
toolkit::TextLabel *dialogSmallTitle(const QString &text, const QString &key = QString());

}  // namespace home
