#pragma once
// Counts the heap allocations a test binary makes between start and stop, to show that a
// steady frame allocates nothing. Linking this in replaces the binary's operator new.
namespace testsupport {

// Resets the count and starts counting.
void startCountingAllocations();
// Stops counting; returns what was counted since the last start.
long stopCountingAllocations();
// The count so far (counting may still be on).
long countedAllocations();

}  // namespace testsupport
