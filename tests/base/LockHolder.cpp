// Takes the exclusive lock on the file named by its argument, says "locked" (or "refused")
// and holds it until it is killed or its standard input closes.
#include "platform/ExclusiveFileLock.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 2;
    }
    auto lock = veskar::ExclusiveFileLock::tryAcquire(QString::fromLocal8Bit(argv[1]));
    std::puts(lock ? "locked" : "refused");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
