// F1: the user's manual, installed with the program, in the default browser.
#pragma once

#include <QString>

class QWidget;

namespace tc::gui {

// <prefix>/share/doc/timercalc/Руководство.html beside <prefix>/bin, where the program runs from:
// the installed package, or the build folder, which lays the manual out the same way.
QString manualPath();

// Opens `path` in the default browser; when it is not there or nothing opens it, a message box
// over `owner` says so.
void openManual(QWidget* owner, const QString& path);

}  // namespace tc::gui
