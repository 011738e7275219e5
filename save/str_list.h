// The list of lines that the HEX block fills and the save command writes to a file.
#pragma once

#include <string>
#include <vector>

#include "elements/network.h"
#include "save/save_dialog.h"

namespace tc {

// in kClear: remove every line. in kInsert: insert the text of din kLineText at the index that
// arrives (-1 appends; an index below -1 or past the end is ignored). in kSave: write the lines to
// the path of din kFileName (unlinked: the arriving value) safely; a failure is told in a message
// box with the given caption and leaves the old file as it was.
// out 0: changed, after every clear and every insert made.
class THIStrList : public Element {
 public:
  static constexpr size_t kClear = 0, kInsert = 1, kSave = 2;
  static constexpr size_t kLineText = 0, kFileName = 1;

  explicit THIStrList(Network& net, std::string failureCaption = kSaveCaption);
  const std::vector<std::string>& lines() const { return lines_; }

  // The index an insert's value stands for: an integer as it is, a real rounded half to even, a
  // string its leading number when that is not 0 or the string starts with "0", else -1 (so is
  // an empty value).
  static int32_t insertIndex(const TData& v);

 private:
  void clear(Event& event);
  void insert(Event& event);
  void save(Event& event);

  std::string failureCaption_;
  std::vector<std::string> lines_;
  std::vector<std::string> spare_;  // cleared lines, kept for their buffers
};

}  // namespace tc
