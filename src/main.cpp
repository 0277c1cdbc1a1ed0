#ifdef CORVANE_HAS_APP
#include "app/AppMain.h"

int main(int argc, char** argv) { return AppMain::run(argc, argv); }
#else
int main() { return 0; }
#endif
