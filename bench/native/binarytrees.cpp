// Binary trees in plain C++: every node allocated with new and freed with
// delete after its tree has been checked.
#include <cstdio>
#include <cstdlib>

struct Node {
  Node *left, *right;
};

// A leaf is depth 0, so a tree of depth d has 2^(d+1) - 1 nodes, 31 for d = 4. The recursion ends
// only at 0, so d must not be negative.
static Node *make(int d) {
  if (d == 0) return new Node{nullptr, nullptr};
  Node *left = make(d - 1);
  Node *right = make(d - 1);
  return new Node{left, right};
}

static int check(const Node *t) { return t ? 1 + check(t->left) + check(t->right) : 0; }

// Children go before their parent, because their pointers are read out of it.
static void release(Node *t) {
  if (!t) return;
  release(t->left);
  release(t->right);
  delete t;
}

int main(int argc, char **argv) {
  int m = argc > 1 ? std::atoi(argv[1]) : 20;
  Node *stretch = make(m + 1);
  std::printf("stretch tree of depth %d\t check: %d\n", m + 1, check(stretch));
  release(stretch);
  Node *long_lived = make(m);
  for (int d = 4; d <= m; d += 2) {
    // Each depth gets about equal work: m = 20 makes 1048576 trees at d = 4 and 16 at d = 20, and
    // sum stays below 2^(m+5).
    int iterations = 1 << (m - d + 4);
    int sum = 0;
    for (int i = 0; i < iterations; ++i) {
      Node *t = make(d);
      sum += check(t);
      release(t);
    }
    std::printf("%d\t trees of depth %d\t check: %d\n", iterations, d, sum);
  }
  std::printf("long lived tree of depth %d\t check: %d\n", m, check(long_lived));
  release(long_lived);
}
