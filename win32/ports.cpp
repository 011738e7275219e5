#include "win32/ports.h"

#include <commdlg.h>

#include <vector>

#include "save/win32_text.h"

namespace tc::win32 {

namespace {

// Thread timers carry no pointer of ours, so their ticks find the port through this one slot;
// the program has one port at a time.
Win32TimerPort* activeTimers = nullptr;

std::wstring wide(const std::string& utf8) { return toUtf16(utf8).value_or(L"?"); }

// The process's current folder, or nothing.
std::wstring currentFolder() {
  std::vector<wchar_t> here(32768);
  const DWORD n = GetCurrentDirectoryW(DWORD(here.size()), here.data());
  return (n > 0 && n < here.size()) ? std::wstring(here.data(), n) : L"";
}

// What both file dialogs are asked with alike; `path` is the name buffer, its size the limit.
OPENFILENAMEW dialogFields(HWND owner, const std::wstring& filter, DWORD filterIndex,
                           std::vector<wchar_t>& path, const std::wstring& folder,
                           const std::wstring& title) {
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = filterIndex;
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = DWORD(path.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title.c_str();
  return ofn;
}

// The chosen file's folder becomes the current one, so the next dialog opens there, however the
// name was given (typing a whole path does not move the dialog).
void enterChosenFolder(const OPENFILENAMEW& ofn, const std::vector<wchar_t>& path) {
  if (ofn.nFileOffset > 0 && ofn.nFileOffset < path.size()) {
    const std::wstring chosenFolder(path.data(), ofn.nFileOffset);
    SetCurrentDirectoryW(chosenFolder.c_str());
  }
}

// The open dialog's hook: puts the request's text on the accept button once the dialog is made.
// GetOpenFileNameW has no field for it; the explorer-style dialog is the hook's parent.
UINT_PTR CALLBACK acceptTextHook(HWND hook, UINT message, WPARAM, LPARAM lp) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(hook, GWLP_USERDATA, reinterpret_cast<const OPENFILENAMEW*>(lp)->lCustData);
  } else if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lp)->code == CDN_INITDONE) {
    const auto* text = reinterpret_cast<const wchar_t*>(GetWindowLongPtrW(hook, GWLP_USERDATA));
    if (text) SendMessageW(GetParent(hook), CDM_SETCONTROLTEXT, IDOK, LPARAM(text));
  }
  return 0;  // the dialog's own handling goes on
}

}  // namespace

Win32TimerPort::Win32TimerPort() { activeTimers = this; }

Win32TimerPort::~Win32TimerPort() {
  for (const auto& [id, tick] : timers_) KillTimer(nullptr, id);
  if (activeTimers == this) activeTimers = nullptr;
}

TimerPort::TimerId Win32TimerPort::startOneShot(int milliseconds, std::function<void()> tick) {
  // USER_TIMER_MINIMUM is the shortest the system gives; 0 ticks at the next chance.
  const UINT_PTR id = SetTimer(nullptr, 0, UINT(std::max(milliseconds, 0)), &expired);
  if (id == 0) return 0;
  timers_[id] = std::move(tick);
  return id;
}

void Win32TimerPort::cancel(TimerId id) {
  auto it = timers_.find(UINT_PTR(id));
  if (it == timers_.end()) return;
  KillTimer(nullptr, it->first);
  timers_.erase(it);
}

void CALLBACK Win32TimerPort::expired(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);  // one shot
  if (!activeTimers) return;
  auto it = activeTimers->timers_.find(id);
  if (it == activeTimers->timers_.end()) return;
  std::function<void()> tick = std::move(it->second);
  activeTimers->timers_.erase(it);
  tick();
}

Win32MessagePort::Win32MessagePort(std::function<HWND()> owner) : owner_(std::move(owner)) {}

void Win32MessagePort::showMessage(const std::string& text, const std::string& caption) {
  HWND owner = owner_ ? owner_() : nullptr;
  if (owner && !IsWindow(owner)) owner = nullptr;
  // With an owner the box is modal to it: the window is disabled until the box is closed.
  MessageBoxW(owner, wide(text).c_str(), wide(caption).c_str(), MB_OK);
}

ScreenInfo Win32ScreenPort::screen() const {
  ScreenInfo info;
  info.width = GetSystemMetrics(SM_CXSCREEN);
  info.height = GetSystemMetrics(SM_CYSCREEN);
  if (HDC dc = GetDC(nullptr)) {
    info.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
  }
  return info;
}

std::wstring filterList(const std::string& filter, bool showPatterns) {
  std::vector<std::wstring> parts{L""};
  for (wchar_t c : wide(filter)) {
    if (c == L'|')
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  std::wstring list;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::wstring patterns = parts[i + 1];
    list += showPatterns ? parts[i] + L" (" + patterns + L")" : parts[i];
    list.push_back(L'\0');
    for (wchar_t& c : patterns)
      if (c == L' ') c = L';';
    list += patterns;
    list.push_back(L'\0');
  }
  list.push_back(L'\0');
  return list;
}

Win32SaveDialogPort::Win32SaveDialogPort(std::function<HWND()> owner) : owner_(std::move(owner)) {}

std::optional<std::string> Win32SaveDialogPort::askSavePath(const SaveDialogRequest& request) {
  const std::wstring title = wide(request.title);
  const std::wstring filter = filterList(request.filter, false);
  const std::wstring offered = wide(request.offeredName);
  // "." is the process's current folder as it is now.
  const std::wstring folder =
      request.initialDir == "." ? currentFolder() : wide(request.initialDir);
  std::vector<wchar_t> path(kPathBuffer, L'\0');
  if (offered.size() < kPathBuffer) offered.copy(path.data(), offered.size());

  OPENFILENAMEW ofn =
      dialogFields(owner_ ? owner_() : nullptr, filter, filterIndex_, path, folder, title);
  DWORD flags = kFlags;
  if (!request.confirmOverwrite) flags &= ~DWORD(OFN_OVERWRITEPROMPT);
  if (!request.folderMustExist) flags &= ~DWORD(OFN_PATHMUSTEXIST);
  ofn.Flags = flags;  // no OFN_NOCHANGEDIR: the chosen folder becomes the current one
  const std::wstring extension = wide(request.defaultExtension);
  ofn.lpstrDefExt = request.defaultExtension.empty() ? nullptr : extension.c_str();
  if (!GetSaveFileNameW(&ofn)) return std::nullopt;  // cancelled, or failed
  filterIndex_ = ofn.nFilterIndex;
  enterChosenFolder(ofn, path);
  return toUtf8(path.data());
}

Win32OpenDialogPort::Win32OpenDialogPort(std::function<HWND()> owner) : owner_(std::move(owner)) {}

std::optional<std::string> Win32OpenDialogPort::askOpenPath(const OpenDialogRequest& request) {
  const std::wstring title = wide(request.title);
  const std::wstring filter = filterList(request.filter, true);
  const std::wstring folder = request.initialDir == "." || request.initialDir.empty()
                                  ? currentFolder()
                                  : wide(request.initialDir);
  std::vector<wchar_t> path(kPathBuffer, L'\0');
  DWORD& index = filterIndex_.try_emplace(request.title, 1).first->second;

  OPENFILENAMEW ofn = dialogFields(owner_ ? owner_() : nullptr, filter, index, path, folder, title);
  ofn.Flags = kFlags;
  const std::wstring accept = wide(request.acceptText);
  if (!accept.empty()) {
    ofn.Flags |= OFN_ENABLEHOOK;
    ofn.lpfnHook = &acceptTextHook;
    ofn.lCustData = LPARAM(accept.c_str());
  }
  if (!GetOpenFileNameW(&ofn)) return std::nullopt;  // cancelled, or failed
  index = ofn.nFilterIndex;
  enterChosenFolder(ofn, path);
  return toUtf8(path.data());
}

}  // namespace tc::win32
