// What the platform gives the network. A front end implements these; tests and the command line
// use the scripted ones.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tc {

// One-shot timers that tick from the message loop, never inside the call that starts them.
class TimerPort {
 public:
  using TimerId = uint64_t;
  virtual ~TimerPort() = default;
  virtual TimerId startOneShot(int milliseconds, std::function<void()> tick) = 0;
  virtual void cancel(TimerId id) = 0;
};

// A clock that only moves when told: timers due by the new time tick in order of their due
// time, and in the order they were started when due together.
class ManualClock : public TimerPort {
 public:
  TimerId startOneShot(int milliseconds, std::function<void()> tick) override;
  void cancel(TimerId id) override;
  void advance(int milliseconds);
  int64_t now() const { return now_; }
  size_t pending() const { return timers_.size(); }

 private:
  int64_t now_ = 0;
  TimerId next_ = 1;
  // keyed by (due time, start order)
  std::map<std::pair<int64_t, TimerId>, std::function<void()>> timers_;
};

class MessagePort {
 public:
  virtual ~MessagePort() = default;
  virtual void showMessage(const std::string& text, const std::string& caption) = 0;
};

struct ScreenInfo {
  int width = 1920;
  int height = 1080;
  int dpiY = 96;
};

class ScreenPort {
 public:
  virtual ~ScreenPort() = default;
  virtual ScreenInfo screen() const = 0;
};

// What the save-file dialog is asked with.
struct SaveDialogRequest {
  std::string title;
  std::string filter;      // "description|patterns" pairs; patterns split by blanks
  std::string initialDir;  // "." for the process's current folder
  std::string offeredName;
  bool confirmOverwrite = true;
  bool folderMustExist = true;
  std::string defaultExtension;  // empty: a name typed without extension is used as typed
  bool operator==(const SaveDialogRequest&) const = default;
};

class SaveDialogPort {
 public:
  virtual ~SaveDialogPort() = default;
  // The chosen full path, or nothing when the user cancels or the dialog fails. A front end keeps
  // one dialog object from the first ask on, so the filter the user last chose stays chosen.
  virtual std::optional<std::string> askSavePath(const SaveDialogRequest& request) = 0;
};

// What a dialog that picks an existing file is asked with.
struct OpenDialogRequest {
  std::string title;
  std::string filter;      // "description|patterns" pairs; patterns split by blanks
  std::string initialDir;  // "." for the process's current folder
  std::string acceptText;  // the accept button's text; empty: the system's own ("Открыть")
  bool operator==(const OpenDialogRequest&) const = default;
};

class OpenDialogPort {
 public:
  virtual ~OpenDialogPort() = default;
  // The chosen existing file's full path, or nothing when the user cancels.
  virtual std::optional<std::string> askOpenPath(const OpenDialogRequest& request) = 0;
};

// A dialog's answers from a script, in order: a path, or nothing for a cancel; past the script it
// cancels. Keeps every request it was asked with.
template <class Request>
class ScriptedAnswers {
 public:
  void answer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }
  const std::vector<Request>& requests() const { return requests_; }

 protected:
  std::optional<std::string> next(const Request& request) {
    requests_.push_back(request);
    if (answers_.empty()) return std::nullopt;
    std::optional<std::string> a = std::move(answers_.front());
    answers_.pop_front();
    return a;
  }

 private:
  std::deque<std::optional<std::string>> answers_;
  std::vector<Request> requests_;
};

// The ports a network is built with; any may be null where a run has no use for it.
struct Platform {
  TimerPort* timers = nullptr;
  MessagePort* messages = nullptr;
  ScreenPort* screen = nullptr;
  SaveDialogPort* saveDialog = nullptr;
  OpenDialogPort* openDialog = nullptr;
};

}  // namespace tc
