// Any sequence of edits, clicks and pastes into the window's entries: after each one every
// entry stays within its limits and the code and the HEX lines match the entries shown. Every
// input starts from a fresh window's state, in one window brought back between inputs.
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "fuzz/start_state.h"
#include "tests/support/user_model.h"

namespace {

class ByteChoices : public tc::usermodel::Choices {
 public:
  ByteChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  unsigned pick(unsigned n) override {
    if (n <= 1) return 0;
    const unsigned b = at_ < size_ ? data_[at_] : 0;
    ++at_;
    return b % n;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;  // long runs add little that shorter ones do not reach
  static tc::fuzz::ReusedCalculator window;
  tc::usermodel::Model model(window.fresh());
  ByteChoices choices(data, size);
  while (!choices.done()) {
    const std::string action = model.act(choices);
    if (auto problem = model.broken()) tc::fuzz::fault(action + ": " + *problem);
  }
  return 0;
}
