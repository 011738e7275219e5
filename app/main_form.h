// The main window's schema: the window, its own controls, the panels and the top-level network
// from the panels' values to the EEPROM code, the HEX lines and the save command. It owns every
// element of the program.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "elements/controls.h"
#include "elements/kinds.h"

namespace tc {

class AccessibleNames;
class Announcements;
class IntervalPanel;
class TClassChildGroupBox_3EE0400;
class TClassChildGroupBox_3EE0560;
class TClassMultiElement_25E9080;
class TClassMultiElement_25E9A20;
class TClassMultiElement_25EA050;
class TClassMultiElement_3EE1ED0;
class TClassMultiElement_3EE1F80;
class THIStrList;
class THISaveDialog;

class TClassMainForm_2577B50 : public TClassMultiBase {
 public:
  static constexpr int kWidth = 985;
  static constexpr int kHeight = 460;
  static inline const std::string kTitle =
      "Калькулятор для суточного циклического таймера на 8 интервалов";

  explicit TClassMainForm_2577B50(Network& net);
  ~TClassMainForm_2577B50() override;

  void build() override;

  THIMainForm& window() const { return *window_; }
  // The form whose window is `window`, from build() until it begins to be freed; the front ends
  // hold only the window.
  static const TClassMainForm_2577B50* ofWindow(const Control& window);
  THILabel& codeLabel() const { return *codeLabel_; }
  THIEdit& codeBox() const { return *codeBox_; }
  THIButton& saveButton() const { return *saveButton_; }

  // Interval panel n, 1 to 8.
  IntervalPanel& interval(int n) const { return *panels_.at(size_t(n - 1)); }
  TClassChildGroupBox_3EE0400& resetPanel() const { return *resetPanel_; }
  TClassChildGroupBox_3EE0560& correctionPanel() const { return *correctionPanel_; }
  THIBitsToNumber& pulseFlags() const { return *pulseFlags_; }
  TClassMultiElement_3EE1ED0& textJoiner() const { return *textJoiner_; }
  THIStrList& hexLines() const { return *hexLines_; }
  THISaveDialog& saveDialog() const { return *saveDialog_; }
  THIMemory& pathCell() const { return *pathCell_; }

 private:
  THIMainForm* window_ = nullptr;
  THISizeLimiter* sizeLimits_ = nullptr;
  THILabel* codeLabel_ = nullptr;
  THIEdit* codeBox_ = nullptr;
  std::array<THIDataCable*, 8> cables_{};
  TClassMultiElement_25E9080* timeGroup_ = nullptr;
  THIBitsToNumber* pulseFlags_ = nullptr;
  THIHub* intervalHub_ = nullptr;
  TClassMultiElement_25E9A20* byteGroup_ = nullptr;
  std::array<THIStrCat*, 4> codeJoin_{};
  TClassMultiElement_25EA050* flagsGroup_ = nullptr;
  std::array<IntervalPanel*, 8> panels_{};
  TClassChildGroupBox_3EE0400* resetPanel_ = nullptr;
  TClassChildGroupBox_3EE0560* correctionPanel_ = nullptr;
  THIButton* saveButton_ = nullptr;
  TClassMultiElement_3EE1ED0* textJoiner_ = nullptr;
  TClassMultiElement_3EE1F80* hexBlock_ = nullptr;
  THIStrList* hexLines_ = nullptr;
  THISaveDialog* saveDialog_ = nullptr;
  THIMemory* pathCell_ = nullptr;
  // Beside the network: goes before the controls it names.
  std::unique_ptr<AccessibleNames> names_;
  std::unique_ptr<Announcements> announcements_;
};

}  // namespace tc
