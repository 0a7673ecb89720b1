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

With --aim the rare phases (a bingo ticket, a purchase, the star store, a run's result, a
continuation offer) are aimed at: the player is given the phase as its goal (--session-goal), heads
for it through the menus and says when its next move starts the phase's save write ("session: goal
NAME armed"); the game is started with --stall-writes, so it announces and holds each kill point of
a write (after each change inside an InfoMgr::Batch, half the temporary file written, before and
after its rename: "session: window POINT"), and most kills land inside that hold. The others land
at a random moment just after the armed move (inside a bingo ticket's spin, between its price and
its prize). The summary counts the kills aimed at each phase, those that reached it, and the kill
points they landed in.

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
# The phases whose writes are over within a frame or two: with --aim the player heads for them.
AIMED = {"bingo", "purchase", "store", "result", "offer"}
AUDIT = re.compile(r"^session: audit (\S+) (ok|FAILED) .*best=([\d,]+)")
SANITIZER = re.compile(r"ERROR: (Address|Leak|Memory)Sanitizer|runtime error:")


class Game:
    def __init__(self, args, save_dir, seed, headband, seconds, start_run=None, goal=None):
        cmd = [args.exe, "--flush-ledger", save_dir + ".ledger", "--headless", "--renderer", "null", "--mute",
               "--autoplay-session", "--assets", args.assets, "--save-dir", save_dir, "--seconds", str(seconds),
               "--seed", str(seed), "--store", "accept"]
        if headband:
            cmd.append("--headband")
        if start_run:
            cmd += ["--start-run", start_run]
        if goal:
            cmd += ["--session-goal", goal, "--stall-writes", str(args.stall_ms)]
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

    def wait_for(self, prefix, timeout, start=0):
        """The index of the first line from `start` on that begins with `prefix`, or None."""
        deadline = time.monotonic() + timeout
        seen = start
        with self.cond:
            while True:
                for i in range(seen, len(self.lines)):
                    if self.lines[i][1].startswith(prefix):
                        return i
                seen = len(self.lines)
                left = deadline - time.monotonic()
                if left <= 0 or self.proc.poll() is not None:
                    return None
                self.cond.wait(left)

    def wait_for_phase(self, target, timeout):
        return self.wait_for("session: phase " + target, timeout) is not None

    def kill(self, hold_seconds=0.0):
        """Kills the game; returns the phase it was in and the kill point of a write it was held
        at (None when it was not inside a hold)."""
        at = time.monotonic()
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        self.reader.join()
        phase, point = "before the first phase", None
        for t, line in self.lines:
            if t > at:
                break
            if line.startswith("session: phase "):
                phase, point = line[len("session: phase "):], None
            elif line.startswith("session: window "):
                point = line[len("session: window "):] if at - t < hold_seconds else None
            elif line.startswith("session: goal "):
                continue
            elif line.startswith("session: "):
                point = None
        return phase, point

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
    p.add_argument("--aim", action="store_true",
                   help="head for the rare phases (" + ", ".join(sorted(AIMED)) + ") and kill inside their writes")
    p.add_argument("--stall-ms", type=int, default=20,
                   help="with --aim: how long the game holds at each kill point of a write")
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
    aimed, points = collections.Counter(), collections.Counter()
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
        # In turn, so every phase gets its share of the kills.
        target = TARGETS[k % len(TARGETS)]
        # Half the starts go straight into a run (as --start-run does), so runs, results and offers
        # come within the phase timeout; the others start on the title.
        into_run = target in ("run", "result", "offer") or (target == "loading" and k % 4 < 2)
        aiming = args.aim and target in AIMED
        if aiming and target in ("result", "offer"):
            into_run = k % 2 == 0  # the other half go through the menus, buying the offer's item on the way
        # The headband build's title lets nobody through on the desktop: aimed menu goals need the other.
        headband = k % 2 == 1 and not (aiming and not into_run)
        game = Game(args, save_dir, args.seed * 100003 + k, headband=headband, seconds=86400,
                    start_run=f"{rng.randrange(6)},{rng.randrange(3)},{rng.randrange(6)}" if into_run else None,
                    goal=target if aiming else None)
        hold = 0.0
        if aiming:
            armed = game.wait_for(f"session: goal {target} armed", args.phase_timeout)
            reached = armed is not None
            if reached and rng.random() < 0.75:
                # Inside the hold at one of the first kill points of the write the armed move
                # starts: the first change of a batch, a later one, the file half written, the rename.
                window = armed
                for _ in range(rng.randrange(1, 5)):
                    after = game.wait_for("session: window ", args.phase_timeout, window + 1)
                    if after is None:
                        break
                    window = after
                reached = window != armed
                hold = args.stall_ms / 1000.0
                time.sleep(rng.uniform(0.0, 0.8 * hold))
            else:
                # Anywhere just after the armed move: a ticket's spin, the frames around the write.
                time.sleep(rng.uniform(0.0, 0.05))
        else:
            reached = game.wait_for_phase(target, args.phase_timeout)
            # Somewhere inside the phase: a purchase's write takes microseconds, a run seconds.
            time.sleep(rng.uniform(0.0, 0.004 if target in ("purchase", "store", "bingo") else 0.05))
        if game.proc.poll() is not None:
            problems.append(f"kill {k}: the game stopped by itself with status {game.proc.returncode}")
            check_lines(game, f"kill {k}")
            continue
        phase, point = game.kill(hold)
        per_phase[phase.split(" ")[0]] += 1
        if point:
            # Held at a kill point after the armed move: inside the write aimed at.
            points[f"{target if aiming else phase.split(' ')[0]} at {point}"] += 1
        # A purchase or a bingo ticket is over within a frame or two; the phase line after it may
        # come before the kill, so the aimed-at phase is counted too.
        aimed[target + ("" if reached else " (not reached)")] += 1
        check_lines(game, f"kill {k} (in {phase}{' at ' + point if point else ''})")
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
          f"kills per phase: {dict(sorted(per_phase.items()))}; aimed at: {dict(sorted(aimed.items()))}; "
          f"inside a write: {sum(points.values())} {dict(sorted(points.items()))}")
    for problem in problems[:50]:
        print("killtest: PROBLEM " + problem)
    print("killtest: " + ("FAILED" if problems else "passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
