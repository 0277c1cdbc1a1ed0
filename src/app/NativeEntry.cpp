#include "app/NativeEntry.h"

int NativeEntry::main(int, char**) {
    return 0;
}
