#include <gtest/gtest.h>

#include <cstring>

#ifdef _WIN32
int holdListenerChild();
#endif

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The process tests start this program again as a listener they can end.
    if (argc > 1 && std::strcmp(argv[1], "--hold-listener") == 0) {
        return holdListenerChild();
    }
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
