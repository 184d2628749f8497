#!/usr/bin/env python3
"""Times tallyforge-cli on the standard workload against copying a file of its output's size.

Usage: bench/run_benchmark.py [--build build-bench] [--runs 7] [--workload-script PATH] [--scaling] [--design]

Prints, from one run: the median conversion time, the median copy time and their ratio (target: at most 3),
the peak resident memory of a conversion (target: under 64 MB), the median time of `check` on the same files
against the conversion's (target: at most 1) and its peak memory on the clean files and on the same files
read with wrong options, where every respondent has a problem (it should not grow with the problems), the
median time of `scores` against the conversion's (target: at most 2), also with four segments, weights and
per-respondent counts (target: at most 2), that of `export` per byte written
against the conversion's (target: at most 1), the peak memory of both (target: under 64 MB), and
with --scaling the time per respondent for 2,000, 20,000 and 200,000 respondents (it should stay flat).
With --design, instead, `design` at the standard size (30 items, 5 per set, 12 sets, 300 versions) and a large
one (100/6/25, 1,000 versions): CPU time, peak memory and the pair range it reached (target: seconds).

It times the command line of the bench preset's build: cmake --preset bench && cmake --build --preset bench
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
STANDARD = ["--items", "30", "--versions", "300", "--sets", "12", "--per-set", "5"]


def make_workload(script, folder, respondents):
    out = subprocess.run([sys.executable, script, "--out", folder, "--respondents", str(respondents), *STANDARD],
                         check=True, capture_output=True, text=True).stdout.split()
    return out[0], out[1]


def timed(command, check=True, quiet=False):
    start = time.perf_counter()
    # quiet: the export says on standard error how many tasks it left out, every run
    subprocess.run(command, check=check, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL if quiet else None)
    return time.perf_counter() - start


def write_segments_and_weights(respondents, folder):
    """A segment of four and a weight per respondent, drawn with a fixed seed: the files an analyst keeps."""
    import random
    draw = random.Random(5)
    numbers = [line.split(",", 1)[0] for line in open(respondents) if line.strip()]
    segments, weights = os.path.join(folder, "segments.csv"), os.path.join(folder, "weights.csv")
    with open(segments, "w") as s, open(weights, "w") as w:
        s.write("respondent,segment\n")
        w.write("respondent,weight\n")
        for number in numbers:
            s.write(f"{number},{draw.choice('ABCD')}\n")
            w.write(f"{number},{draw.uniform(0.5, 2):.3f}\n")
    return segments, weights


def convert_command(cli, design, respondents, output):
    return [cli, "--design", design, "--respondents", respondents, "--output", output]


def peak_memory_kib(command, check=True):
    result = subprocess.run(["/usr/bin/time", "-v", *command], check=check, capture_output=True, text=True)
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr).group(1))


def design_figures(cli, folder, runs):
    """CPU time (user + system), peak memory and the report's line of `design` per size, medians of runs."""
    for name, size in (("standard", ["30", "5", "12", "300"]), ("large", ["100", "6", "25", "1000"])):
        cpu, memory, pairs = [], [], ""
        for _ in range(runs):
            command = [cli, "design", "--items", size[0], "--per-set", size[1], "--sets", size[2],
                       "--versions", size[3], "--output", os.path.join(folder, "design.csv")]
            result = subprocess.run(["/usr/bin/time", "-v", *command], check=True, capture_output=True, text=True)
            cpu.append(sum(float(re.search(rf"{kind} time \(seconds\): ([0-9.]+)", result.stderr).group(1))
                           for kind in ("User", "System")))
            memory.append(int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr).group(1)))
            pairs = re.search(r"over all versions: .*?(pairs [^;]*)", result.stderr).group(1)
        print(f"design {name} ({'/'.join(size[:3])} x {size[3]}): median {statistics.median(cpu):.2f} s CPU, "
              f"peak resident memory {statistics.median(memory) / 1024:.1f} MiB, {pairs} (target: seconds)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--workload-script", default=os.path.join(ROOT, "..", "shared", "bench", "make_workload.py"))
    parser.add_argument("--scaling", action="store_true")
    parser.add_argument("--design", action="store_true")
    args = parser.parse_args()
    cli = os.path.join(args.build, "bin", "tallyforge-cli")
    if not os.path.exists(cli):
        sys.exit(f"no {cli}; build it with: cmake --preset bench && cmake --build --preset bench")
    if args.design:
        with tempfile.TemporaryDirectory(prefix="tallyforge-bench-") as folder:
            design_figures(cli, folder, min(args.runs, 3))
        return
    if not os.path.exists(args.workload_script):
        sys.exit(f"no workload generator at {args.workload_script}; pass --workload-script")

    with tempfile.TemporaryDirectory(prefix="tallyforge-bench-") as folder:
        design, respondents = make_workload(args.workload_script, folder, 20000)
        output = os.path.join(folder, "out.vek")
        command = convert_command(cli, design, respondents, output)
        timed(command)  # warm the page cache and create the output once
        size = os.path.getsize(output)
        source = os.path.join(folder, "same-size.bin")
        shutil.copyfile(output, source)
        copy = ["cp", source, os.path.join(folder, "copy.bin")]
        timed(copy)

        conversions, copies = [], []
        for _ in range(args.runs):  # alternate so that both see the same machine load
            conversions.append(timed(command))
            copies.append(timed(copy))
        conversion, copied = statistics.median(conversions), statistics.median(copies)
        print(f"workload: 20,000 respondents, {size / 1e6:.1f} MB task file, {args.runs} alternating runs")
        print(f"conversion median {conversion * 1000:.0f} ms, copy median {copied * 1000:.0f} ms, "
              f"ratio {conversion / copied:.2f} (target <= 3)")
        print(f"peak resident memory {peak_memory_kib(command) / 1024:.1f} MiB (target < 64 MiB)")

        # check finds problems and exits 1 on errors: its status is not a failure here.
        check = [cli, "check", "--design", design, "--respondents", respondents]
        timed(check, check=False)
        checks, conversions = [], []
        for _ in range(args.runs):
            checks.append(timed(check, check=False))
            conversions.append(timed(command))
        checked, converted = statistics.median(checks), statistics.median(conversions)
        print(f"check median {checked * 1000:.0f} ms, conversion median {converted * 1000:.0f} ms, "
              f"ratio {checked / converted:.2f} (target <= 1)")
        for name, extra in (("clean", []), ("every answer a warning (--item-numbers)", ["--item-numbers"]),
                            ("every respondent an error (--best-only)", ["--best-only"])):
            print(f"check peak resident memory, {name}: {peak_memory_kib(check + extra, check=False) / 1024:.1f} MiB")

        scores = [cli, "scores", "--design", design, "--respondents", respondents]
        segments, weights = write_segments_and_weights(respondents, folder)
        scores_segmented = scores + ["--segments", segments, "--weights", weights, "--format", "json",
                                     "--per-respondent", os.path.join(folder, "per-respondent.csv")]
        long_csv = os.path.join(folder, "long.csv")
        export = [cli, "export", "--design", design, "--respondents", respondents, "--output", long_csv]
        timed(scores)
        timed(export, quiet=True)
        long_size = os.path.getsize(long_csv)
        # Copies of files of each output's size, in the same rounds: the system's cost per byte written
        # grows with the file here, so the export's larger file costs more per byte even to copy.
        long_source = os.path.join(folder, "long-size.bin")
        shutil.copyfile(long_csv, long_source)
        long_copy = ["cp", long_source, os.path.join(folder, "long-copy.bin")]
        # Each timed run right after an untimed run of the same command, which leaves it the memory that its
        # own output held: on a virtual machine that hands free memory back to its host, writing into memory
        # freed seconds before costs the system several times as much as into memory just freed, so a command
        # timed right after another that freed a larger file would write into warm memory and the other not.
        def settled(cmd, quiet=False):
            timed(cmd, quiet=quiet)
            return timed(cmd, quiet=quiet)

        scored, segmented, exported, conversions, long_copies, task_copies = [], [], [], [], [], []
        for _ in range(args.runs):
            scored.append(settled(scores))
            segmented.append(settled(scores_segmented))
            exported.append(settled(export, quiet=True))
            conversions.append(settled(command))
            long_copies.append(settled(long_copy))
            task_copies.append(settled(copy))
        scored, segmented, exported, converted, long_copied, task_copied = (
            statistics.median(x) for x in (scored, segmented, exported, conversions, long_copies, task_copies))
        print(f"scores median {scored * 1000:.0f} ms, conversion median {converted * 1000:.0f} ms, "
              f"ratio {scored / converted:.2f} (target <= 2)")
        print(f"scores with 4 segments, weights and per-respondent counts median {segmented * 1000:.0f} ms, "
              f"ratio to the conversion {segmented / converted:.2f} (target <= 2)")
        per_byte = (exported / long_size) / (converted / size)
        print(f"export median {exported * 1000:.0f} ms for {long_size / 1e6:.1f} MB, time per byte against the "
              f"conversion's {per_byte:.2f} (target <= 1)")
        print(f"  against a copy of a file of its size: export {exported / long_copied:.2f}, conversion "
              f"{converted / task_copied:.2f}; a copy of the export's size costs {(long_copied / long_size) / (task_copied / size):.2f} "
              f"per byte of a copy of the task file's size")
        for name, cmd in (("scores", scores), ("scores with segments and weights", scores_segmented),
                          ("export", export)):
            print(f"{name} peak resident memory {peak_memory_kib(cmd) / 1024:.1f} MiB (target < 64 MiB)")

        if args.scaling:
            # Writing 1.5 GB at the top end is bound by the page cache, so each size is also set against a
            # copy of a file of its output's size.
            base = None
            for count in (2000, 20000, 200000):
                sub = os.path.join(folder, f"n{count}")
                d, r = make_workload(args.workload_script, sub, count)
                out = os.path.join(sub, "out.vek")
                cmd = convert_command(cli, d, r, out)
                timed(cmd)
                same = os.path.join(sub, "same-size.bin")
                shutil.copyfile(out, same)
                cp = ["cp", same, os.path.join(sub, "copy.bin")]
                timed(cp)
                runs = [(timed(cmd), timed(cp)) for _ in range(3)]
                seconds = statistics.median(c for c, _ in runs)
                copy_seconds = statistics.median(c for _, c in runs)
                per = seconds / count
                base = base or per
                print(f"{count:>7} respondents: {seconds * 1000:8.0f} ms, {per * 1e6:6.2f} us per respondent "
                      f"({per / base:.2f} x the 2,000 figure), copy of the output {copy_seconds * 1000:.0f} ms "
                      f"(ratio {seconds / copy_seconds:.2f})")
                shutil.rmtree(sub)


if __name__ == "__main__":
    main()
