#pragma once

namespace veskar {

/// Sets the C library's heap up for a program that runs for days: large blocks are given back
/// to the system when they are freed. Called once at the start of `main`, before any thread.
void tuneHeapForLongRun();

/// Gives the pages of the C library's heap that hold nothing back to the system. Freed blocks
/// amid blocks still in use keep their pages otherwise, for as long as the program runs.
void releaseFreeHeap();

}  // namespace veskar
