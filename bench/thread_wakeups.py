#!/usr/bin/env python3
"""thread_wakeups.py PID SECONDS [PERIOD_MS]: when the threads of a running process wake up.

Samples the voluntary context switches of every thread of PID (/proc/PID/task/*/status) every
2 ms for SECONDS, and groups the samples at which any count rose into bursts (a gap of more than
a third of PERIOD_MS ends a burst). A program that sleeps between its ticks shows one burst per
tick; every further burst is a wake-up between ticks. Prints the bursts and switches counted, and the first few bursts with the switches of each
thread (by thread id; /proc/PID/task/TID/comm names them).

Run it beside the ornament on any display, e.g. bench/thread_wakeups.py "$(pidof lightstring)" 10
at the starting speed (500 ms)."""
import os, sys, time

def switches(pid):
    counts = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        counts[tid] = int(line.split()[1])
        except OSError:
            pass
    return counts

def main():
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    period = float(sys.argv[3]) if len(sys.argv) > 3 else 500.0
    gap = period / 3000.0
    last = switches(pid)
    rises = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        time.sleep(0.002)
        now = switches(pid)
        rose = {t: now[t] - last.get(t, 0) for t in now if now[t] > last.get(t, 0)}
        if rose:
            rises.append((time.monotonic(), rose))
        last = now
    bursts = []
    for at, rose in rises:
        if bursts and at - bursts[-1]["end"] <= gap:
            bursts[-1]["end"] = at
            for t, n in rose.items():
                bursts[-1]["threads"][t] = bursts[-1]["threads"].get(t, 0) + n
        else:
            bursts.append({"start": at, "end": at, "threads": dict(rose)})
    total = sum(sum(b["threads"].values()) for b in bursts)
    print(f"bursts {len(bursts)} switches {total} seconds {seconds:g} expected_ticks {seconds * 1000 / period:g}")
    for b in bursts[:6]:
        print(f"  +{(b['start'] - rises[0][0]) * 1000:8.1f} ms  {b['threads']}")

main()
