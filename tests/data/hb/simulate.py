#!/usr/bin/env python3
"""Writes the hierarchical Bayes test study: a design, the respondents' answers and their true utilities.

Each respondent's utilities are drawn from a known normal population; each set's best answer is drawn from
the multinomial logit of the utilities and its worst answer, independently, from that of their negatives,
which is the model the sampler fits. About 2 % of the answers are missing (0). The same seed always gives
the same files:

    python3 simulate.py --out . --seed 2026
"""
import argparse
import math
import os
import random

ITEMS = 8
# The population: mean and covariance of the utilities of items 1..7, item 8 being the reference at 0.
MEAN = [1.2, 0.8, 0.4, 0.0, -0.4, -0.8, 0.6]
SPREAD = [1.0, 0.8, 1.2, 0.6, 1.0, 0.7, 0.9]
CORRELATION = 0.3  # between neighbouring items


def covariance():
    p = len(MEAN)
    c = [[0.0] * p for _ in range(p)]
    for i in range(p):
        for j in range(p):
            r = 1.0 if i == j else (CORRELATION if abs(i - j) == 1 else 0.0)
            c[i][j] = r * SPREAD[i] * SPREAD[j]
    return c


def cholesky(a):
    n = len(a)
    low = [[0.0] * n for _ in range(n)]
    for j in range(n):
        low[j][j] = math.sqrt(a[j][j] - sum(low[j][k] ** 2 for k in range(j)))
        for i in range(j + 1, n):
            low[i][j] = (a[i][j] - sum(low[i][k] * low[j][k] for k in range(j))) / low[j][j]
    return low


def pick(rng, utilities):
    weights = [math.exp(u) for u in utilities]
    x = rng.random() * sum(weights)
    for k, w in enumerate(weights):
        x -= w
        if x < 0:
            return k
    return len(weights) - 1


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--out", default=".")
    p.add_argument("--seed", type=int, default=2026)
    p.add_argument("--respondents", type=int, default=300)
    p.add_argument("--versions", type=int, default=10)
    p.add_argument("--sets", type=int, default=12)
    p.add_argument("--per-set", type=int, default=4)
    a = p.parse_args()
    rng = random.Random(a.seed)
    design = [[rng.sample(range(1, ITEMS + 1), a.per_set) for _ in range(a.sets)] for _ in range(a.versions)]
    with open(os.path.join(a.out, "design.csv"), "w") as f:
        f.write("Version,Set," + ",".join(f"Item{k}" for k in range(1, a.per_set + 1)) + "\n")
        for v, sets in enumerate(design, 1):
            for s, items in enumerate(sets, 1):
                f.write(",".join(map(str, [v, s, *items])) + "\n")
    low = cholesky(covariance())
    with open(os.path.join(a.out, "respondents.csv"), "w") as answers, \
            open(os.path.join(a.out, "truth.csv"), "w") as truth:
        truth.write("respondent," + ",".join(f"item{k}" for k in range(1, ITEMS + 1)) + "\n")
        for r in range(1, a.respondents + 1):
            z = [rng.gauss(0, 1) for _ in MEAN]
            beta = [MEAN[i] + sum(low[i][k] * z[k] for k in range(i + 1)) for i in range(len(MEAN))] + [0.0]
            v = rng.randrange(a.versions)
            fields = [100 + r, v + 1]
            for items in design[v]:
                u = [beta[i - 1] for i in items]
                best = pick(rng, u)
                worst = pick(rng, [-x for x in u])
                for position in (best, worst):
                    fields.append(0 if rng.random() < 0.02 else position + 1)
            answers.write(",".join(map(str, fields)) + "\n")
            truth.write(str(100 + r) + "," + ",".join(repr(round(b, 6)) for b in beta) + "\n")


if __name__ == "__main__":
    main()
