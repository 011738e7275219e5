/*
 * Finds the manual relative to the running program, hands it to the desktop, and gathers either
 * failure as text for one warning box.
 */
#include "qt/manual.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "app/manual.h"

namespace tc::gui {

QString manualPath() {
  // cleanPath folds the "..": a program in /usr/bin gives /usr/share/doc/timercalc/.
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/doc/timercalc/" +
                         QString::fromUtf8(kManualFileName));
}

void openManual(QWidget* owner, const QString& path) {
  std::string text;
  // Checked first, since openUrl can report success although the program it starts then fails.
  if (!QFileInfo(path).isFile())
    text = manualMissingText(path.toStdString());
  else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    text = manualNotOpenedText(path.toStdString());
  if (!text.empty())
    QMessageBox::warning(owner, QString::fromUtf8(kManualCaption), QString::fromStdString(text));
}

}  // namespace tc::gui
