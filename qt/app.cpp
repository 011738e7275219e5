#include "qt/app.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QTranslator>
#include <clocale>
#include <cstring>

#include "qt/open_dialog.h"
#include "qt/ports.h"
#include "qt/save_dialog.h"
#include "qt/views.h"
#include "resources/bitmap.h"
#include "save/file_io.h"

namespace tc::gui {

namespace {

// The key QPixmap::load files a picture under in the pixmap cache: the path, then the file's time
// and size and the pixel type, each as the bytes of its value in hex, low nibble first.
template <class T>
QString hexBytes(T value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  QString text;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  for (size_t i = 0; i < sizeof(T); ++i) {
    text += QChar(kDigits[bytes[i] & 0xf]);
    text += QChar(kDigits[bytes[i] >> 4]);
  }
  return text;
}

}  // namespace

QPixmap preloadGroupBoxFrame() {
  // Fusion reads the frame by file name, and a read by file name asks every image format plugin
  // whether it reads PNG, loading each (and libjpeg) for one small picture. Where the key differs
  // (another Qt), the style reads the file itself as before.
  if (QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) != 0) return {};
  const QFileInfo file(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
  const QString key = "qt_pixmap" + file.absoluteFilePath() +
                      hexBytes(uint(file.lastModified().toSecsSinceEpoch())) +
                      hexBytes(quint64(file.size())) + hexBytes(uint(0));  // a pixmap, no bitmap
  if (QPixmap cached; !file.exists() || QPixmapCache::find(key, &cached)) return {};
  QImageReader reader(file.filePath(), "png");
  reader.setAutoDetectImageFormat(false);  // the built-in reader only
  const QImage frame = reader.read();
  if (frame.isNull()) return {};
  const QPixmap pixmap = QPixmap::fromImage(frame);
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

QtLoop::~QtLoop() { detach(); }

void QtLoop::attach(THIMainForm& window) {
  detach();
  closed_ = false;
  window_ = buildViews(window);
  setCloseHandler(window_, [this] {
    closed_ = true;
    if (loop_) loop_->quit();
  });
}

void QtLoop::run() {
  if (!window_ || closed_) return;
  QEventLoop loop;
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;
}

void QtLoop::detach() { delete window_.data(); }

bool installQtTranslations(QCoreApplication& app, const QString& folder) {
  if (app.findChild<QTranslator*>("QtRussian")) return true;
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  auto* translator = new QTranslator(&app);
  translator->setObjectName("QtRussian");
  const QString from =
      folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  if (!translator->load(russian, "qtbase", "_", from) || !app.installTranslator(translator)) {
    delete translator;
    return false;
  }
  // The dialogs' dates and sizes follow the language of their texts.
  QLocale::setDefault(russian);
  return true;
}

void useTheUsersLocale() {
  // Qt has set the C library's locale from the environment. Its character type is what Xlib
  // writes the window's title in; where the user's locale is not installed the whole locale falls
  // back to "C", and the title would go out as Latin-1, though the character set the user named is
  // still there to use.
  const char* type = setlocale(LC_CTYPE, nullptr);
  if (type && (std::strcmp(type, "C") == 0 || std::strcmp(type, "POSIX") == 0)) {
    QByteArray named = qgetenv("LC_ALL");
    if (named.isEmpty()) named = qgetenv("LC_CTYPE");
    if (named.isEmpty()) named = qgetenv("LANG");
    const QByteArray set = named.mid(named.indexOf('.') + 1).toLower();
    if (named.contains('.') && (set.startsWith("utf-8") || set.startsWith("utf8")))
      setlocale(LC_CTYPE, "C.UTF-8");
  }
  // Numbers between text and values keep the point (strtod, printf), whatever the user's locale
  // says. Russian dates and texts come from Qt's default locale and translations, which need no
  // system locale installed.
  setlocale(LC_NUMERIC, "C");
}

int programMain(int argc, char** argv) {
  ignoreFileSizeSignal();
  // The toolkit gets the program's name alone: "-style", "-platform", "-reverse" and the like are
  // the program's own arguments, never looked at past the first. The platform comes from
  // QT_QPA_PLATFORM.
  static char fallbackName[] = "timercalc";
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
  QApplication app(qtArgc, qtArgv);
  useTheUsersLocale();
  app.setQuitOnLastWindowClosed(false);
  installQtTranslations(app);  // without them the window starts all the same, with Qt's English
  app.setWindowIcon(QIcon(QPixmap::fromImage(toImage(iconResource()))));
  return runQtProgram(argc, argv);
}

int runQtProgram(int argc, const char* const* argv) {
  installFontSubstitutions();
  preloadGroupBoxFrame();
  QtTimerPort timers;
  QtMessagePort messages;
  QtScreenPort screen;
  QtLoop loop;
  QtSaveDialogPort saveDialog([&loop] { return loop.window(); });
  QtOpenDialogPort openDialog([&loop] { return loop.window(); });
  return runProgram(firstArgument(argc, argv),
                    Platform{&timers, &messages, &screen, &saveDialog, &openDialog}, loop);
}

}  // namespace tc::gui
