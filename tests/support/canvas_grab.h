#pragma once

// Pictures of the canvas for checking pages by eye: saved as PNG under the build tree's
// test-output directory.

#include <QString>

class FixedAspectRatioViewport;
class QWidget;

// Saves the canvas as drawn now (device pixels) to test-output/<name>.png; returns the path,
// or an empty text when nothing could be saved.
QString grabCanvasToPng(FixedAspectRatioViewport &viewport, const QString &name);
// The same for any widget (a page shown outside a viewport).
QString grabWidgetToPng(QWidget &widget, const QString &name);
