// The main window built with the Qt ports and views, made live and started, as the program
// does it but without entering the loop: tests pump events themselves.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "app/main_form.h"
#include "qt/ports.h"
#include "qt/views.h"
#include "save/save_dialog.h"
#include "save/str_list.h"
#include "tests/support/sink.h"

namespace tc {

struct MainWindowTest : ::testing::Test {
  gui::QtTimerPort timers;
  gui::QtScreenPort screen;
  ScriptedSaveDialog dialog;
  Network net{Platform{&timers, nullptr, &screen, &dialog}};
  TClassMainForm_2577B50 form{net};
  // The HEX lines' changed output, free in the program, watched for the tests that count it.
  Sink linesChanged{net};
  std::unique_ptr<QWidget> window;

  void SetUp() override {
    form.build();
    link(form.hexLines().out(0), linesChanged.in(0));
    window.reset(gui::buildViews(form.window()));
    net.makeLive();
    net.runStartup();
  }

  template <class W = QWidget>
  W* widget(const std::string& name) {
    return dynamic_cast<W*>(gui::findWidget(form.window(), name));
  }
};

}  // namespace tc
