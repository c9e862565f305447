// A stand-in core for the helper service tests: reports its arguments, its process id and
// (on Linux) its open descriptors on standard error, writes a few awkward lines, then waits
// to be ended.

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The bytes go out exactly as written, without a carriage return added before each line feed.
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::fprintf(stderr, "test core started\r\n");
    std::fprintf(stderr, "argc=%d\n", argc);
    for (int i = 1; i < argc; ++i) {
        std::fprintf(stderr, "arg%d=[%s]\n", i, argv[i]);
    }
#ifdef _WIN32
    std::fprintf(stderr, "pid=%lu\n", GetCurrentProcessId());
#else
    std::fprintf(stderr, "pid=%d\n", static_cast<int>(getpid()));
    std::string fds;
    if (DIR* dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.' && std::to_string(own) != entry->d_name) {
                fds += std::string(fds.empty() ? "" : ",") + entry->d_name;
            }
        }
        closedir(dir);
    }
    std::fprintf(stderr, "fds=%s\n", fds.c_str());
    // Asked to, it tries to create a file, as a core writing through a provider path would.
    if (const char* target = std::getenv("VESKAR_TEST_CORE_WRITE")) {
        const int fd = open(target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        std::fprintf(stderr, "write=%s\n", fd >= 0 ? "done" : "refused");
        if (fd >= 0) {
            close(fd);
        }
    }
#endif
    std::fprintf(stderr, "bad \xff byte\n");
    std::fprintf(stderr, "waiting\n");
    std::fprintf(stderr, "tail without line feed");
    std::fflush(stderr);
#ifdef _WIN32
    Sleep(INFINITE);
#else
    for (;;) {
        pause();
    }
#endif
    return 0;
}
