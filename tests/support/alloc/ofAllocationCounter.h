#pragma once

// Linking the allocation_counter library replaces the program's global operator new and
// delete (every plain form, so code that frees what it allocates stays matched) with
// versions that count each allocation.

#include <functional>

long ofAllocationCount();
// Allocations made so far by the calling thread (an audio thread's, say).
long ofThreadAllocationCount();

// Allocations made while `operation` runs.
long ofAllocationsOf(const std::function<void()>& operation);
