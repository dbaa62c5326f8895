// nfib in plain C++: the reference for the machine's strict integer code.
#include <cstdio>
#include <cstdlib>

static int nfib(int n) { return n < 2 ? 1 : nfib(n - 1) + nfib(n - 2) + 1; }

int main(int argc, char **argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 40;
  std::printf("%d\n", nfib(n));
}
