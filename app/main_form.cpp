/*
 * Builds the window and its network, and keeps the list that leads from a window back to its form.
 * An event from any interval panel runs one fixed chain through the groups, the reset and
 * correction panels and four joins to the code box, whose exit starts the text joiner and the HEX
 * block that fill the line list for saving. Data travels over links of its own, so a stage must
 * run after those it reads from. The accessors need build() first, as the pointers are null until
 * then.
 */
#include "app/main_form.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/accessible_names.h"
#include "app/announcements.h"
#include "app/eeprom_text_joiner.h"
#include "correction/correction_panel.h"
#include "correction/reset_panel.h"
#include "eeprom/flags_group.h"
#include "eeprom/interval_byte_group.h"
#include "eeprom/interval_time_group.h"
#include "hex/hex_block.h"
#include "intervals/interval_panels.h"
#include "save/save_dialog.h"
#include "save/str_list.h"

namespace tc {

namespace {
const FontSpec kWindowFont{"MS Sans Serif", 8, false, 1};
const FontSpec kLabelFont{"Arial", 9, false, 204};
const FontSpec kCodeFont{"Arial Narrow", 12, false, 204};

// Every built form by its window; forms, like their networks, live on one thread.
std::vector<std::pair<const Control*, const TClassMainForm_2577B50*>> forms;
}  // namespace

TClassMainForm_2577B50::TClassMainForm_2577B50(Network& net) : TClassMultiBase(net, 0, 0, 0, 0) {}

TClassMainForm_2577B50::~TClassMainForm_2577B50() {
  // Runs before the members and elements are freed, so ofWindow() can't return a form that is
  // being taken apart. A form that was never built has no entry, and nothing is erased.
  std::erase_if(forms, [this](const auto& f) { return f.second == this; });
}

const TClassMainForm_2577B50* TClassMainForm_2577B50::ofWindow(const Control& window) {
  auto it =
      std::find_if(forms.begin(), forms.end(), [&](const auto& f) { return f.first == &window; });
  return it == forms.end() ? nullptr : it->second;
}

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
  // The eighth cable is made after panel 8 below, and cables_[7] is null until then, so the links
  // must wait for it.
  for (size_t k = 0; k < 7; ++k) cables_[k] = &make<THIDataCable>(net(), 4);
  timeGroup_ = &make<TClassMultiElement_25E9080>(net());
  pulseFlags_ = &make<THIBitsToNumber>(net(), 8);
  intervalHub_ = &make<THIHub>(net(), 8, 1);
  byteGroup_ = &make<TClassMultiElement_25E9A20>(net());
  codeJoin_[0] = &make<THIStrCat>(net());
  codeJoin_[1] = &make<THIStrCat>(net());
  flagsGroup_ = &make<TClassMultiElement_25EA050>(net());
  codeJoin_[3] = &make<THIStrCat>(net());
  codeJoin_[2] = &make<THIStrCat>(net());
  panels_[0] = &make<TClassChildGroupBox_25EA100>(net(), window_);
  panels_[1] = &make<TClassChildGroupBox_25EB7B0>(net(), window_);
  panels_[2] = &make<TClassChildGroupBox_25ECE60>(net(), window_);
  panels_[3] = &make<TClassChildGroupBox_3FAF3B0>(net(), window_);
  panels_[4] = &make<TClassChildGroupBox_3FB0A60>(net(), window_);
  panels_[5] = &make<TClassChildGroupBox_3FB2110>(net(), window_);
  panels_[6] = &make<TClassChildGroupBox_3EDED50>(net(), window_);
  resetPanel_ = &make<TClassChildGroupBox_3EE0400>(net(), window_);
  correctionPanel_ = &make<TClassChildGroupBox_3EE0560>(net(), window_);
  panels_[7] = &make<TClassChildGroupBox_3EE0770>(net(), window_);
  cables_[7] = &make<THIDataCable>(net(), 4);
  saveButton_ = &make<THIButton>(net(), window_, Rect{10, 395, 245, 20},
                                 "Сохранить HEX код для файла прошивки", kWindowFont, true);
  saveButton_->setName("SaveButton");
  textJoiner_ = &make<TClassMultiElement_3EE1ED0>(net());
  hexBlock_ = &make<TClassMultiElement_3EE1F80>(net());
  hexLines_ = &make<THIStrList>(net());
  saveDialog_ = &make<THISaveDialog>(net(), configSaveDialogRequest());
  pathCell_ = &make<THIMemory>(net());

  // Event links of the EEPROM code chain.
  for (size_t k = 0; k < 8; ++k) link(panels_[k]->out(0), intervalHub_->in(k));
  // Each group must have its text ready before the joins read it, and flagsGroup_ needs the number
  // that pulseFlags_ makes just before it.
  link(intervalHub_->out(0), timeGroup_->in(0));
  link(timeGroup_->out(0), byteGroup_->in(0));
  link(byteGroup_->out(0), resetPanel_->in(0));
  link(resetPanel_->out(0), correctionPanel_->in(0));
  link(correctionPanel_->out(0), pulseFlags_->in(0));
  link(pulseFlags_->out(0), flagsGroup_->in(0));
  link(flagsGroup_->out(0), codeJoin_[0]->in(0));
  link(codeJoin_[0]->out(0), codeJoin_[1]->in(0));
  link(codeJoin_[1]->out(0), codeJoin_[2]->in(0));
  link(codeJoin_[2]->out(0), codeJoin_[3]->in(0));
  link(codeJoin_[3]->out(0), codeBox_->in(0));

  // Data links of the chain.
  for (size_t k = 0; k < 8; ++k) {
    // Cable k carries the four values of panel k + 1. For interval 3, k is 2: its times go to time
    // group inputs 4 and 5, its byte to byte group input 2 and its pulse flag to pulseFlags_ input
    // 2.
    link(cables_[k]->din(0), panels_[k]->dout(0));
    link(timeGroup_->din(2 * k), cables_[k]->dout(0));
    link(timeGroup_->din(2 * k + 1), cables_[k]->dout(1));
    link(byteGroup_->din(k), cables_[k]->dout(2));
    link(pulseFlags_->din(k), cables_[k]->dout(3));
  }
  link(flagsGroup_->din(0), pulseFlags_->dout(0));
  // Each join adds one piece to the text so far: times, bytes, flags, reset, correction. This is
  // not the event order, where the flags come last; relinking here would move pieces within the
  // code.
  link(codeJoin_[0]->din(0), timeGroup_->dout(0));
  link(codeJoin_[0]->din(1), byteGroup_->dout(0));
  link(codeJoin_[1]->din(0), codeJoin_[0]->dout(0));
  link(codeJoin_[1]->din(1), flagsGroup_->dout(0));
  link(codeJoin_[2]->din(0), codeJoin_[1]->dout(0));
  link(codeJoin_[2]->din(1), resetPanel_->dout(0));
  link(codeJoin_[3]->din(0), codeJoin_[2]->dout(0));
  link(codeJoin_[3]->din(1), correctionPanel_->dout(0));
  link(codeBox_->din(0), codeJoin_[3]->dout(0));

  // From the code box to the HEX lines.
  link(codeBox_->out(0), textJoiner_->in(0));
  link(textJoiner_->out(0), hexBlock_->in(0));
  // The list has to be emptied before a run's lines go in, or lines of the previous run would be
  // saved with them.
  link(hexBlock_->out(0), hexLines_->in(THIStrList::kClear));
  link(hexBlock_->out(1), hexLines_->in(THIStrList::kInsert));
  // The joiner reads the groups directly, not the code box's text, and takes the pieces in the
  // same order as the code. The correction panel's output 0 serves both texts.
  link(textJoiner_->din(0), timeGroup_->dout(1));
  link(textJoiner_->din(1), byteGroup_->dout(1));
  link(textJoiner_->din(2), flagsGroup_->dout(1));
  link(textJoiner_->din(3), resetPanel_->dout(1));
  link(textJoiner_->din(4), correctionPanel_->dout(0));
  link(hexBlock_->din(0), textJoiner_->dout(0));
  link(hexLines_->din(THIStrList::kLineText), hexBlock_->dout(0));

  // The save command.
  link(saveButton_->out(0), saveDialog_->in(0));
  // The path is stored first; the cell's exit then starts the save, which reads the file name back
  // from the cell.
  link(saveDialog_->out(0), pathCell_->in(0));
  link(pathCell_->out(0), hexLines_->in(THIStrList::kSave));
  link(hexLines_->din(THIStrList::kFileName), pathCell_->dout(0));

  // Inner schemas, once this level is complete.
  timeGroup_->build();
  byteGroup_->build();
  flagsGroup_->build();
  for (size_t k = 0; k < 7; ++k) panels_[k]->build();
  resetPanel_->build();
  correctionPanel_->build();
  panels_[7]->build();
  textJoiner_->build();
  hexBlock_->build();

  // Both objects use inner controls such as the mode pictures and the seconds label, so the inner
  // builds must be done. Announcements speaks names that AccessibleNames sets, so it comes second
  // and, as the later member, is destroyed first.
  names_ = std::make_unique<AccessibleNames>(*this);
  announcements_ = std::make_unique<Announcements>(*this);
  // Registered last, so that ofWindow() finds no half-built form.
  forms.emplace_back(window_, this);
}

}  // namespace tc
