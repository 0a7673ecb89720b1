#!/usr/bin/env python3
"""Kill test: starts the desktop host with the autoplaying player (--autoplay-session) on one save
folder, kills it with SIGKILL at a random instant of a chosen phase (loading, a run, the result
screen, a purchase, the bingo, the star store and its poll, the menus, the background), and starts
it again on the same save, many times over. After every kill the save must load without being moved
aside (no settings.txt.corrupt-*), the game's launch check of the record must pass (coins and stars
not negative, every open entry's predecessor open, experience within its level's curve: a run's
results, a level-up, a purchase or an opening that landed only in part shows there), and no
chapter best may fall. With --flush-ledger the game writes a line per flush (the record's hash
and whether an InfoMgr::Batch was open); the record a kill leaves must be one of the flushed ones
(or the record the test started from), and no flush may have happened inside a batch: so every
batched write (a run's results, a purchase, an upgrade, an achievement with its reward) is on disk
wholly or not at all. The phase is the player's last "session: phase" line before the kill.

    tools/soak/killtest.py --exe build/varnetide --assets build/assets --kills 1000
"""
import argparse
import collections
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

# A player some weeks in, with coins and stars to spend, so purchases, openings and bingo tickets
# come often; written only when the save folder holds no record yet (--fresh-save skips it).
SOME_PROGRESS = """varnetide-settings 1
UserLevel = int 30
UserExp = int 0
total_coin_cnt = int 900000
total_star_cnt = int 400
end
"""
TARGETS = ["loading", "run", "result", "purchase", "bingo", "store", "menu", "background", "offer"]
AUDIT = re.compile(r"^session: audit (\S+) (ok|FAILED) .*best=([\d,]+)")
SANITIZER = re.compile(r"ERROR: (Address|Leak|Memory)Sanitizer|runtime error:")


class Game:
    def __init__(self, args, save_dir, seed, headband, seconds, start_run=None):
        cmd = [args.exe, "--flush-ledger", save_dir + ".ledger", "--headless", "--renderer", "null", "--mute", "--autoplay-session", "--assets",
               args.assets, "--save-dir", save_dir, "--seconds", str(seconds), "--seed", str(seed),
               "--store", "accept"]
        if headband:
            cmd.append("--headband")
        if start_run:
            cmd += ["--start-run", start_run]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
        self.lines = []  # (monotonic time, line)
        self.cond = threading.Condition()
        self.proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                     env=env, errors="replace")
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stderr:
            with self.cond:
                self.lines.append((time.monotonic(), line.rstrip("\n")))
                self.cond.notify_all()
        with self.cond:
            self.cond.notify_all()

    def wait_for_phase(self, target, timeout):
        deadline = time.monotonic() + timeout
        seen = 0
        with self.cond:
            while True:
                for _, line in self.lines[seen:]:
                    if line.startswith("session: phase " + target):
                        return True
                seen = len(self.lines)
                left = deadline - time.monotonic()
                if left <= 0 or self.proc.poll() is not None:
                    return False
                self.cond.wait(left)

    def kill(self):
        at = time.monotonic()
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        self.reader.join()
        phase = "before the first phase"
        for t, line in self.lines:
            if t > at:
                break
            if line.startswith("session: phase "):
                phase = line[len("session: phase "):]
        return phase

    def finish(self):
        status = self.proc.wait()
        self.reader.join()
        return status


def fnv1a(data):
    h = 14695981039346656037
    for c in data:
        h = ((h ^ c) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--exe", required=True)
    p.add_argument("--assets", required=True)
    p.add_argument("--kills", type=int, default=50)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--save-dir", help="the save folder (a fresh temporary one by default)")
    p.add_argument("--phase-timeout", type=float, default=4.0,
                   help="wall seconds to wait for the chosen phase before killing anyway")
    p.add_argument("--fresh-save", action="store_true", help="start from an empty record")
    args = p.parse_args()
    rng = random.Random(args.seed)
    save_dir = args.save_dir or tempfile.mkdtemp(prefix="varnetide-kill-")
    os.makedirs(save_dir, exist_ok=True)
    record = os.path.join(save_dir, "settings.txt")
    if not args.fresh_save and not os.path.exists(record):
        with open(record, "w") as f:
            f.write(SOME_PROGRESS)

    initial = fnv1a(open(record, "rb").read()) if os.path.exists(record) else None
    ledger_path = save_dir + ".ledger"
    aimed = collections.Counter()
    problems, per_phase, best_floor, launches = [], collections.Counter(), None, 0

    def check_lines(game, where):
        nonlocal best_floor, launches
        for _, line in game.lines:
            m = AUDIT.match(line)
            if m:
                if m.group(1) == "launch":
                    launches += 1
                if m.group(2) != "ok":
                    problems.append(f"{where}: {line}")
                best = [int(b) for b in m.group(3).split(",")]
                if best_floor is not None:
                    for c, (b, floor) in enumerate(zip(best, best_floor)):
                        if b < floor:
                            problems.append(f"{where}: chapter {c} best fell from {floor} to {b}")
                best_floor = best if best_floor is None else [max(a, b) for a, b in zip(best, best_floor)]
            elif "save check failed" in line or SANITIZER.search(line):
                problems.append(f"{where}: {line}")
            elif line.startswith("varnetide:") and ("lock" in line or "cannot" in line):
                problems.append(f"{where}: {line}")
        moved = [f for f in os.listdir(save_dir) if ".corrupt-" in f]
        if moved:
            problems.append(f"{where}: the save was moved aside: {moved}")
        flushed, in_batch = set(), 0
        if os.path.exists(ledger_path):
            for entry in open(ledger_path):
                parts = entry.split()
                if len(parts) == 3 and parts[0] == "flush":
                    flushed.add(parts[1])
                    in_batch += parts[2] == "batch=1"
        if in_batch:
            problems.append(f"{where}: {in_batch} flush(es) happened inside a batch")
        if os.path.exists(record):
            now = fnv1a(open(record, "rb").read())
            if now != initial and now not in flushed:
                problems.append(f"{where}: the record on disk ({now}) is not one the game flushed")
        flushes[0] = len(flushed)

    flushes = [0]
    if os.path.exists(ledger_path):
        os.unlink(ledger_path)
    started = time.monotonic()
    for k in range(args.kills):
        target = TARGETS[k % len(TARGETS)] if k < len(TARGETS) else rng.choice(TARGETS)
        # Half the starts go straight into a run (as --start-run does), so runs, results and offers
        # come within the phase timeout; the others start on the title.
        into_run = target in ("run", "result", "offer") or (target == "loading" and k % 4 < 2)
        game = Game(args, save_dir, args.seed * 100003 + k, headband=k % 2 == 1, seconds=1e6,
                    start_run=f"{rng.randrange(6)},{rng.randrange(3)},{rng.randrange(6)}" if into_run else None)
        reached = game.wait_for_phase(target, args.phase_timeout)
        # Somewhere inside the phase: a purchase's write takes microseconds, a run seconds.
        time.sleep(rng.uniform(0.0, 0.004 if target in ("purchase", "store", "bingo") else 0.05))
        if game.proc.poll() is not None:
            problems.append(f"kill {k}: the game stopped by itself with status {game.proc.returncode}")
            check_lines(game, f"kill {k}")
            continue
        phase = game.kill()
        per_phase[phase.split(" ")[0]] += 1
        # A purchase or a bingo ticket is over within a frame or two; the phase line after it may
        # come before the kill, so the aimed-at phase is counted too.
        aimed[target + ("" if reached else " (not reached)")] += 1
        check_lines(game, f"kill {k} (in {phase})")
        if (k + 1) % 100 == 0:
            print(f"killtest: {k + 1} kills in {time.monotonic() - started:.0f} s, {len(problems)} problems",
                  flush=True)

    # The last start plays a while and ends by itself: the save must still load and pass.
    game = Game(args, save_dir, args.seed * 100003 + args.kills, headband=False, seconds=30)
    status = game.finish()
    check_lines(game, "final start")
    if status != 0:
        problems.append(f"final start: exit status {status}")
    print(f"killtest: {args.kills} kills in {time.monotonic() - started:.0f} s wall, {launches} launch checks, "
          f"{flushes[0]} distinct records flushed; "
          f"kills per phase: {dict(sorted(per_phase.items()))}; aimed at: {dict(sorted(aimed.items()))}")
    for problem in problems[:50]:
        print("killtest: PROBLEM " + problem)
    print("killtest: " + ("FAILED" if problems else "passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
