// A stand-in core for the helper service tests: reports its arguments, its process id and
// (on Linux) its open descriptors, where its standard input and output lead, its working
// folder, its environment and its parent-death signal on standard error, writes a few awkward
// lines, then waits to be ended.

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <algorithm>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

extern char** environ;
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
    for (const int fd : {0, 1}) {
        char target[PATH_MAX] = {};
        const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
        std::fprintf(stderr, "fd%d=%s\n", fd, n > 0 ? target : "");
    }
    char folder[PATH_MAX] = {};
    std::fprintf(stderr, "cwd=%s\n", getcwd(folder, sizeof folder) ? folder : "");
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        variables.emplace_back(*variable);
    }
    std::sort(variables.begin(), variables.end());
    std::string environment;
    for (const std::string& variable : variables) {
        environment += (environment.empty() ? "" : "|") + variable;
    }
    std::fprintf(stderr, "env=%s\n", environment.c_str());
    int parentDeath = 0;
    prctl(PR_GET_PDEATHSIG, &parentDeath, 0, 0, 0);
    std::fprintf(stderr, "pdeathsig=%d\n", parentDeath);
    // Asked to by a file beside it, it tries to create the file named there, as a core writing
    // through a provider path would.
    std::string target;
    if (std::getline(std::ifstream(std::string(argv[0]) + ".write"), target) && !target.empty()) {
        const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        std::fprintf(stderr, "write=%s\n", fd >= 0 ? "done" : "refused");
        if (fd >= 0) {
            close(fd);
        }
    }
#endif
    // A line the caller's text could have put there: a terminal control and a carriage return
    // that would write a forged line over it.
    std::fprintf(stderr, "forged \x1b[2J\r[info] FORGED\n");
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
