// Placeholder until the stand-in answers commands.
#include <cstdio>

int main() {
    std::fputs("{\"error\":{\"message\":\"No such command.\"}}\n", stdout);
    return 2;
}
