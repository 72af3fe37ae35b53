// pawlet: usage only for now.
#include <cstdio>

int main() {
  std::fputs("usage: pawlet (not available yet)\n", stderr);
  return 2;
}
