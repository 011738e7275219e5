// The main window's schema: the window, its own controls and, as they come, the panels and the
// top-level network. It owns every element of the program.
#pragma once

#include <string>

#include "elements/controls.h"

namespace tc {

class TClassMainForm_2577B50 : public TClassMultiBase {
 public:
  static constexpr int kWidth = 985;
  static constexpr int kHeight = 460;
  static inline const std::string kTitle =
      "Калькулятор для суточного циклического таймера на 8 интервалов";

  explicit TClassMainForm_2577B50(Network& net) : TClassMultiBase(net, 0, 0, 0, 0) {}

  void build() override;

  THIMainForm& window() const { return *window_; }
  THISizeLimiter& sizeLimits() const { return *sizeLimits_; }
  THILabel& codeLabel() const { return *codeLabel_; }
  THIEdit& codeBox() const { return *codeBox_; }
  THIButton& saveButton() const { return *saveButton_; }

 private:
  THIMainForm* window_ = nullptr;
  THISizeLimiter* sizeLimits_ = nullptr;
  THILabel* codeLabel_ = nullptr;
  THIEdit* codeBox_ = nullptr;
  THIButton* saveButton_ = nullptr;
};

}  // namespace tc
