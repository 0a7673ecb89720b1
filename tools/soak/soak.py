#!/usr/bin/env python3
"""Soak: the autoplaying player (--autoplay-session) plays the game headless with the null renderer
for a given simulated time, one process per leg on one save folder, cycling the ordinary and the
headband build, the four languages, and the chapter, character and pet each leg starts with (a
closed one is kept closed by the game). The game checks its save at launch and after every run
("session: audit" lines); this tool fails the soak on a failed check, a chapter best that falls
between legs, a save moved aside, a sanitizer report or a non-zero exit, and samples each leg's
resident memory (VmRSS) as it plays. Once the scene after each run has loaded, the game reports its
resident set, its live heap and the heap the allocator holds from the system, so a rise of the
resident set can be told apart from growth of what the game keeps; this tool gives their medians per
simulated hour (and with --rss-flat-percent fails a leg whose RSS medians spread more after its first
hour).

    tools/soak/soak.py --exe build/varnetide --assets build/assets --hours 1
    ASAN_OPTIONS=quarantine_size_mb=0:thread_local_quarantine_size_kb=0:intercept_tls_get_addr=0 \
    tools/soak/soak.py --exe build-asan/varnetide --assets build-asan/assets --hours 24 --one-process \
        --rss-flat-percent 5

(With the sanitizer's quarantine on, its 256 MB of freed blocks go back to the size classes they
came from, which never shrink, so the resident set creeps up for hours while the live heap stays
flat: measure flatness with the quarantine off, look for sanitizer reports with it on.)
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

LANGUAGES = [0, 1, 7, 8]
CHAPTERS, CHARACTERS, PETS = 6, 3, 6
# Once the scene after a run has loaded: memory at one run's end compares with another's.
MEMORY = re.compile(r"^session: memory after-run scene=(\d+) rssKiB=(\d+) at=(\d+) heapKiB=(\d+) heapReservedKiB=(\d+)")
SANITIZER = re.compile(r"ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer")
AUDIT = re.compile(r"^session: audit (\S+) (ok|FAILED) level=(\d+) exp=(-?\d+) coins=(-?\d+) stars=(-?\d+) "
                   r"best=([\d,]+) open=(\d+)/(\d+)/(\d+)(?: rssKiB=(\d+) at=(\d+)"
                   r"(?: heapKiB=(\d+) heapReservedKiB=(\d+))?)?")


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def hourly_medians(samples):
    """The median of (simulated second, KiB) samples in each simulated hour that has any, in order."""
    hours = {}
    for at, kib in samples:
        hours.setdefault(at // 3600, []).append(kib)
    return [sorted(v)[len(v) // 2] for _, v in sorted(hours.items())]


def run_leg(args, leg, save_dir, sim_seconds):
    headband = leg % 2 == 1
    language = LANGUAGES[(leg // 2) % len(LANGUAGES)]
    start = f"{leg % CHAPTERS},{(leg // 2) % CHARACTERS},{leg % PETS}"
    cmd = [args.exe, "--headless", "--renderer", "null", "--mute", "--autoplay-session",
           "--assets", args.assets, "--save-dir", save_dir, "--seconds", str(sim_seconds),
           "--seed", str(args.seed + leg), "--language", str(language), "--start-run", start,
           "--store", "accept" if leg % 4 < 2 else "decline"]
    if headband:
        cmd.append("--headband")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
    started = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env,
                            errors="replace")
    samples = []

    def sample():
        while proc.poll() is None:
            kib = rss_kib(proc.pid)
            if kib is not None:
                samples.append((round(time.monotonic() - started, 2), kib))
            time.sleep(args.sample_seconds)

    sampler = threading.Thread(target=sample, daemon=True)
    sampler.start()
    audits, memory, sanitizer, failures = [], [], [], []
    log = open(args.log, "a") if args.log else None
    for line in proc.stderr:
        if log:
            log.write(line)
        line = line.rstrip("\n")
        m = AUDIT.match(line)
        if m:
            audits.append(m)
        elif MEMORY.match(line):
            g = MEMORY.match(line).groups()
            memory.append({"scene": int(g[0]), "rssKiB": int(g[1]), "at": int(g[2]), "heapKiB": int(g[3]),
                           "heapReservedKiB": int(g[4])})
        elif "save check failed" in line:
            failures.append(line)
        if SANITIZER.search(line):
            sanitizer.append(line)
    status = proc.wait()
    sampler.join()
    if log:
        log.close()
    return {
        "leg": leg, "headband": headband, "language": language, "startRun": start, "exit": status,
        "wallSeconds": round(time.monotonic() - started, 2), "audits": audits, "memory": memory, "failures": failures,
        "sanitizer": sanitizer[:20], "rssKiB": samples,
    }


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--exe", required=True)
    p.add_argument("--assets", required=True)
    p.add_argument("--hours", type=float, default=1.0, help="simulated hours in all")
    p.add_argument("--leg-seconds", type=float, default=450.0, help="simulated seconds per process")
    p.add_argument("--one-process", action="store_true", help="play the whole time in one process")
    p.add_argument("--rss-flat-percent", type=float,
                   help="fail a leg whose hourly medians of RSS at run ends spread more than this after its first hour")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--save-dir", help="the save folder (a fresh temporary one by default)")
    p.add_argument("--sample-seconds", type=float, default=0.5, help="wall seconds between RSS samples")
    p.add_argument("--report", help="write the figures as JSON here")
    p.add_argument("--log", help="append everything the game writes to stderr to this file")
    args = p.parse_args()
    if args.one_process:
        args.leg_seconds = args.hours * 3600.0
    if args.leg_seconds > 86400.0:
        p.error("a leg plays at most 24 simulated hours (the game's --seconds stops at a day)")

    save_dir = args.save_dir or tempfile.mkdtemp(prefix="varnetide-soak-")
    os.makedirs(save_dir, exist_ok=True)
    total = args.hours * 3600.0
    played, leg, problems = 0.0, 0, []
    best_floor = [0] * CHAPTERS
    runs = 0
    opened = {"chapters": "", "characters": "", "pets": ""}
    legs = []
    while played + 1e-6 < total:
        seconds = min(args.leg_seconds, total - played)
        r = run_leg(args, leg, save_dir, seconds)
        where = f"leg {leg} (headband={r['headband']}, language={r['language']}, start {r['startRun']})"
        if r["exit"] != 0:
            problems.append(f"{where}: exit status {r['exit']}")
        problems += [f"{where}: {f}" for f in r["failures"]]
        problems += [f"{where}: sanitizer: {s}" for s in r["sanitizer"]]
        if not r["audits"]:
            problems.append(f"{where}: no save check ran")
        for m in r["audits"]:
            if m.group(1) != "launch":
                runs += 1
            best = [int(b) for b in m.group(7).split(",")]
            for c, b in enumerate(best[:CHAPTERS]):
                if b < best_floor[c]:
                    problems.append(f"{where}: chapter {c} best fell from {best_floor[c]} to {b}")
                best_floor[c] = max(best_floor[c], b)
            opened = {"chapters": m.group(8), "characters": m.group(9), "pets": m.group(10)}
            last = m
        moved = [f for f in os.listdir(save_dir) if ".corrupt-" in f]
        if moved:
            problems.append(f"{where}: the save was moved aside: {moved}")
        rss = [kib for _, kib in r["rssKiB"]]
        # Memory at each run's end: at the audit (the run scene is being taken down) and, the
        # comparable figure, once the next scene has loaded.
        ends = [m for m in r["audits"] if m.group(11) and m.group(1) != "launch"]
        at_runs = [(int(m.group(12)), int(m.group(11))) for m in ends]
        settled = r["memory"]
        later = [s["rssKiB"] for s in settled if s["at"] >= 3600]
        if later:
            spread = (max(later) - min(later)) * 100.0 / min(later)
            print(f"soak: {where}: RSS after run ends after the first hour: {len(later)} samples, "
                  f"{min(later)}..{max(later)} KiB ({spread:.1f} %), last {later[-1]} KiB", flush=True)
        # Like with like: the scene a run leads to (the chapter list, the power-up scene) holds
        # its own pictures, so each scene's samples make their own series.
        for scene in sorted({s["scene"] for s in settled}):
            own = [s for s in settled if s["scene"] == scene]
            figures = {name: hourly_medians([(s["at"], s[key]) for s in own])
                       for name, key in (("RSS", "rssKiB"), ("live heap", "heapKiB"),
                                         ("heap taken from the system", "heapReservedKiB"))}
            figures["RSS less the live heap"] = hourly_medians([(s["at"], s["rssKiB"] - s["heapKiB"]) for s in own])
            for name, medians in figures.items():
                print(f"soak: {where}: scene {scene}: median {name} after run ends per simulated hour (KiB): "
                      f"{medians}", flush=True)
            medians = figures["RSS"]
            if len(medians) > 2:
                rise = (max(medians[1:]) - min(medians[1:])) * 100.0 / min(medians[1:])
                print(f"soak: {where}: scene {scene}: hourly RSS medians after the first hour lie within "
                      f"{rise:.1f} %", flush=True)
                if args.rss_flat_percent is not None and rise > args.rss_flat_percent:
                    problems.append(f"{where}: scene {scene}: hourly RSS medians after the first hour spread "
                                    f"{rise:.1f} %, more than {args.rss_flat_percent} %")
        legs.append({k: v for k, v in r.items() if k not in ("audits", "memory")} | {
            "runs": sum(1 for m in r["audits"] if m.group(1) != "launch"),
            "rssFirstKiB": rss[0] if rss else None, "rssLastKiB": rss[-1] if rss else None,
            "rssPeakKiB": max(rss) if rss else None, "simulatedSeconds": seconds, "rssAtRunEnds": at_runs,
            "memoryAfterRunEnds": settled})
        print(f"soak: {where}: {seconds:.0f} s simulated in {r['wallSeconds']} s, "
              f"{legs[-1]['runs']} runs, RSS first/last/peak "
              f"{legs[-1]['rssFirstKiB']}/{legs[-1]['rssLastKiB']}/{legs[-1]['rssPeakKiB']} KiB, exit {r['exit']}",
              flush=True)
        played += seconds
        leg += 1
    summary = {"simulatedSeconds": played, "legs": leg, "runs": runs, "problems": problems,
               "open": opened, "best": best_floor, "saveDir": save_dir}
    if 'last' in locals():
        summary["lastAudit"] = last.group(0)
    if args.report:
        with open(args.report, "w") as f:
            json.dump(summary | {"legDetails": legs}, f, indent=1)
    print(f"soak: {played / 3600.0:.2f} simulated hours, {leg} legs, {runs} runs, open {opened}, best {best_floor}")
    for problem in problems:
        print("soak: PROBLEM " + problem)
    print("soak: " + ("FAILED" if problems else "passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
