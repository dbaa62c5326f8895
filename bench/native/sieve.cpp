// The lazy sieve's work in plain C++: every candidate is tried against the
// primes found so far, in order, until one divides it (a filter that drops
// it) or all have let it through (a new prime).  This is exactly the
// sequence of remainders the chain of lazy filters computes.
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char **argv) {
  int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  std::vector<int> primes;
  primes.reserve(count);
  for (int x = 2; int(primes.size()) < count; ++x) {
    bool kept = true;
    for (int p : primes)
      if (x % p == 0) {
        kept = false;
        break;
      }
    if (kept) primes.push_back(x);
  }
  std::printf("%d\n", primes.back());
}
