// Any bytes into the Intel HEX reader: an error or a file whose records fit their lines.
#include <cstdint>
#include <string_view>

#include "firmware/intel_hex.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tc::firmware;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto file = parseHex(bytes);
  if (!file) {
    if (file.error().text().empty()) tc::fuzz::fault("an error without a message");
    return 0;
  }
  for (const Record& r : file->records) {
    if (r.lineIndex >= file->lines.size()) tc::fuzz::fault("a record past the last line");
    if (file->lines[r.lineIndex].content.size() != 11 + 2 * r.data.size())
      tc::fuzz::fault("a record's data does not fit its line");
  }
  if (file->endRecord && file->records[*file->endRecord].type != kEndOfFile)
    tc::fuzz::fault("the end record is not an end-of-file record");
  auto memory = loadMemory(*file);
  if (memory) {
    std::size_t bytesHeld = 0;
    for (const Record& r : file->records)
      if (r.type == kData) bytesHeld += r.data.size();
    if (memory->size() > bytesHeld) tc::fuzz::fault("more bytes in memory than in the records");
  }
  return 0;
}
