#pragma once

// Memory the process freed but the allocator still holds: after a large transient load (a
// transcript of hundreds of megabytes) its pages stay resident in the heap's free lists, so that
// the process looks as large as at its peak for the rest of its run.
namespace FreedMemory {

// Returns the free pages of every heap to the system.
void giveBack();

} // namespace FreedMemory
