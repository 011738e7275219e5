// Errors as values: the command line reports them and changes no file.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace tc::firmware {

struct Error {
  std::string message;
  int line = 0;  // 1-based line of the file the problem is on; 0 when it is about no one line

  // The message with its line in front, ready for a user.
  std::string text() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
  }
};

template <class T>
class Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Asking a failed result for its value is a programming error (std::bad_variant_access).
  const T& value() const& { return std::get<0>(v_); }
  T& value() & { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const T& operator*() const& { return value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

}  // namespace tc::firmware
