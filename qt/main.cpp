#include <cstdio>

int main() {
  std::puts("timercalc: the calculator's window is not built yet.");
  return 0;
}
