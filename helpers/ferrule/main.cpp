// ferrule: usage only for now.
#include <cstdio>

int main() {
  std::fputs("usage: ferrule (not available yet)\n", stderr);
  return 2;
}
