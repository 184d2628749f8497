#!/usr/bin/env python3
"""Times tallyforge-cli hb against bayesm's rhierMnlRwMixture at equal iterations on the standard workload.

Usage: bench/hb_benchmark.py [--build build] [--respondents 20000] [--iterations 200] [--workload-script PATH]

Prints, from one run: the time per respondent per iteration of hb on one thread and on all cores and that of
bayesm (its sampling alone, without reading the files), their ratios (target: hb at most 1/10 of bayesm's on
one core and on all), and hb's peak resident memory (target: under 64 MB plus the respondents' tasks). Each
program's fixed cost (reading, coding, bayesm's start-up fits) is taken out by also timing a run of a few
iterations. Needs R with bayesm (Debian: r-cran-bayesm).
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


def timed(command):
    """Wall seconds and peak resident KiB of a command, from /usr/bin/time -v."""
    result = subprocess.run(["/usr/bin/time", "-v", *command], capture_output=True, text=True, check=True)
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (?:(\d+):)?(\d+):([\d.]+)", result.stderr)
    seconds = int(wall.group(1) or 0) * 3600 + int(wall.group(2)) * 60 + float(wall.group(3))
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr).group(1))
    return seconds, peak, result.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--respondents", type=int, default=20000)
    parser.add_argument("--iterations", type=int, default=200)
    parser.add_argument("--workload-script", default=os.path.join(ROOT, "..", "shared", "bench", "make_workload.py"))
    args = parser.parse_args()
    if not os.path.exists(args.workload_script):
        sys.exit(f"no workload generator at {args.workload_script}; pass --workload-script")
    cli = os.path.join(args.build, "bin", "tallyforge-cli")
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sys.executable, args.workload_script, "--out", folder, "--respondents",
                        str(args.respondents), *STANDARD], check=True, capture_output=True)
        design = os.path.join(folder, "design.csv")
        answers = os.path.join(folder, "respondents.txt")
        n = args.respondents
        iterations = args.iterations
        few = 2

        def hb(total, threads):
            return timed([cli, "hb", "--design", design, "--respondents", answers, "--burn-in", str(total // 2),
                          "--iterations", str(total - total // 2), "--threads", str(threads), "--format", "csv",
                          "--output", os.path.join(folder, "out.csv")])

        cores = os.cpu_count() or 1
        per = {}
        peak = 0
        for threads in (1, cores):
            long_run, long_peak, _ = hb(iterations, threads)
            short_run, _, _ = hb(few, threads)
            per[threads] = (long_run - short_run) / (iterations - few) / n * 1e6
            peak = max(peak, long_peak)

        def bayesm(total):
            _, _, out = timed(["Rscript", os.path.join(HERE, "hb_bayesm.R"), design, answers, str(total)])
            return float(re.search(r"sampling seconds: ([\d.]+)", out).group(1))

        bayesm_per = (bayesm(iterations) - bayesm(10)) / (iterations - 10) / n * 1e6
        print(f"hb, 1 thread:        {per[1]:.3f} us per respondent per iteration")
        print(f"hb, {cores} threads:       {per[cores]:.3f} us per respondent per iteration")
        print(f"bayesm:              {bayesm_per:.3f} us per respondent per iteration")
        print(f"ratio hb/bayesm, one core:  {per[1] / bayesm_per:.4f} (target: at most 0.1)")
        print(f"ratio hb/bayesm, all cores: {per[cores] / bayesm_per:.4f} (target: at most 0.1)")
        print(f"hb peak memory: {peak / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
