// The floor for reading an Intel HEX file: one pass over the file in fixed-size pieces, each
// record's digits, byte count and checksum checked, nothing kept. bench/compare.sh measures
// `timercalc-cli decode` against it. Prints the number of records; exit status 1 at the first bad
// record, 2 when the file cannot be read.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

int digit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The longest record: 255 data bytes and 5 more, two digits each, behind its ':'.
constexpr int kMaxLine = 1 + 2 * 260 + 1;

// One line without its '\n'; true when it is text or a good record.
bool check(const char* line, int n, long& records) {
  if (n > 0 && line[n - 1] == '\r') --n;
  if (n == 0 || line[0] != ':') return true;
  const int digits = n - 1;
  if (digits % 2 != 0 || digits < 10) return false;
  unsigned sum = 0;
  for (int i = 1; i < n; i += 2) {
    const int hi = digit(line[i]), lo = digit(line[i + 1]);
    if (hi < 0 || lo < 0) return false;
    sum += unsigned(hi * 16 + lo);
  }
  const int count = digit(line[1]) * 16 + digit(line[2]);
  if (count != digits / 2 - 5 || (sum & 0xFF) != 0) return false;
  ++records;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: plain_hex_check FILE\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 2;
  }
  static char buf[1 << 16];
  char line[kMaxLine + 1];
  int n = 0;
  long lineNo = 1, records = 0;
  bool tooLong = false;
  for (ssize_t got; (got = read(fd, buf, sizeof buf)) != 0;) {
    if (got < 0) {
      std::perror(argv[1]);
      return 2;
    }
    for (ssize_t i = 0; i < got; ++i) {
      const char c = buf[i];
      if (c != '\n') {
        if (n < kMaxLine)
          line[n++] = c;
        else
          tooLong = true;
        continue;
      }
      if (tooLong || !check(line, n, records)) {
        std::fprintf(stderr, "line %ld: a bad record\n", lineNo);
        return 1;
      }
      n = 0;
      ++lineNo;
    }
  }
  if (tooLong || !check(line, n, records)) {
    std::fprintf(stderr, "line %ld: a bad record\n", lineNo);
    return 1;
  }
  close(fd);
  std::printf("%ld records\n", records);
  return 0;
}
