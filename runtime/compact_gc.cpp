// Mark-and-compact collection: not available yet.  A collection that must
// compact ends the run with "Heap full.\n" (see collect.cpp).
#include "runtime/collector.h"

namespace tirel {

bool compact_live_graph() { return false; }

}  // namespace tirel
