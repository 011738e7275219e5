// The window program as built, with a watcher that reports what it shows on standard output and
// answers it as a user would, so tests can run the real start-up and save paths end to end.
//
// Each shown top-level window gives one line: "window|TITLE|PLATFORM|STYLE|DIRECTION" for the main
// window, "box|TITLE|TEXT" for a message box. With TIMERCALC_PROBE_SAVE_AS set, the watcher waits
// for the first code, clicks the save button, types that path into the dialog, answers a replace
// question with yes, then closes the window; otherwise it closes the window at once.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <cstdio>

namespace {

void report(const QString& line) {
  std::fputs((line + "\n").toUtf8().constData(), stdout);
  std::fflush(stdout);
}

QString oneLine(QString text) { return text.replace('\n', ' '); }

void saveThroughTheDialog(QWidget* window, const QString& path) {
  auto* code = window->findChild<QLineEdit*>("CodeBox");
  if (!code || code->text().size() < 153) {  // start-up not over yet
    QTimer::singleShot(10, window, [window, path] { saveThroughTheDialog(window, path); });
    return;
  }
  window->findChild<QPushButton*>("SaveButton")->click();  // returns once the dialog is done
  window->close();
}

class Watcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (event->type() != QEvent::Show || !widget || !widget->isWindow()) return false;
    if (auto* box = qobject_cast<QMessageBox*>(widget)) {
      report("box|" + box->windowTitle() + "|" + oneLine(box->text()));
      QPointer<QMessageBox> b = box;
      QTimer::singleShot(0, [b] {
        if (!b) return;
        if (QAbstractButton* yes = b->button(QMessageBox::Yes))
          yes->click();
        else
          b->accept();
      });
    } else if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
      QPointer<QFileDialog> d = dialog;
      QTimer::singleShot(0, [d] {
        if (!d) return;
        const QString path = qEnvironmentVariable("TIMERCALC_PROBE_SAVE_AS");
        if (auto* name = d->findChild<QLineEdit*>("fileNameEdit"); name && !path.isEmpty()) {
          name->setText(path);
          static_cast<QDialog*>(d.data())->accept();  // as the Save button does
        } else {
          d->reject();
        }
      });
    } else if (widget->objectName() == "MainForm") {
      report("window|" + widget->windowTitle() + "|" + QGuiApplication::platformName() + "|" +
             QApplication::style()->name() + "|" +
             (QGuiApplication::isRightToLeft() ? "rtl" : "ltr"));
      QPointer<QWidget> w = widget;
      const QString path = qEnvironmentVariable("TIMERCALC_PROBE_SAVE_AS");
      QTimer::singleShot(0, [w, path] {
        if (!w) return;
        if (path.isEmpty())
          w->close();
        else
          saveThroughTheDialog(w, path);
      });
    }
    return false;
  }
};

void watch() { qApp->installEventFilter(new Watcher(qApp)); }  // freed with the application

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watch)
