#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/program.h"

namespace tc {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLineTest, SplitsLikeWindows) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {"", {}},
      {"prog", {"prog"}},
      {"  prog\t/ih  ", {"prog", "/ih"}},
      {"prog\x01/ih\x1f x", {"prog", "/ih", "x"}},  // every code from 1 to 32 separates
      {"\"C:\\Program Files\\t.exe\" /ih", {"\"C:\\Program Files\\t.exe\"", "/ih"}},
      {"prog \"a b\"c d", {"prog", "\"a b\"c", "d"}},  // a quoted run goes on past its quote
      {"prog \"\" /ih", {"prog", "/ih"}},              // a lone empty pair is skipped
      {"prog \"\"x", {"prog", "\"\"x"}},               // a pair that begins a word is not
      {"prog \"\"", {"prog"}},
      {"prog \"open", {"prog", "\"open"}},
      {"prog /ih\xc3\xa9", {"prog", "/ih\xc3\xa9"}},  // bytes above 127 are no blanks
  };
  for (const auto& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;
}

TEST(CommandLineTest, OnlyAnExactFirstSlashIhAsksForInformation) {
  struct Case {
    const char* line;
    bool info;
  } cases[] = {
      {"prog /ih", true},       {"prog \"/ih\"", true},  // the outer quotes go
      {"prog \"\" /ih", true},  {"prog /ih extra", true},
      {"prog", false},          {"prog /IH", false},
      {"prog /Ih", false},      {"prog x /ih", false},  // only the first argument counts
      {"prog \"/ih", false},    {"prog /ih\"", false},
      {"prog \"/ih \"", false}, {"prog \"\"/ih\"\"", false},  // one outer pair only
      {"prog -ih", false},      {"/ih", false},               // the program path is no argument
  };
  for (const auto& c : cases)
    EXPECT_EQ(isInfoSwitch(firstArgument(splitCommandLine(c.line))), c.info) << c.line;
}

TEST(CommandLineTest, ArgvFromAShell) {
  struct Case {
    std::vector<const char*> argv;
    std::optional<std::string> first;
  } cases[] = {
      {{"timercalc"}, std::nullopt},
      {{"timercalc", "/ih"}, "/ih"},
      {{"timercalc", "\"/ih\""}, "/ih"},
      {{"timercalc", "", "/ih"}, "/ih"},  // an empty "" is skipped, as on Windows
      {{"timercalc", "/ih x"}, "/ih x"},  // a quoted blank stays in its argument
      {{"timercalc", "x", "/ih"}, "x"},
      {{"timercalc", "\""}, "\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstArgument(int(c.argv.size()), c.argv.data()), c.first);
  }
  EXPECT_FALSE(isInfoSwitch(std::nullopt));
}

class Messages : public MessagePort {
 public:
  void showMessage(const std::string& text, const std::string& caption) override {
    shown.push_back(caption + ": " + text);
  }
  std::vector<std::string> shown;
};

// Records what each control's view sees, including the moment its model is freed.
class Recorder : public ControlView {
 public:
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}
  void refresh(const Control&) override {}
  // The window's own controls are enough to see the order; the panels' are many.
  void released(const Control& c) override {
    if (c.name() == "MainForm" || c.name().starts_with("Code") || c.name() == "SaveButton")
      log_.push_back("~" + c.name());
  }

 private:
  std::vector<std::string>& log_;
};

// A message loop in which the user closes the window at once.
class ScriptedLoop : public LoopPort {
 public:
  void attach(THIMainForm& w) override {
    window = &w;
    log.push_back(std::string("attach ") + (w.net().live() ? "live" : "inert") +
                  (w.visible() ? " shown" : " hidden"));
    w.forEach([&](Control& c) {
      views.push_back(std::make_unique<Recorder>(log));
      c.attach(views.back().get());
    });
  }
  void run() override {
    log.push_back(std::string("run ") + (window->net().startupDone() ? "started" : "unstarted") +
                  (window->visible() ? " shown" : " hidden") +
                  (window->hasCommands() ? " with commands" : ""));
    window->userClose();
  }
  void detach() override { log.push_back("detach"); }

  THIMainForm* window = nullptr;
  std::vector<std::unique_ptr<Recorder>> views;
  std::vector<std::string> log;
};

TEST(ProgramTest, InfoSwitchShowsOnlyTheBox) {
  Messages messages;
  ScriptedLoop loop;
  EXPECT_EQ(runProgram("/ih", Platform{nullptr, &messages, nullptr, nullptr}, loop), 0);
  EXPECT_EQ(messages.shown, std::vector<std::string>{"Info: Сделано на C++."});
  EXPECT_TRUE(loop.log.empty());
}

TEST(ProgramTest, NormalRunBuildsInertStartsLoopsAndFreesInReverse) {
  for (std::optional<std::string> first : {std::optional<std::string>(), {"/IH"}, {"x"}}) {
    Messages messages;
    ScriptedLoop loop;
    ManualClock clock;
    EXPECT_EQ(runProgram(first, Platform{&clock, &messages, nullptr, nullptr}, loop), 0);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(loop.log, (std::vector<std::string>{
                            "attach inert hidden", "run started shown with commands", "detach",
                            "~SaveButton", "~CodeBox", "~CodeLabel", "~MainForm"}));
  }
}

TEST(ProgramTest, StartupHandlersRunInOrderOfRegistrationOnceLive) {
  Network net{Platform{}};
  std::vector<std::string> log;
  TClassMainForm_2577B50 form(net);
  net.onStartup(
      [&] { log.push_back(form.window().visible() ? "before: shown" : "before: hidden"); });
  form.build();
  net.onStartup([&] { log.push_back(form.window().visible() ? "after: shown" : "after: hidden"); });
  EXPECT_FALSE(form.window().visible());
  net.makeLive();
  net.runStartup();
  EXPECT_EQ(log, (std::vector<std::string>{"before: hidden", "after: shown"}));
  net.runStartup();  // the list is emptied: nothing runs twice
  EXPECT_EQ(log.size(), 2u);
}

}  // namespace
}  // namespace tc
