#include "app/main_form.h"

namespace tc {

namespace {
const FontSpec kWindowFont{"MS Sans Serif", 8, false, 1};
const FontSpec kLabelFont{"Arial", 9, false, 204};
const FontSpec kCodeFont{"Arial Narrow", 12, false, 204};
}  // namespace

void TClassMainForm_2577B50::build() {
  // Elements of this level, in creation order; they are freed in reverse.
  window_ = &make<THIMainForm>(net(), kWidth, kHeight, kTitle, "ICON0", kWindowFont);
  window_->setName("MainForm");
  sizeLimits_ =
      &make<THISizeLimiter>(net(), *window_, TrackLimits{kWidth, kHeight, kWidth, kHeight, 0, 0});
  codeLabel_ = &make<THILabel>(net(), window_, Rect{10, 332, 79, 19}, "Код EEPROM", kLabelFont,
                               Align::Left, true);
  codeLabel_->setName("CodeLabel");
  codeBox_ = &make<THIEdit>(net(), window_, Rect{10, 360, 950, 25}, "0", kCodeFont, true);
  codeBox_->setName("CodeBox");
  saveButton_ = &make<THIButton>(net(), window_, Rect{10, 395, 245, 20},
                                 "Сохранить HEX код для файла прошивки", kWindowFont, true);
  saveButton_->setName("SaveButton");

  // Links of this level: none yet; every output of the window and of its controls stays free.

  // Inner schemas, built once this level is complete: none yet.
}

}  // namespace tc
