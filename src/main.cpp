#include "app/NativeEntry.h"

int main(int argc, char** argv) {
    return NativeEntry::main(argc, argv);
}
