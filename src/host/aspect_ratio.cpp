/*
 * Computes 16:9 sizes by keeping one side and rounding the other to the nearest pixel; it holds no
 * state, so the caller remembers the previous size.
 */
#include "host/aspect_ratio.h"

#include <cmath>
#include <cstdlib>

namespace host {

namespace {

int heightFor(int width)
{
    return int(std::lround(width * 9.0 / 16.0));
}

int widthFor(int height)
{
    return int(std::lround(height * 16.0 / 9.0));
}

}  // namespace

QSize initialContentSize(const QSize &first)
{
    return QSize(first.width(), heightFor(first.width()));
}

std::optional<QSize> aspectCorrectedSize(const QSize &previous, const QSize &current)
{
    // An empty size is left alone. For width 1280 the heights 719 to 721 pass.
    if (current.isEmpty() || std::abs(current.height() - heightFor(current.width())) <= 1) {
        return std::nullopt;
    }
    const double widthChange = previous.width() > 0 ? std::abs(current.width() - previous.width())
                                                          / double(previous.width())
                                                    : 1.0;
    const double heightChange =
        previous.height() > 0
            ? std::abs(current.height() - previous.height()) / double(previous.height())
            : 0.0;
    // A tie keeps the width. From 1280x720 to 1280x800 the width changed by 0 and the height by
    // 0.11, giving 1422x800.
    if (widthChange >= heightChange) {
        return QSize(current.width(), heightFor(current.width()));
    }
    return QSize(widthFor(current.height()), current.height());
}

}  // namespace host
