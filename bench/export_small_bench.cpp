// `tessora export --jobs 2` of 500 small pictures against two processes of a
// small libvips program doing the same work (bench/vips/small_export.c), both
// held to the same two cores; and beside them `--jobs 1`, and libvips writing
// its PNG rows with all five filters as the files tessora writes have them. Skipped when libvips
// was not found at build time (scripts/install-deps --test installs it).

#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "bench_statistics.h"
#include "bench_summary.h"
#include "bench_support.h"

namespace {

using bench::median;

// Every figure in the summary comes from these numbers: 500 pictures go through each of the four
// set-ups, three times each, and the median of the three is what gets compared.
constexpr int small_pictures = 500;
constexpr int small_width = 640;
constexpr int small_height = 480;
constexpr double small_export_goal = 0.8;
constexpr int small_export_repetitions = 3;
constexpr int reference_processes = 2;

// The first two processors this process may use, for every child.
cpu_set_t two_cores() {
    // Takes the cores from the parent's own allowed set rather than assuming 0 and 1, since a
    // container or taskset may forbid those. With processors 4 to 7 allowed, for example, the
    // result holds 4 and 5.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    cpu_set_t two;
    CPU_ZERO(&two);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    }
    return two;
}

// Starts `arguments` on `cores` with its output silenced; the child's id, or -1.
pid_t start(const std::vector<std::string>& arguments, const cpu_set_t& cores) {
    // Both the parent, with the child's id, and a failed fork, with -1, leave at the next line;
    // only the child goes on. Its affinity is set before the exec because it survives it, so
    // threads the new program starts stay on the same cores.
    const pid_t child = ::fork();
    if (child != 0) return child;
    sched_setaffinity(0, sizeof cores, &cores);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(127);
    // The pointers refer to the strings in `arguments`, which must stay unchanged until the exec;
    // execv also needs the closing null pointer and takes argv[0] as a path, without searching
    // PATH.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// The test for a positive id has to come first: waitpid with -1 would wait for any child and could
// take the status of another one. An exit code other than 0, such as the 127 of a failed exec, or
// death by a signal counts as failure.
bool finished_well(pid_t child) {
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A fresh output folder for one run; the wall time of `run` in it.
template <typename Run>
double timed_in_fresh_folder(const std::filesystem::path& folder, Run run, bool& ok) {
    // Clearing and creating the folder happens before the clock starts, so neither is timed. `run`
    // stands left of `&& ok` so that it still runs after an earlier failure, while `ok`, once
    // false, stays false.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const bench::Clock::time_point start = bench::Clock::now();
    ok = run(folder.string()) && ok;
    return bench::milliseconds_since(start);
}

void BM_Target_export_small_vs_libvips(benchmark::State& state) {
#if !defined(TESSORA_VIPS_SMALL_EXPORT)
    // After SkipWithError the loop below makes no pass; it is there because a benchmark is
    // expected to go through its state.
    state.SkipWithError("libvips was not found when the benchmarks were built");
    for (auto _ : state) {
    }
#else
    std::vector<std::string> pictures;
    for (int i = 0; i < small_pictures; ++i) {
        pictures.push_back(bench::cached_jpeg_picture_sized(small_width, small_height, i));
    }
    const cpu_set_t cores = two_cores();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tessora-export-small-bench";
    const auto ours = [&](int jobs) {
        // `jobs` is captured by value because the returned lambda outlives the call that made it;
        // the pictures and cores belong to the benchmark function and can be held by reference.
        return [&, jobs](const std::string& output) {
            std::vector<std::string> arguments{TESSORA_PROGRAM,      "export",   "--jobs",
                                               std::to_string(jobs), "--output", output};
            arguments.insert(arguments.end(), pictures.begin(), pictures.end());
            return finished_well(start(arguments, cores));
        };
    };
    const auto libvips = [&](bool all_filters) {
        return [&, all_filters](const std::string& output) {
            std::vector<pid_t> children;
            for (int process = 0; process < reference_processes; ++process) {
                std::vector<std::string> arguments{TESSORA_VIPS_SMALL_EXPORT};
                if (all_filters) arguments.push_back("--all-filters");
                arguments.push_back(output);
                // Deals the pictures out in turn: process 0 gets 0, 2, ... 498 and process 1 gets
                // 1, 3, ... 499, so 250 each.
                for (std::size_t i = process; i < pictures.size(); i += reference_processes) {
                    arguments.push_back(pictures[i]);
                }
                children.push_back(start(arguments, cores));
            }
            bool ok = true;
            // Waiting begins only once all children are started, so they run side by side. Each
            // child is waited for even after one has failed, which leaves none running into the
            // next timing.
            for (const pid_t child : children) ok = finished_well(child) && ok;
            return ok;
        };
    };
    std::vector<double> two_jobs, one_job, reference, same_filters;
    bool ok = true;
    for (auto _ : state) {
        for (int repetition = 0; repetition < small_export_repetitions; ++repetition) {
            // The four set-ups take turns within a repetition, so a slow spell of the machine
            // touches all of them instead of one alone.
            reference.push_back(timed_in_fresh_folder(folder, libvips(false), ok));
            same_filters.push_back(timed_in_fresh_folder(folder, libvips(true), ok));
            two_jobs.push_back(timed_in_fresh_folder(folder, ours(2), ok));
            one_job.push_back(timed_in_fresh_folder(folder, ours(1), ok));
        }
    }
    std::filesystem::remove_all(folder);
    if (!ok) state.SkipWithError("an export failed");
    // Below 1 means tessora is faster: 800 ms against 1000 ms gives 0.8, which just meets the
    // goal. The verdict uses the unrounded ratio, so 0.8004 is printed as 0.800 and still missed.
    const double ratio = median(two_jobs) / median(reference);
    state.counters["two_jobs_ms"] = median(two_jobs);
    state.counters["one_job_ms"] = median(one_job);
    state.counters["libvips_ms"] = median(reference);
    state.counters["libvips_all_filters_ms"] = median(same_filters);
    state.counters["ratio"] = ratio;
    state.counters["goal"] = small_export_goal;
    char line[600];
    std::snprintf(line, sizeof line,
                  "%-33s --jobs 2 %7.0f ms  two libvips processes %7.0f ms  ratio %.3f  goal <= %.2f: %s\n"
                  "  %-32s --jobs 1 %7.0f ms; libvips writing PNG rows with all five filters as tessora's files have "
                  "them %7.0f ms (ratio %.3f)\n"
                  "  %-32s (%d pictures of %d x %d on two cores)",
                  "Target/export_small_vs_libvips", median(two_jobs), median(reference), ratio, small_export_goal,
                  ratio <= small_export_goal ? "met" : "MISSED", "", median(one_job), median(same_filters),
                  median(two_jobs) / median(same_filters), "", small_pictures, small_width, small_height);
    bench::set_summary_lines("export_small_vs_libvips", line);
#endif
}

// One iteration is enough, as the repetitions are made inside it; the time the library itself
// reports covers all twelve exports together.
BENCHMARK(BM_Target_export_small_vs_libvips)
    ->Name("Target/export_small_vs_libvips")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
