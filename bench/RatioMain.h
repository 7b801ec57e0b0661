#pragma once

// Benchmarks that compare our code with a peer in one run. Register pairs named
// "GROUP:ours" and "GROUP:peer"; RunWithRatios runs every benchmark with repetitions and prints,
// for each group, both medians and the ratio ours / peer against the goal.

namespace loamgraft::bench {

// What the two sides of a comparison do, printed with the results so that a reader can judge
// whether the peer does the same work as ours.
struct Sides {
    const char* ours;
    const char* peer;
};

// Returns 0 when every ratio met the goal, and, with `oursMilliseconds` above 0, every median of
// ours stayed within it; 1 otherwise.
int RunWithRatios(int argc, char** argv, const char* title, const Sides& sides, double goal,
                  double oursMilliseconds = 0);

}  // namespace loamgraft::bench
