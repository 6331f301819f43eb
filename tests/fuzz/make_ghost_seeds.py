#!/usr/bin/env python3
# Writes the ghost file fuzz target's seeds (tests/fuzz/ghost_file_seeds/): small ghosts
# of the seeds' course whose values sit next to what the reader must refuse, so one
# mutation reaches them: positions near the largest float, a quaternion off unit
# length, splits at the edges of the run. Run from anywhere; the output is committed.
import os
import struct

COURSE = 0x5346C0DE
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ghost_file_seeds")


def ghost(finish, splits, samples, version=1):
    out = b"SFGH" + struct.pack("<HHIiI", version, 20, COURSE, finish, len(splits))
    out += b"".join(struct.pack("<i", s) for s in splits)
    out += struct.pack("<I", len(samples))
    for (x, y, z), (qx, qy, qz, qw), thrust in samples:
        out += struct.pack("<7fB", x, y, z, qx, qy, qz, qw, thrust)
    return out


UNIT = (0.0, 0.0, 0.0, 1.0)
seeds = {
    # Opposite positions at the reader's bound: the blend between them stays finite.
    "at_the_bound.ghost": ghost(150, [0, 150], [((1e6, -1e6, 1e6), UNIT, 1), ((-1e6, 1e6, -1e6), UNIT, 0),
                                                ((1e6, 0.0, 0.0), UNIT, 1)]),
    # Far out on both sides, their distance just short of the largest float: a larger
    # one (one byte of either changed) makes the blend between them overflow.
    "huge_positions.ghost": ghost(100, [-1, 100], [((1.8e38, 0.5, -2.0), UNIT, 0), ((-1.5e38, 0.5, -2.0), UNIT, 1),
                                                   ((0.0, 0.0, 0.0), UNIT, 0)]),
    "turning.ghost": ghost(100, [50], [((0.0, 0.0, 0.0), (0.0, 0.7071068, 0.0, 0.7071068), 0),
                                       ((1.0, 0.0, -3.0), (0.0, -0.7071068, 0.0, -0.7071068), 1)]),
    "newer_version.ghost": ghost(100, [100], [((0.0, 0.0, 0.0), UNIT, 0)], version=2),
}
os.makedirs(HERE, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
