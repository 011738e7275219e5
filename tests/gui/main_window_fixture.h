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

namespace tc {

struct MainWindowTest : ::testing::Test {
  gui::QtTimerPort timers;
  gui::QtScreenPort screen;
  ScriptedSaveDialog dialog;
  Network net{Platform{&timers, nullptr, &screen, &dialog}};
  TClassMainForm_2577B50 form{net};
  std::unique_ptr<QWidget> window;

  void SetUp() override {
    form.build();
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
