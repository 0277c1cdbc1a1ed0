#ifdef CORVANE_HAS_APP
#include "app/NativeEntry.h"

int main(int argc, char** argv) { return NativeEntry::main(argc, argv); }
#else
int main() { return 0; }
#endif
