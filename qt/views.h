// Qt views for the control models: one widget per control, made by walking the control tree, so
// that any panel added to the tree gets its views without changes here.
#pragma once

#include <QFont>
#include <QImage>
#include <functional>
#include <string>

#include "elements/controls.h"
#include "resources/bitmap.h"

class QWidget;

namespace tc::gui {

// Maps the system's font names onto installed faces with the same metrics, where there are such.
void installFontSubstitutions();

// The font of a control: its name and a pixel height of (points * dpiY + 36) div 72.
QFont fontFor(const FontSpec& spec, int dpiY);

QImage toImage(const Bitmap& bitmap);

// Builds a view for every control of the tree under `root` and attaches it. Returns the root's
// widget; for a window it is a top-level widget that the caller owns and deletes. A view detaches
// itself when deleted, and drops its model when the model is freed first.
QWidget* buildViews(Control& root);

// Runs `handler` when the user closes the window of a tree's views.
void setCloseHandler(QWidget* window, std::function<void()> handler);

// The widget of a control's view, or null when it has none.
QWidget* widgetOf(const Control& control);

// The widget of the named control under `root`, or null.
QWidget* findWidget(Control& root, const std::string& name);

}  // namespace tc::gui
