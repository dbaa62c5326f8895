// Queens in plain C++: the placements that the lazy lists of lists hold,
// found depth first by backtracking over an array of columns, with the same
// safety tests against the queens placed so far, newest first.
#include <cstdio>
#include <cstdlib>

static int board[32];

// Whether column x is safe on row `depth` given the queens on the rows
// below it (board[depth − 1] is the newest).
static bool safe(int x, int depth) {
  for (int d = 1; d <= depth; ++d) {
    int q = board[depth - d];
    if (x == q || x == q + d || x == q - d) return false;
  }
  return true;
}

static int solutions(int n, int depth) {
  if (depth == n) return 1;
  int count = 0;
  for (int x = 1; x <= n; ++x)
    if (safe(x, depth)) {
      board[depth] = x;
      count += solutions(n, depth + 1);
    }
  return count;
}

int main(int argc, char **argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 12;
  std::printf("%d\n", solutions(n, 0));
}
