#pragma once

// How the main window keeps its content area at 16:9.

#include <QSize>

#include <optional>

namespace host {

// The content size at creation: the width stays, the height becomes 9/16 of it.
QSize initialContentSize(const QSize &first);

// The 16:9 size that follows a resize from `previous` to `current`, or none when `current`
// is already 16:9 (within a pixel of rounding). The side the user changed more, relative to
// its length, is kept and the other follows.
std::optional<QSize> aspectCorrectedSize(const QSize &previous, const QSize &current);

}  // namespace host
