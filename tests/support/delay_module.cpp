// The tests' own compiled module: `same`, with which a test delays an
// argument behind a closure that the library function must evaluate.
#include "support/delay_module.h"

using namespace tirel;

TIREL_MODULE(TestSupport, "TestSupport");

namespace {
Node same(Node x) { return x; }
}  // namespace

// same x = x, strict in x.
TIREL_FUNCTION(TestSupport, same, "same", same)
