// Writes a benchmark project of about SIZE megabytes, for measuring whole programs:
//   make_bench_project SIZE_MB OUTPUT

#include "BenchProjects.h"
#include "TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: make_bench_project SIZE_MB OUTPUT\n");
        return 2;
    }
    try {
        loamgraft::test::WriteFileBytes(argv[2],
                                        loamgraft::bench::ProjectOfAbout(std::int64_t{std::atoi(argv[1])} << 20));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_bench_project: %s\n", e.what());
        return 1;
    }
    return 0;
}
