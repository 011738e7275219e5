// The platform's ports on Windows: message-loop timers, the message box, the screen and the
// common open and save dialogs.
#pragma once

// clang-format off
#include <windows.h>  // first: the other system headers build on it
#include <commdlg.h>
// clang-format on

#include <functional>
#include <map>
#include <string>

#include "elements/ports.h"

namespace tc::win32 {

// Thread timers of the message loop: they tick from DispatchMessage, never inside the call that
// starts them.
class Win32TimerPort final : public TimerPort {
 public:
  Win32TimerPort();
  Win32TimerPort(const Win32TimerPort&) = delete;
  Win32TimerPort& operator=(const Win32TimerPort&) = delete;
  ~Win32TimerPort() override;
  TimerId startOneShot(int milliseconds, std::function<void()> tick) override;
  void cancel(TimerId id) override;
  size_t pending() const { return timers_.size(); }

 private:
  static void CALLBACK expired(HWND, UINT, UINT_PTR id, DWORD);
  std::map<UINT_PTR, std::function<void()>> timers_;
};

// A box with one OK button, modal to the main window while there is one (it stays above it, and
// the window takes no input until it is closed).
class Win32MessagePort final : public MessagePort {
 public:
  // `owner` gives the window the box belongs to; none, or a null window, leaves it unowned.
  explicit Win32MessagePort(std::function<HWND()> owner = {});
  void showMessage(const std::string& text, const std::string& caption) override;

 private:
  std::function<HWND()> owner_;
};

// The primary screen's size in pixels and its vertical resolution.
class Win32ScreenPort final : public ScreenPort {
 public:
  ScreenInfo screen() const override;
};

// A dialog request's filter (elements/ports.h) as the list GetSaveFileNameW and GetOpenFileNameW
// take: each description (followed by its patterns in brackets where `showPatterns`, as the open
// dialog shows them on Linux; the save dialog's "All" stands alone), then the patterns joined by
// ";", each part ended by NUL and the list by a second NUL.
std::wstring filterList(const std::string& filter, bool showPatterns);

// GetSaveFileNameW, its settings kept from the first ask on, so the filter the user last chose
// stays chosen. The path buffer holds 261 characters and the end mark; a longer path fails the
// dialog, which then counts as cancelled.
class Win32SaveDialogPort final : public SaveDialogPort {
 public:
  static constexpr DWORD kPathBuffer = 262;
  static constexpr DWORD kFlags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY |
                                  OFN_EXPLORER | OFN_LONGNAMES | OFN_ENABLESIZING;

  // `owner` gives the window the dialog is modal to.
  explicit Win32SaveDialogPort(std::function<HWND()> owner = {});
  std::optional<std::string> askSavePath(const SaveDialogRequest& request) override;

 private:
  std::function<HWND()> owner_;
  DWORD filterIndex_ = 1;
};

// GetOpenFileNameW for an existing file. Each title keeps the filter the user last chose, as each
// command's dialog does on Linux. The chosen file's folder becomes the current one.
class Win32OpenDialogPort final : public OpenDialogPort {
 public:
  static constexpr DWORD kPathBuffer = 32768;  // the longest path the system's calls take
  static constexpr DWORD kFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                                  OFN_EXPLORER | OFN_LONGNAMES | OFN_ENABLESIZING;

  explicit Win32OpenDialogPort(std::function<HWND()> owner = {});
  std::optional<std::string> askOpenPath(const OpenDialogRequest& request) override;

 private:
  std::function<HWND()> owner_;
  std::map<std::string, DWORD> filterIndex_;
};

}  // namespace tc::win32
