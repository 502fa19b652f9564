#include <cstdio>

int main() {
    std::fprintf(stderr, "scrapdash: the runner is not built yet\n");
    return 1;
}
