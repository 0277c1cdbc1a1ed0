/*
 * Trims glibc's heaps, keeping no spare padding at the top.
 */
#include "platform/FreedMemory.h"

#include <malloc.h>

namespace FreedMemory {

void giveBack() {
    ::malloc_trim(0);
}

} // namespace FreedMemory
