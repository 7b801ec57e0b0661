/*
 * Runs the registered benchmarks and turns their results into a verdict on ours against the peer.
 * While the library reports to the console, a reporter derived from its own also stores each
 * benchmark's median in milliseconds by name. Once all runs are over, the stored names are paired
 * by their endings, and each pair's ratio is printed and checked against the goal. The result
 * becomes the program's exit code, so a script can tell whether the goals were met.
 */
#include "RatioMain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace loamgraft::bench {

namespace {

// Keeps the median of every benchmark while the console shows the usual report.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Only the median aggregate is kept, not the mean or deviation. The function name is the
        // name as registered, without the suffixes the library adds for options such as real time,
        // so the search for ":ours" and ":peer" works on it.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                FMedians[run.run_name.function_name] = run.GetAdjustedRealTime() / 1e6 * TimeUnitFactor(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    // Milliseconds by benchmark name.
    const std::map<std::string, double>& Medians() const { return FMedians; }

private:
    // Nanoseconds in one unit; the caller divides by 1e6 to get milliseconds, so 2500 microseconds
    // become 2500 / 1e6 * 1e3 = 2.5.
    static double TimeUnitFactor(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kSecond: return 1e9;
        }
        return 1;
    }

    std::map<std::string, double> FMedians;
};

}  // namespace

int RunWithRatios(int argc, char** argv, const char* title, const Sides& sides, double goal, double oursMilliseconds)
{
    // Repetitions give a median that one slow run cannot move; more can be asked for.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=7";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    // Placed after the program name but before the user's own arguments, so that a flag given on
    // the command line is parsed later and wins. Both strings must outlive Initialize, since args
    // only points into them.
    args.insert(args.begin() + 1, {repetitions.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    if (oursMilliseconds > 0)
        std::printf("\n%s (goal: ours / peer <= %.2f, ours <= %.0f ms)\n", title, goal, oursMilliseconds);
    else
        std::printf("\n%s (goal: ours / peer <= %.2f)\n", title, goal);
    std::printf("  ours: %s\n  peer: %s\n", sides.ours, sides.peer);
    std::printf("%-36s %12s %12s %8s\n", "case", "ours ms", "peer ms", "ratio");
    // Stays true until a pair misses a goal. A benchmark without its partner, for instance when a
    // filter left one out, is skipped and does not count.
    bool met = true;
    for (const auto& [name, ours] : collector.Medians()) {
        const auto colon = name.rfind(":ours");
        if (colon == std::string::npos)
            continue;
        const std::string group = name.substr(0, colon);
        const auto peer = collector.Medians().find(group + ":peer");
        if (peer == collector.Medians().end())
            continue;
        // Ours at 30 ms and the peer at 24 ms give 1.25, which still meets a goal of 1.25.
        const double ratio = ours / peer->second;
        const bool slow = oursMilliseconds > 0 && ours > oursMilliseconds;
        met = met && ratio <= goal && !slow;
        std::printf("%-36s %12.3f %12.3f %8.2f%s%s\n", group.c_str(), ours, peer->second, ratio,
                    ratio <= goal ? "" : "  above goal", slow ? "  slower than the goal" : "");
    }
    benchmark::Shutdown();
    return met ? 0 : 1;
}

}  // namespace loamgraft::bench
