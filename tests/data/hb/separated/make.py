#!/usr/bin/env python3
"""Writes a study whose answers separate the items completely: 6 items, 4 versions of 8 sets of 3, 60
respondents, each picking the lowest-numbered item shown best and the highest worst.

    python3 make.py   (in this folder)
"""
import random

rng = random.Random(3)
items = 6
design = [[rng.sample(range(1, items + 1), 3) for _ in range(8)] for _ in range(4)]
with open("design.csv", "w") as f:
    f.write("Version,Set,Item1,Item2,Item3\n")
    for v, sets in enumerate(design, 1):
        for s, shown in enumerate(sets, 1):
            f.write(f"{v},{s},{shown[0]},{shown[1]},{shown[2]}\n")
with open("respondents.csv", "w") as f:
    for r in range(1, 61):
        v = rng.randrange(4)
        fields = [r, v + 1]
        for shown in design[v]:
            fields += [shown.index(min(shown)) + 1, shown.index(max(shown)) + 1]
        f.write(",".join(map(str, fields)) + "\n")
