#pragma once

// The length of chat text in counted characters: each grapheme cluster counts 1, or one half
// when every code point in it is narrow (ASCII, half-width kana and symbols, combining marks,
// variation selectors, the zero-width joiner). The send check, the chat input field and the
// chat line wrapping all measure with it.

#include <QString>
#include <QStringView>

// Chat text is also bounded in bytes (UTF-8): a grapheme cluster may carry any number of
// combining marks, which the counted length does not see.
inline constexpr qsizetype kMaxChatTextBytes = 1024;

// The sum of the weights of the text's extended grapheme clusters; an empty text counts 0.
// Every weight is a multiple of one half, so the sum is exact. Line breaks count too
// (LF and CR LF one half each); callers that must not count them remove them first.
double chatTextCharacterCount(QStringView text);

// The weight of one grapheme cluster: 0.5 when it has at least one code point and all of
// them are narrow, else 1.0 (the empty text weighs 1.0).
double chatCharacterWidth(QStringView cluster);
