#pragma once

namespace veskar {

/// Sets the C library's heap up for a program that runs for days: large blocks are given back
/// to the system when they are freed. Called once at the start of `main`, before any thread.
void tuneHeapForLongRun();

}  // namespace veskar
