// The window's open and write-into-firmware commands through real widgets: the entries, pictures
// and code text after opening, the saved bytes, bad files, dropped files, shortcuts and the menu.
#include "app/window_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/main_form.h"
#include "app/manual.h"
#include "correction/correction_panel.h"
#include "correction/reset_panel.h"
#include "intervals/interval_panel.h"
#include "intervals/mode_units.h"
#include "qt/day_chart_window.h"
#include "qt/manual.h"
#include "qt/open_dialog.h"
#include "qt/ports.h"
#include "qt/views.h"
#include "save/file_io.h"
#include "save/save_dialog.h"
#include "save/str_list.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_dialog.h"
#include "tests/support/window_command_keys.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

// Wrapping the macro in std::string makes each + build a string. sample("ours_crlf.hex") gives the
// data directory, then "/firmware/ours_crlf.hex". The tests only read these files: what they write
// to are copies under the fixture's temporary directory.
std::string sample(const std::string& name) {
  return std::string(TIMERCALC_TEST_DATA) + "/firmware/" + name;
}

struct Shown {
  std::string text, caption;
};

// Stands in for the message boxes: showMessage() notes the text and caption and returns at once,
// so no modal box holds up a test. The list keeps growing until a test clears it, which is why a
// test that counts one step's messages clears it first.
class RecordedMessages : public MessagePort {
 public:
  void showMessage(const std::string& text, const std::string& caption) override {
    shown.push_back({text, caption});
  }
  std::vector<Shown> shown;
};

// Everything a user sees of the entries and what they compute.
struct State {
  std::vector<std::string> texts;
  // The position is the only label: state() pushes five enabled flags, the pulse box and then the
  // pictures for each interval, and the three other entries last.
  std::vector<bool> flags;  // pulse boxes, enabled entries, visible pictures
  std::string code;
  std::vector<std::string> lines;
  // Compares each member, so a field added here takes part without more code, provided state()
  // fills it.
  bool operator==(const State&) const = default;
};

// The order of the members matters. The network is built from the addresses of the ports and the
// form from the network, so each is declared after what it uses. Destruction runs backwards: the
// commands go first, then the widgets, the form, the network and the ports.
struct WindowCommandsTest : ::testing::Test {
  gui::QtTimerPort timers;
  gui::QtScreenPort screen;
  RecordedMessages messages;
  ScriptedSaveDialog saveDialog;
  ScriptedOpenDialog openDialog;
  Network net{Platform{&timers, &messages, &screen, &saveDialog, &openDialog}};
  TClassMainForm_2577B50 form{net};
  std::unique_ptr<QWidget> window;
  std::unique_ptr<WindowCommands> commands;
  QTemporaryDir tmp;
  // Read from tmp while the fixture is constructed, so it has to stay declared below it.
  std::string dir = tmp.path().toStdString();

  // Each step uses the one before: the views are built from the window that form.build() has set
  // up, and the commands are in place before the network goes live and its start-up runs. A failed
  // assertion here makes gtest skip the test's body.
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    form.build();
    window.reset(gui::buildViews(form.window()));
    commands = std::make_unique<WindowCommands>(form);
    net.makeLive();
    net.runStartup();
    // qWait() runs the event loop while it waits; a plain sleep would let no Qt timer fire.
    QTest::qWait(150);  // every panel's start-up timer has ticked
  }

  std::string path(const std::string& name) const { return dir + "/" + name; }

  // The dialog's answer has to be set before the command, which asks for the path while
  // userCommand() runs. When this returns, the file is opened or its message recorded, and callers
  // check at once.
  void open(const std::string& file) {
    openDialog.answer(file);
    form.window().userCommand(WindowCommand::OpenSettings);
  }
  void writeInto(const std::string& file) {
    openDialog.answer(file);
    form.window().userCommand(WindowCommand::WriteFirmware);
  }
  // Saves through the form's own button and hands back the bytes. Removing the file means that the
  // next save starts without it, so bytes left by an earlier save can't pass for new ones.
  std::string save() {
    const std::string out = path("saved.txt");
    saveDialog.answer(out);
    form.saveButton().userClick();
    std::string bytes = readBytes(out);
    fs::remove(out);
    return bytes;
  }

  // Reads the model, not the widgets. The texts come to 44: five entries for each of eight
  // intervals make 40, then two for the reset time, the correction, and its label in seconds.
  State state() const {
    State s;
    auto entry = [&s](const THIEditNumber& e) {
      s.texts.push_back(e.text());
      s.flags.push_back(e.enabled());
    };
    for (int k = 1; k <= 8; ++k) {
      const IntervalPanel& p = form.interval(k);
      for (const THIEditNumber* e :
           {&p.onHours(), &p.onMinutes(), &p.offHours(), &p.offMinutes(), &p.pulse()})
        entry(*e);
      s.flags.push_back(p.pulseBox().checked());
      for (const THIImage* picture : p.pictures()) s.flags.push_back(picture->visible());
    }
    entry(form.resetPanel().hoursBox());
    entry(form.resetPanel().minutesBox());
    entry(form.correctionPanel().entryBox());
    s.texts.push_back(form.correctionPanel().secondsLabel().caption());
    s.code = form.codeBox().text();
    s.lines = form.hexLines().lines();
    return s;
  }

  // Null when the control's widget is not a W, since dynamic_cast checks the real class; a null
  // widget gives null too.
  template <class W>
  W* viewOf(const Control& c) {
    return dynamic_cast<W*>(gui::widgetOf(c));
  }
};

// The order is on hours, on minutes, off hours, off minutes, pulse: {"8", "0", "20", "30", "0"} is
// on at 8:00, off at 20:30, pulse 0.
std::vector<std::string> entriesOf(const IntervalPanel& p) {
  return {p.onHours().text(), p.onMinutes().text(), p.offHours().text(), p.offMinutes().text(),
          p.pulse().text()};
}

// The window's save of a saved sample: Windows-1251 and CR LF whatever the sample's own form.
std::string asSaved(const std::string& sampleName) {
  std::string text = readBytes(sample(sampleName)), crlf;
  for (char c : text) {
    // A CR is added only where the LF has none, so "a\nb\r\n" becomes "a\r\nb\r\n" and a sample
    // already in CR LF stays as it is. The empty() test comes first because back() on an empty
    // string is undefined.
    if (c == '\n' && (crlf.empty() || crlf.back() != '\r')) crlf += '\r';
    crlf += c;
  }
  // Text that can't be converted gives an empty string, which won't match the bytes of a real
  // save.
  return toWindows1251(crlf).value_or("");
}

// The five files hold the same settings as saved text in two encodings and as firmware in three
// layouts, so one set of expected values serves them all. Each pass ends with a save that must
// give the same bytes whichever file was opened.
TEST_F(WindowCommandsTest, OpensSavedAndFirmwareFilesInEveryLayout) {
  for (const char* name : {"saved_1251.txt", "saved_utf8.txt", "ours_crlf.hex", "straddle_lf.hex",
                           "segment_crlf.hex"}) {
    SCOPED_TRACE(name);
    // Other settings first, so that every entry has to change: boxes 1 and 2 ticked, interval
    // 5's pulse length 3 with its box not ticked.
    open(sample("new_saved_utf8.txt"));
    EXPECT_EQ(entriesOf(form.interval(5)), (std::vector<std::string>{"0", "0", "0", "0", "3"}));
    EXPECT_FALSE(form.interval(5).pulseBox().checked());
    EXPECT_TRUE(form.interval(1).pulseBox().checked());
    // Checks the way out as well: pulse length 3 with its box not ticked has to survive the save,
    // not just the opening.
    EXPECT_EQ(save(), asSaved("new_saved_utf8.txt"));

    open(sample(name));
    // The list is not cleared in this test, so this covers both files opened in this pass and
    // those of the passes before.
    EXPECT_TRUE(messages.shown.empty());
    const IntervalPanel& one = form.interval(1);
    EXPECT_EQ(entriesOf(one), (std::vector<std::string>{"8", "0", "20", "30", "0"}));
    EXPECT_EQ(entriesOf(form.interval(2)), (std::vector<std::string>{"22", "0", "6", "0", "0"}));
    EXPECT_EQ(entriesOf(form.interval(3)), (std::vector<std::string>{"0", "0", "0", "0", "10"}));
    EXPECT_EQ(entriesOf(form.interval(8)), (std::vector<std::string>{"0", "0", "0", "0", "255"}));
    EXPECT_FALSE(one.pulseBox().checked());
    EXPECT_FALSE(form.interval(2).pulseBox().checked());
    EXPECT_TRUE(form.interval(3).pulseBox().checked());
    EXPECT_TRUE(form.interval(8).pulseBox().checked());
    EXPECT_EQ(form.resetPanel().hoursBox().text(), "6");
    EXPECT_EQ(form.resetPanel().minutesBox().text(), "15");
    EXPECT_EQ(form.correctionPanel().entryBox().text(), "-1");
    EXPECT_EQ(form.correctionPanel().secondsLabel().caption(), "-2.6367");

    // Pictures and enabled states as the entries say, on the widgets too.
    const std::pair<int, IntervalMode> modes[] = {
        {1, kModeOnOff}, {2, kModeOffOn}, {3, kModePulse}, {4, kModeOff}, {8, kModePulse}};
    // The picture follows from the entries: interval 1 goes on at 8:00, before its off time 20:30;
    // interval 2 goes on at 22:00, after its off time 6:00, so the order turns round; 3 and 8 have
    // the pulse box ticked.
    for (const auto& [k, mode] : modes) {
      EXPECT_TRUE(form.interval(k).picture(mode).visible()) << k;
      // The window is not shown in this test, so isVisible() would be false for each label.
      // isVisibleTo() asks whether the label would show if the window did.
      EXPECT_TRUE(viewOf<QLabel>(form.interval(k).picture(mode))->isVisibleTo(window.get())) << k;
    }
    EXPECT_EQ(viewOf<QLineEdit>(one.offHours())->text(), QString("20"));
    // Interval 3 has its pulse box ticked, which disables the off time and enables the pulse
    // length.
    EXPECT_FALSE(viewOf<QLineEdit>(form.interval(3).offHours())->isEnabled());
    EXPECT_TRUE(viewOf<QLineEdit>(form.interval(3).pulse())->isEnabled());
    EXPECT_TRUE(viewOf<QCheckBox>(form.interval(8).pulseBox())->isChecked());
    // Times are minutes since midnight in hex: 8:00 is 480 = 01E0, 20:30 is 1230 = 04CE, 22:00 is
    // 1320 = 0528, 6:00 is 360 = 0168. The four words with their separators take 4+2+4+3+4+2+4 =
    // 23 characters.
    EXPECT_EQ(form.codeBox().text().substr(0, 23), "01E0  04CE | 0528  0168");
    EXPECT_EQ(viewOf<QLineEdit>(form.codeBox())->text().toStdString(), form.codeBox().text());

    // Saved at once: the very file the window saved.
    EXPECT_EQ(save(), readBytes(sample("saved_1251.txt")));
  }
}

// Opening is all or nothing. Several cases spoil a line in the middle of a good file, so settings
// applied line by line would show up as a difference from the state taken before.
TEST_F(WindowCommandsTest, BadFilesChangeNothingAndTheMessageNamesTheLine) {
  open(sample("new_saved_utf8.txt"));  // a state other than the start values
  const State before = state();
  std::vector<std::string> good;
  {
    std::ifstream in(sample("saved_utf8.txt"));
    for (std::string l; std::getline(in, l);) good.push_back(l);
  }
  // Gives the whole good file with one line replaced. Lines count from 1, as in the messages,
  // hence the - 1. The copy leaves `good` intact for the next case.
  auto spoiled = [&](int line, const std::string& text) {
    std::vector<std::string> lines = good;
    lines[size_t(line - 1)] = text;
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  };
  fs::create_directory(path("folder"));
  // `says` lists fragments that must each occur in the message. In the first case the bytes 10, 42
  // and 10 add up to 62 hex, so the right checksum is 9E and 9F is one off. In the time case the
  // checksum is right, and the fault is 05A0 = 1440 minutes, one past 23:59 = 1439. In the high
  // byte case the record starts at 0x4240 and its sixth byte, at 0x4245, is 01 where the good
  // records have 00.
  const struct {
    const char* what;
    std::string bytes;  // empty: the path itself is the case
    std::string file;
    std::vector<std::string> says;
  } cases[] = {
      {"bad checksum",
       spoiled(3, ":10421000000000000000000000000000000000009F"),
       "",
       {"строка 3", "неверная контрольная сумма 9F", "9E"}},
      {"missing bytes",
       spoiled(7, "no record here"),
       "",
       {"записи EEPROM неполные", "0x4250-0x425F"}},
      {"time out of range",
       spoiled(2, ":104200000500A0000400CE000500280001006800A1"),
       "",
       {"строка 2", "время включения интервала 1", "05A0", "23:59"}},
      {"correction out of range",
       spoiled(7, ":1042500084000100770080006700FF00FF00FF007E"),
       "",
       {"строка 7", "слово коррекции", "-103"}},
      {"high byte",
       spoiled(6, ":10424000000000000A010000000000000000FF0064"),
       "",
       {"строка 6", "0x4245", "старший байт"}},
      {"not Intel HEX", "Просто текст\nи ещё строка\n", "", {"нет ни одной записи Intel HEX"}},
      {"a folder", "", path("folder"), {"это папка"}},
      {"no such file", "", path("absent.hex"), {"не удалось прочитать"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = c.file;
    // Cases with bytes of their own share one file name, rewritten for each; the others give a
    // path that is itself the trouble.
    if (file.empty()) {
      file = path("bad.txt");
      writeBytes(file, c.bytes);
    }
    // Cleared for each case, so that the count of one below belongs to this case alone.
    messages.shown.clear();
    open(file);
    EXPECT_TRUE(state() == before);
    // Has to be an ASSERT: the lines below read shown[0], which an empty list doesn't have.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Открыть настройки");
    for (const std::string& part : c.says)
      EXPECT_NE(messages.shown[0].text.find(part), std::string::npos)
          << part << " in: " << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].text.find("«" + file + "»"), std::string::npos);
  }
  // "-" is a file's name here, never standard input, which would hang the window.
  messages.shown.clear();
  const QString cwd = QDir::currentPath();
  // The current directory belongs to the whole process, so it is put back straight after the
  // command, before any check that could end the test early.
  QDir::setCurrent(tmp.path());  // where no file "-" is
  open("-");
  QDir::setCurrent(cwd);
  EXPECT_TRUE(state() == before);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("«./-»"), std::string::npos) << messages.shown[0].text;

  // A cancelled dialog: no message, nothing changed.
  messages.shown.clear();
  // No answer is given to the dialog this time, which makes it a cancelled one.
  form.window().userCommand(WindowCommand::OpenSettings);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(state() == before);
  // back() on an empty list is undefined, so this check comes first and ends the test if it fails.
  ASSERT_FALSE(openDialog.requests().empty());
  EXPECT_EQ(openDialog.requests().back(), openSettingsRequest());
}

// A drag of `urls` onto `target` that offers `actions` and proposes `proposed`: whether it is
// taken, and the values opened once it is over; `done` gets the action the source is told of.
bool drop(QWidget* target, const QList<QUrl>& urls, const QString& text = {},
          Qt::DropActions actions = Qt::CopyAction, Qt::DropAction proposed = Qt::CopyAction,
          Qt::DropAction* done = nullptr) {
  // Both events keep just a pointer to the data, so it has to live until the drop has been
  // handled.
  QMimeData mime;
  mime.setUrls(urls);
  // Text goes beside the URLs in the same data, as when a file is offered both as a file and as
  // its path.
  if (!text.isEmpty()) mime.setText(text);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
  // Sets what the source proposes. Making a copy out of a proposed move is left to the window, and
  // the dropAction() check below sees whether it did.
  enter.setDropAction(proposed);
  QApplication::sendEvent(target, &enter);
  // In a real drag a target that refuses the enter event gets no drop, so none is sent here
  // either.
  if (!enter.isAccepted()) return false;
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  QDropEvent dropped(QPointF(at), actions, &mime, Qt::LeftButton, Qt::NoModifier);
  dropped.setDropAction(proposed);
  QApplication::sendEvent(target, &dropped);
  // Runs the event loop, so that opening put off until the drag is over is done before the caller
  // looks at the entries.
  QTest::qWait(10);
  if (done) *done = dropped.dropAction();
  return dropped.isAccepted();
}

TEST_F(WindowCommandsTest, AFileDroppedOnTheWindowOrAnEntryIsOpened) {
  const QString saved = QString::fromStdString(sample("saved_utf8.txt"));
  auto* entry = viewOf<QLineEdit>(form.interval(4).onHours());
  ASSERT_NE(entry, nullptr);
  // Text, or more than one file, is not ours: the entry keeps its own drop handling.
  EXPECT_FALSE(drop(window.get(), {QUrl::fromLocalFile(saved), QUrl::fromLocalFile(saved)}));
  // The sample would have put "8" here; "0" is the start value, so neither of the two files was
  // opened.
  EXPECT_EQ(form.interval(1).onHours().text(), "0");

  // The data carries the path as text too, which a line edit would take as typing. The file has to
  // win over the text.
  EXPECT_TRUE(drop(entry, {QUrl::fromLocalFile(saved)}, saved));
  EXPECT_EQ(entry->text(), QString("0"));  // not typed into the box
  EXPECT_EQ(entriesOf(form.interval(1)), (std::vector<std::string>{"8", "0", "20", "30", "0"}));

  // Other settings again: without them the values from the drop above would still be there and the
  // next check would pass with nothing opened.
  open(sample("new_saved_utf8.txt"));
  EXPECT_TRUE(drop(gui::widgetOf(form.interval(6).frame()), {QUrl::fromLocalFile(saved)}));
  EXPECT_EQ(entriesOf(form.interval(1)), (std::vector<std::string>{"8", "0", "20", "30", "0"}));
  EXPECT_TRUE(messages.shown.empty());
}

// A file manager that is told "moved" may delete the original: the window only ever copies.
TEST_F(WindowCommandsTest, ADropIsAlwaysACopyWhateverTheSourceProposes) {
  const std::string file = path("timer.txt");
  // The drop uses a copy in the temporary directory, so a source file that went missing would not
  // be the shared sample.
  writeBytes(file, readBytes(sample("saved_utf8.txt")));
  const QList<QUrl> urls{QUrl::fromLocalFile(QString::fromStdString(file))};
  const Qt::DropActions copyOrMove = Qt::CopyAction | Qt::MoveAction;
  // The casts give both elements one type, which a braced list in a range-for needs. The entry is
  // tried as well as the window because a line edit has drop handling of its own.
  for (QWidget* target : {static_cast<QWidget*>(window.get()),
                          static_cast<QWidget*>(viewOf<QLineEdit>(form.interval(2).offHours()))}) {
    open(sample("new_saved_utf8.txt"));
    // Starts as IgnoreAction, so the copy expected below can't be a leftover of this initial
    // value.
    Qt::DropAction done = Qt::IgnoreAction;
    EXPECT_TRUE(drop(target, urls, {}, copyOrMove, Qt::MoveAction, &done));
    EXPECT_EQ(done, Qt::CopyAction);
    EXPECT_EQ(entriesOf(form.interval(1)), (std::vector<std::string>{"8", "0", "20", "30", "0"}));
  }
  // A source that only lets the file go is refused: nothing is opened.
  open(sample("new_saved_utf8.txt"));
  const State before = state();
  // Only a move is on offer, so the enter event must be refused, and drop() returns before it
  // sends the drop.
  EXPECT_FALSE(drop(window.get(), urls, {}, Qt::MoveAction, Qt::MoveAction));
  EXPECT_TRUE(state() == before);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(fs::exists(file));
}

// Each case starts from a fresh copy of the unpatched sample under the same name, so one result
// does not feed the next. The file must match its .patched sample byte for byte, and the message
// must tell a replacement in place from records cut out and added before the end.
TEST_F(WindowCommandsTest, WritesIntoEachFirmwareLayoutAsThePatchCommandDoes) {
  open(sample("new_saved_utf8.txt"));  // the settings the .patched samples were made with
  const std::string fw = path("fw.hex");
  const struct {
    const char* name;
    const char* said;  // after "Записи EEPROM записаны в файл прошивки «…»"
  } cases[] = {
      {"ours_crlf", " на место прежних."},
      {"straddle_lf", ": прежние вырезаны, новые добавлены перед концом файла."},
      {"segment_crlf", ": прежние вырезаны, новые добавлены перед концом файла."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(fw, readBytes(sample(std::string(c.name) + ".hex")));
    messages.shown.clear();
    writeInto(fw);
    EXPECT_EQ(readBytes(fw), readBytes(sample(std::string(c.name) + ".patched.hex")));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Записать в файл прошивки");
    EXPECT_EQ(messages.shown[0].text,
              "Записи EEPROM записаны в файл прошивки «" + fw + "»" + c.said);
    // One entry in the directory means just fw.hex: the write leaves no temporary or backup file
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
  EXPECT_EQ(openDialog.requests().back(), writeFirmwareRequest());

  // A file that held no records is not told that old ones were cut out.
  const std::string program = ":0400000001020304F2\n";
  writeBytes(fw, program + ":00000001FF\n");
  messages.shown.clear();
  writeInto(fw);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            "Записи EEPROM записаны в файл прошивки «" + fw +
                "»: прежних записей EEPROM в нём не было, новые добавлены перед концом файла.");
  // rfind() with position 0 can match at the very start alone, so this checks that the file still
  // begins with the program record.
  EXPECT_EQ(readBytes(fw).rfind(program, 0), 0u);
}

// Whatever stops the write, the old bytes stay, and one message says both the reason and that the
// file is unchanged.
TEST_F(WindowCommandsTest, AFailedWriteLeavesTheFirmwareAsItWas) {
  const std::string good = readBytes(sample("ours_crlf.hex"));
  std::string noEnd = good;
  // Cuts the file from its end record on. If the sample had none, find() would give npos and
  // erase() would throw, so the case can't run on an uncut file.
  noEnd.erase(noEnd.find(":00000001FF"));
  std::string badSum = good;
  // The checksum's two digits start 41 characters into the record: the colon, 2 for the length, 4
  // for the address, 2 for the type and 32 for the sixteen data bytes.
  badSum.replace(badSum.find(":10420000") + 41, 2, "00");
  fs::create_directory(path("folder"));
  const struct {
    const char* what;
    std::string bytes;
    std::string file;  // empty: fw.hex with the bytes
    const char* says;
  } cases[] = {
      {"no end record", noEnd, "", "нет записи конца файла"},
      {"bad checksum", badSum, "", "строка 7: неверная контрольная сумма"},
      {"a folder", "", path("folder"), "это папка"},
      {"no such file", "", path("absent.hex"), "не удалось прочитать"},
      {"a device", "", "/dev/full", "не обычный файл"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = c.file;
    // The assignment inside the call also keeps the path for the command and the checks below.
    if (file.empty()) writeBytes(file = path("fw.hex"), c.bytes);
    messages.shown.clear();
    writeInto(file);
    if (c.file.empty()) {
      EXPECT_EQ(readBytes(file), c.bytes);
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Записать в файл прошивки");
    EXPECT_NE(messages.shown[0].text.find("не изменён"), std::string::npos);
    EXPECT_NE(messages.shown[0].text.find(c.says), std::string::npos) << messages.shown[0].text;
    // Both checks run after each case: a failed write must not create the missing file, nor leave
    // something behind in the folder.
    EXPECT_FALSE(fs::exists(path("absent.hex")));
    EXPECT_TRUE(fs::is_empty(path("folder")));
  }
}

// The shared writer refuses an existing read-only file, even for root.
TEST_F(WindowCommandsTest, AReadOnlyFirmwareFileIsRefused) {
  const std::string fw = path("fw.hex"), original = readBytes(sample("ours_crlf.hex"));
  writeBytes(fw, original);
  ASSERT_EQ(chmod(fw.c_str(), 0444), 0);
  writeInto(fw);
  EXPECT_EQ(readBytes(fw), original);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("не изменён"), std::string::npos);
  // The word struct is needed because the function stat hides the type of the same name.
  struct stat st {};
  ASSERT_EQ(stat(fw.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions. Still 0444, so the refusal didn't
  // relax them on the way.
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(WindowCommandsTest, ShortcutsWorkWithTheFocusInAnEntryAndElsewhere) {
  window->show();
  // Window shortcuts answer in the active window, so the keys below would do nothing without this
  // and the wait that follows.
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* entry = viewOf<QLineEdit>(form.interval(2).offMinutes());
  auto* box = viewOf<QCheckBox>(form.interval(2).pulseBox());
  auto* code = viewOf<QLineEdit>(form.codeBox());
  for (QWidget* focus :
       {static_cast<QWidget*>(entry), static_cast<QWidget*>(box), static_cast<QWidget*>(code)}) {
    focus->setFocus();
    QTest::qWait(1);
    // The count before the keys gives this pass its own two requests, at `asked` and `asked + 1`.
    // No answers are set, so both dialogs count as cancelled and no file is touched.
    const size_t asked = openDialog.requests().size();
    // Sent to the widget that really has the focus, not to the one that was asked to take it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S,
                    Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(openDialog.requests().size(), asked + 2) << focus->objectName().toStdString();
    EXPECT_EQ(openDialog.requests()[asked].title, "Открыть настройки");
    EXPECT_EQ(openDialog.requests()[asked + 1].title, "Записать в файл прошивки");
  }
  EXPECT_EQ(entry->text(), QString("0"));  // the keys typed nothing
}

TEST_F(WindowCommandsTest, RightClickOutsideTheTextBoxesOpensTheMenu) {
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Right-clicked on a label: the menu with the two items; the first is chosen.
  QStringList items;
  // The menu runs an event loop of its own and sendEvent() below does not return until it closes,
  // so what happens inside it has to be scheduled first.
  QTimer::singleShot(50, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // A separator has neither text nor shortcut, so it comes out as a lone tab; that is the third
    // of the four expected items.
    for (QAction* a : menu->actions()) items << a->text() + "\t" + a->shortcut().toString();
    // For a person to look at: the window with the menu open over it.
    QImage shot = window->grab().toImage();
    QPainter painter(&shot);
    // The menu is a window of its own with a position on the screen, so that is mapped into the
    // coordinates of the picture.
    painter.drawPixmap(window->mapFromGlobal(menu->pos()), menu->grab());
    // Ends the painting before the picture is saved; an image should not be used elsewhere while a
    // painter is active on it.
    painter.end();
    QDir().mkpath(TIMERCALC_SCREENSHOTS);
    shot.save(QString(TIMERCALC_SCREENSHOTS) + "/context-menu.png");
    // Return runs the active item, so the first one is made active. It must lead to the one open
    // request checked after the menu closes.
    menu->setActiveAction(menu->actions().first());
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QWidget* label = viewOf<QLabel>(form.codeLabel());
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(label, &click);
  EXPECT_EQ(items, (QStringList{"Открыть настройки из файла…\tCtrl+O",
                                "Записать в файл прошивки…\tCtrl+Shift+S", "\t",
                                "Суточный график…\tCtrl+G"}));
  ASSERT_EQ(openDialog.requests().size(), 1u);
  EXPECT_EQ(openDialog.requests()[0].title, "Открыть настройки");

  // A text box keeps its own menu.
  QTimer::singleShot(50, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      items = {menu->objectName()};
      // Without this the menu would stay open and the sendEvent() below would not return.
      menu->close();
    }
  });
  QWidget* entry = viewOf<QLineEdit>(form.interval(1).onHours());
  QContextMenuEvent inEntry(QContextMenuEvent::Mouse, QPoint(5, 5),
                            entry->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(entry, &inEntry);
  EXPECT_NE(items.value(0), QString("WindowMenu"));
  EXPECT_EQ(openDialog.requests().size(), 1u);
}

// Here the real Qt dialog is used. Each request is checked from inside the open dialog, which is
// then accepted with the file in the current folder.
TEST(OpenDialogPortTest, OffersTheFiltersInTheCurrentFolderAndTakesAnExistingFile) {
  const QString before = QDir::currentPath();
  QTemporaryDir start;
  ASSERT_TRUE(start.isValid());
  const std::string file = start.path().toStdString() + "/timer.hex";
  // The file has to be there: the dialog is in existing-file mode and would not accept a name it
  // can't find.
  writeBytes(file, ":00000001FF\n");
  QDir::setCurrent(start.path());
  gui::QtOpenDialogPort port;
  for (const OpenDialogRequest& request : {openSettingsRequest(), writeFirmwareRequest()}) {
    QStringList filters;
    QString title, folder, accept;
    bool existingOnly = false;
    // askOpenPath() blocks until the dialog closes, so the timer is started before it and fires in
    // the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      QFileDialog* d = port.dialog(request.title);
      ASSERT_NE(d, nullptr);
      // The button as it shows, not only the label asked for.
      if (auto* box = d->findChild<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons())
          if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = b->text();
      filters = d->nameFilters();
      title = d->windowTitle();
      folder = d->directory().absolutePath();
      existingOnly =
          d->fileMode() == QFileDialog::ExistingFile && d->acceptMode() == QFileDialog::AcceptOpen;
      d->selectFile("timer.hex");
      // accept() is protected in QFileDialog and public in QDialog; through the base pointer the
      // call compiles and still reaches the override.
      static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(port.askOpenPath(request), file);
    EXPECT_EQ(title.toStdString(), request.title);
    EXPECT_EQ(folder, QDir(start.path()).absolutePath());
    EXPECT_TRUE(existingOnly);
    const QStringList expected =
        request == openSettingsRequest()
            ? QStringList{"Настройки и прошивка (*.txt *.hex)", "Все файлы (*)"}
            : QStringList{"Прошивка (*.hex)", "Все файлы (*)"};
    EXPECT_EQ(filters, expected);
    // The write dialog's file is written into; the other's is opened, in Qt's own words.
    if (request == writeFirmwareRequest())
      EXPECT_EQ(accept.toStdString(), "Записать");
    else
      EXPECT_TRUE(!accept.isEmpty() && accept != "Записать") << accept.toStdString();
  }
  // Leaves the temporary directory before `start` removes it at the end of the scope.
  QDir::setCurrent(before);
}

// What the desktop is asked to open, in place of a browser.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Qt calls the handler by the slot's name, which is why the class needs Q_OBJECT, the slots
  // section and the .moc include at the end. While this object lives, file URLs opened through
  // QDesktopServices land in `opened`.
  UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "open"); }
  // The handler is registered with a bare pointer to this object, so it must be taken back before
  // the object is gone.
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
  std::vector<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};

// F1 anywhere in the window opens the manual that the build lays out where the package installs
// it; one that is not there is said in a box over the window.
TEST_F(WindowCommandsTest, F1OpensTheManualAndAMissingOneIsSaid) {
  ASSERT_TRUE(QFileInfo(gui::manualPath()).isFile()) << gui::manualPath().toStdString();
  EXPECT_TRUE(gui::manualPath().endsWith("/share/doc/timercalc/Руководство.html"));
  UrlCatcher desktop;
  window->show();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* entry = viewOf<QLineEdit>(form.interval(5).onMinutes());
  entry->setFocus();
  QTest::qWait(1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  ASSERT_EQ(desktop.opened.size(), 1u);
  EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(gui::manualPath()));
  EXPECT_EQ(entry->text(), QString("0"));

  const QString missing = QString::fromStdString(path(kManualFileName));
  QString said, caption;
  // The box is modal and holds up openManual(), so the timer that reads and accepts it is set
  // beforehand.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      said = box->text();
      caption = box->windowTitle();
      box->accept();
    }
  });
  gui::openManual(window.get(), missing);
  EXPECT_EQ(said.toStdString(), manualMissingText(missing.toStdString()));
  EXPECT_EQ(caption.toStdString(), kManualCaption);
  // Still the one from F1: a missing manual is reported and not handed to the desktop.
  EXPECT_EQ(desktop.opened.size(), 1u);
}

// The table of shortcuts pressed in both windows: each runs its command there and nothing else,
// the manual's and the settings' in the chart's window too.
TEST_F(WindowCommandsTest, EveryWindowAnswersTheTablesShortcuts) {
  UrlCatcher desktop;
  std::vector<std::string> ran;
  // Connected before the chart opens, so the actions recorded are those the window has by now. An
  // action that runs adds its object name to `ran`, so a key that set off two of them would show
  // as two names.
  for (QAction* action : window->findChildren<QAction*>())
    QObject::connect(action, &QAction::triggered,
                     [&ran, action] { ran.push_back(action->objectName().toStdString()); });
  // Turns the table's command names into object names. The context menu is a menu and not an
  // action, so its own name stands here, added to `ran` by the timer below.
  const std::map<std::string, std::string> actionOf{{"open-settings", "OpenSettingsAction"},
                                                    {"write-firmware", "WriteFirmwareAction"},
                                                    {"day-chart", "DayChartAction"},
                                                    {"manual", "ManualAction"},
                                                    {"context-menu", "WindowMenu"}};
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->findChild<QAction*>("DayChartAction")->trigger();
  auto* chart = window->findChild<gui::DayChartWindow*>("DayChartWindow");
  ASSERT_NE(chart, nullptr);
  QWidget* box = viewOf<QCheckBox>(form.interval(1).pulseBox());
  for (const commandkeys::Row& row : commandkeys::kRows) {
    SCOPED_TRACE(::testing::PrintToString(row));
    const bool inChart = std::string(row.window) == "chart";
    QWidget* top = inChart ? static_cast<QWidget*>(chart) : window.get();
    QWidget* target = inChart ? static_cast<QWidget*>(chart) : box;
    QApplication::setActiveWindow(top);  // the offscreen windows take it as it is said
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == top; }));
    target->setFocus();
    ran.clear();
    // A menu opened by the key would block keyClick(), so it is noted and closed from here. For
    // the other rows the timer finds no popup and does nothing.
    QTimer::singleShot(50, [&ran] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        ran.push_back(menu->objectName().toStdString());
        menu->close();
      }
    });
    const QKeySequence keys = QKeySequence::fromString(row.keys);
    // A key sequence can hold several key presses in a row; just the first is sent, so the row
    // must have exactly one.
    ASSERT_EQ(keys.count(), 1);
    QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());
    // Longer than the timer's 50 ms, so it has fired before the next row clears `ran`.
    QTest::qWait(100);
    const std::string command = row.command;
    // A row with no command expects an empty list: the key must do nothing in that window.
    // Otherwise the list must hold the one name, once.
    EXPECT_EQ(ran, command.empty() ? std::vector<std::string>{}
                                   : std::vector<std::string>{actionOf.at(command)});
    // Checked after each row, so a key that closed the chart is caught at the row that did it.
    EXPECT_TRUE(chart->isVisible());
  }
  EXPECT_EQ(desktop.opened.size(), 2u);  // the manual, once from each window
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace tc

#include "window_commands_test.moc"
