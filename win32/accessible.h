// The words a Windows screen reader says for a control: the system's own accessible object for
// the control, with the name and description the control's model gives.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tc::win32 {

struct SpokenWords {
  std::wstring name, description;
  bool hidden = false;  // left out: other controls say its words
};

// The answer to WM_GETOBJECT for the control's client object: the system's object, whose name
// and description come from `words` each time they are asked for (empty: the system's own); 0 when
// it cannot be made.
LRESULT namedAccessibleObject(HWND hwnd, WPARAM wp, std::function<SpokenWords()> words);

}  // namespace tc::win32
