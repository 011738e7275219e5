// Two writers of ours on one firmware file, as POSIX and Windows both must serve them: the second
// waits for the first one's claim, then reads what the first wrote, not the file it waited on,
// and writes over that without a refusal.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "save/file_io.h"
#include "tests/support/file_bytes.h"

namespace tc {

inline void expectOurWritersTakeTurns(const std::filesystem::path& file) {
  const std::u8string u8 = file.u8string();
  const std::string name(u8.begin(), u8.end());
  writeBytes(file, "first\r\n");
  auto first = std::make_unique<FileClaim>();
  FileFailure failure;
  ASSERT_EQ(readFileToReplace(name, *first, failure), "first\r\n");

  std::atomic<bool> read{false};
  std::optional<std::string> secondRead;
  std::optional<FileFailure> secondWrite;
  std::thread second([&] {
    FileClaim claim;
    FileFailure f;
    secondRead = readFileToReplace(name, claim, f);
    read = true;
    if (secondRead) secondWrite = writeBytesFileReadBack(name, *secondRead + "second\r\n", &claim);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(read) << "the second writer did not wait";
  EXPECT_EQ(writeBytesFileReadBack(name, "first\r\nfirst's edit\r\n", first.get()), std::nullopt);
  EXPECT_FALSE(read);  // still held until the claim ends
  first.reset();
  second.join();
  EXPECT_EQ(secondRead, "first\r\nfirst's edit\r\n");
  EXPECT_EQ(secondWrite, std::nullopt);
  EXPECT_EQ(readBytes(file), "first\r\nfirst's edit\r\nsecond\r\n");
}

}  // namespace tc
