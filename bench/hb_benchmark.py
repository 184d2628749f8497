#!/usr/bin/env python3
"""Times tallyforge-cli hb against bayesm's rhierMnlRwMixture at equal iterations on the standard workload.

Usage: bench/hb_benchmark.py [--build build] [--respondents 20000] [--bayesm-respondents 2000]
                             [--iterations 200] [--workload-script PATH]

Prints, from one run: the time per respondent per iteration of hb on one thread (processor time) and on all
cores (the clock's), on the standard workload and on a smaller study of the same design, where bayesm runs
too (its start fits one model per respondent, which takes a quarter of an hour on 20,000); bayesm's processor
time on that study (it runs on one core); the ratios at equal size (target: hb at most 1/10 of bayesm's on
one core and on all); and hb's peak resident memory on the standard workload (target: under 64 MB plus the
respondents' tasks). Each program's fixed cost (reading, coding, bayesm's start) is taken out by also timing
a run of a few iterations. Needs R with bayesm (Debian: r-cran-bayesm).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
STANDARD = ["--items", "30", "--versions", "300", "--sets", "12", "--per-set", "5"]


def timed(command, clock):
    """Seconds (on the clock, or of processor time: user and system) and peak resident KiB of a command, from
    /usr/bin/time -v. On a shared machine a single thread's processor time is the steadier figure."""
    result = subprocess.run(["/usr/bin/time", "-v", *command], capture_output=True, text=True, check=True)
    if clock:
        wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (?:(\d+):)?(\d+):([\d.]+)",
                         result.stderr)
        seconds = int(wall.group(1) or 0) * 3600 + int(wall.group(2)) * 60 + float(wall.group(3))
    else:
        seconds = sum(float(re.search(rf"{kind} time \(seconds\): ([\d.]+)", result.stderr).group(1))
                      for kind in ("User", "System"))
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr).group(1))
    return seconds, peak, result.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--respondents", type=int, default=20000)
    parser.add_argument("--bayesm-respondents", type=int, default=2000)
    parser.add_argument("--iterations", type=int, default=200)
    parser.add_argument("--workload-script", default=os.path.join(ROOT, "..", "shared", "bench", "make_workload.py"))
    args = parser.parse_args()
    if not os.path.exists(args.workload_script):
        sys.exit(f"no workload generator at {args.workload_script}; pass --workload-script")
    cli = os.path.join(args.build, "bin", "tallyforge-cli")
    cores = os.cpu_count() or 1
    few = 2

    def study(folder, respondents):
        subprocess.run([sys.executable, args.workload_script, "--out", folder, "--respondents", str(respondents),
                        *STANDARD], check=True, capture_output=True)
        return os.path.join(folder, "design.csv"), os.path.join(folder, "respondents.txt")

    def hb(files, total, threads, folder):
        return timed([cli, "hb", "--design", files[0], "--respondents", files[1], "--burn-in", str(total // 2),
                      "--iterations", str(total - total // 2), "--threads", str(threads), "--format", "csv",
                      "--output", os.path.join(folder, "out.csv")], clock=threads > 1)

    def hb_per(files, respondents, threads, folder):
        long_run, peak, _ = hb(files, args.iterations, threads, folder)
        short_run, _, _ = hb(files, few, threads, folder)
        return (long_run - short_run) / (args.iterations - few) / respondents * 1e6, peak

    with tempfile.TemporaryDirectory() as big, tempfile.TemporaryDirectory() as small:
        standard = study(big, args.respondents)
        sample = study(small, args.bayesm_respondents)
        rows = {}
        peak = 0
        for threads in (1, cores):
            rows[("standard", threads)], p = hb_per(standard, args.respondents, threads, big)
            peak = max(peak, p)
            rows[("sample", threads)], _ = hb_per(sample, args.bayesm_respondents, threads, small)

        def bayesm(total):
            _, _, out = timed(["Rscript", os.path.join(HERE, "hb_bayesm.R"), *sample, str(total)], clock=False)
            return float(re.search(r"sampling processor seconds: ([\d.]+)", out).group(1))

        short_iterations = 10
        bayesm_per = ((bayesm(args.iterations) - bayesm(short_iterations)) / (args.iterations - short_iterations) /
                      args.bayesm_respondents * 1e6)
        for name, n in (("standard", args.respondents), ("sample", args.bayesm_respondents)):
            for threads in (1, cores):
                print(f"hb, {n} respondents, {threads} thread(s): {rows[(name, threads)]:.3f} us per respondent "
                      f"per iteration")
        print(f"bayesm, {args.bayesm_respondents} respondents: {bayesm_per:.3f} us per respondent per iteration")
        print(f"ratio hb/bayesm, one core:  {rows[('sample', 1)] / bayesm_per:.4f} (target: at most 0.1)")
        print(f"ratio hb/bayesm, all cores: {rows[('sample', cores)] / bayesm_per:.4f} (target: at most 0.1)")
        print(f"hb peak memory, {args.respondents} respondents: {peak / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
