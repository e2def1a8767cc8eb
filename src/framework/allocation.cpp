#include "framework/allocation.h"

namespace fw {

namespace {
// Failures still to inject; only tests set it, the program has one GUI thread.
int injectedFailures = 0;
}  // namespace

namespace detail {
bool TakeInjectedFailure() {
    if (injectedFailures <= 0) {
        return false;
    }
    --injectedFailures;
    return true;
}
}  // namespace detail

FailNextAllocations::FailNextAllocations(int count) { injectedFailures = count > 0 ? count : 0; }

FailNextAllocations::~FailNextAllocations() { injectedFailures = 0; }

int FailNextAllocations::Remaining() const { return injectedFailures; }

}  // namespace fw
