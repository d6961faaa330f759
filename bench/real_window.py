#!/usr/bin/env python3
"""The game program itself, started as a player starts it, in a window on an X server of its
own (Xvfb), and measured from outside: peak memory of a first start (empty data folder) and of
a later one, the first frame from exec, the costliest frame of all (the first ones included),
CPU of an idle lobby and of a waiting table (the program's threads and the X server's), and
input-to-frame latency (a key pushed through the X server, to the frame that shows it).
Headless: speed in multiples of real time, the ledger's bytes per round, and its share of the
headless CPU (sampled with perf, when there is one).

    bench/real_window.py BUILD/app/razuzo

Prints one line per figure; bench/run reads them. The program writes its frames' times to the
file named by RAZUZO_FRAME_TRACE, on the monotonic clock this script reads as well."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time


def now_ns():
    return time.monotonic_ns()  # CLOCK_MONOTONIC: std::chrono::steady_clock's clock


def cpu_ns(pid, named=""):
    """CPU time of every thread of a process (or those whose name begins so), in nanoseconds
    (schedstat: finer than ticks)."""
    total = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return 0
    for tid in tasks:
        try:
            if named:
                with open(f"/proc/{pid}/task/{tid}/comm") as f:
                    if not f.read().startswith(named):
                        continue
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


class Xvfb:
    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()
        self.pid = self.process.pid
        self._x = None

    def key(self, name):
        """Presses and releases a key through XTest; returns when the server has taken both."""
        if self._x is None:
            x11 = ctypes.CDLL("libX11.so.6")
            xtst = ctypes.CDLL("libXtst.so.6")
            x11.XOpenDisplay.restype = ctypes.c_void_p
            x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
            x11.XStringToKeysym.restype = ctypes.c_ulong
            x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
            x11.XKeysymToKeycode.restype = ctypes.c_ubyte
            x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
            x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
            xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
            display = x11.XOpenDisplay(self.display.encode())
            if not display:
                raise RuntimeError("cannot reach the X server")
            self._x = (x11, xtst, display)
        x11, xtst, display = self._x
        code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
        x11.XSync(display, 0)
        sent = now_ns()
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
        x11.XSync(display, 0)
        return sent

    def stop(self):
        self.process.terminate()
        self.process.wait()


class Game:
    """One run of the program in the window, with its frame trace."""

    def __init__(self, program, display, data, args=()):
        self.trace = data.rstrip("/") + ".frame-trace"  # beside the folder: a first start finds it empty
        env = dict(os.environ, DISPLAY=display, RAZUZO_FRAME_TRACE=self.trace, SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)
        self.started = now_ns()  # before exec: the program's own start is part of the figure
        self.process = subprocess.Popen([program, "--data-dir", data, "--seed", "1", *args], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.pid = self.process.pid
        self.rusage = None

    def lines(self):
        try:
            with open(self.trace) as f:
                return [line.split() for line in f if line.endswith("\n")]
        except OSError:
            return []

    def frames(self):
        return [(int(l[1]), int(l[2]), l[3] == "1", int(l[4]), int(l[5])) for l in self.lines()
                if l[0] == "frame" and len(l) == 6]

    def presents(self):
        """(presented, the frame's start) of every drawn frame."""
        return [(at, start) for _, _, shown, at, start in self.frames() if shown]

    def wait_for(self, test, timeout):
        """Polls the trace until test(lines) gives something; that, or None on time out."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = test(self.lines())
            if found is not None:
                return found
            if self.process.poll() is not None:
                return None
            time.sleep(0.01)
        return None

    def first_present(self, timeout=20):
        return self.wait_for(lambda lines: next((int(l[4]) for l in lines if l[0] == "frame" and l[3] == "1"), None),
                             timeout)

    def own_peak(self):
        """The program's own high-water mark of resident memory, in MiB, while it runs."""
        try:
            with open(f"/proc/{self.pid}/status") as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1]) / 1024.0
        except OSError:
            pass
        return float("nan")

    def stop(self):
        self.own = self.own_peak()  # its children (a probe, a maker of sounds) are not in it
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)  # SDL turns it into a quit: the run ends as closing does
        try:
            _, status, self.rusage = os.wait4(self.pid, 0)
        except ChildProcessError:
            status = 0
        try:
            self.process.wait(timeout=1)
        except subprocess.TimeoutExpired:
            pass
        return status

    def peak_mib(self):
        """The largest of the program and the children it waited for."""
        return self.rusage.ru_maxrss / 1024.0 if self.rusage else float("nan")


def share(pid, seconds):
    before, wall = cpu_ns(pid), now_ns()
    time.sleep(seconds)
    return cpu_ns(pid) - before, now_ns() - wall


def sound_ns(pid):
    """CPU time of the program's sound threads (SDL names them SDLAudio...), in nanoseconds."""
    return cpu_ns(pid, "SDLAudio")


def idle_cpu(game, xvfb, seconds):
    """Percent of one core: the program's threads, the X server's; and of the program's, its sound's."""
    before_game, before_x, before_sound, wall = cpu_ns(game.pid), cpu_ns(xvfb.pid), sound_ns(game.pid), now_ns()
    time.sleep(seconds)
    elapsed = now_ns() - wall
    return (100.0 * (cpu_ns(game.pid) - before_game) / elapsed, 100.0 * (cpu_ns(xvfb.pid) - before_x) / elapsed,
            100.0 * (sound_ns(game.pid) - before_sound) / elapsed)


def say(line):
    print(line, flush=True)


def costliest(start, frames):
    """The dearest frame after the first (which makes the art, and is in the first frame's time)."""
    if len(frames) < 2:
        return
    worst = max(frames[1:], key=lambda f: f[1])
    say(f"{start}: costliest frame {worst[1] / 1e6:.2f} ms (frame {worst[0]} of {len(frames)}), "
        f"the first {frames[0][1] / 1e6:.1f} ms")


def window_figures(program, xvfb):
    data = tempfile.mkdtemp(prefix="razuzo-real-window-", dir="/var/tmp")
    try:
        # A first start: nothing in the data folder; it probes the graphics and makes the music.
        game = Game(program, xvfb.display, data, ["--autoplay"])
        first = game.first_present()
        time.sleep(15.0)  # long enough for the music to be made, as a player's first minutes
        game.stop()
        if first is not None:
            say(f"first start: first frame {(first - game.started) / 1e6:.0f} ms from exec")
        say(f"first start: peak memory {game.own:.1f} MiB, {game.peak_mib():.1f} MiB with its child processes")
        costliest("first start", game.frames())

        # A later start, playing itself for as long.
        os.remove(game.trace)
        game = Game(program, xvfb.display, data, ["--autoplay"])
        first = game.first_present()
        time.sleep(10.0)
        game.stop()
        if first is not None:
            say(f"later start: first frame {(first - game.started) / 1e6:.0f} ms from exec")
        say(f"later start: peak memory {game.own:.1f} MiB, {game.peak_mib():.1f} MiB with its child processes")
        costliest("later start", game.frames())

        # The lobby, nobody touching it; then keys that each change what it shows.
        os.remove(game.trace)
        game = Game(program, xvfb.display, data)
        if game.first_present() is None:
            game.stop()
            return
        time.sleep(3.0)
        own, server, sound = idle_cpu(game, xvfb, 6.0)
        say(f"idle lobby: {own + server:.2f} % of a core ({own:.2f} % the game, {server:.2f} % the X server; "
            f"of the game's, {sound:.2f} % the sound's thread)")
        latencies, waits = [], []
        for press in range(16):
            sent = xvfb.key("123"[(press + 1) % 3])
            time.sleep(0.2 + 0.011 * press)  # not in step with the frames
            shown = [(at, start) for at, start in game.presents() if at >= sent]
            if shown:
                latencies.append((shown[0][0] - sent) / 1e6)
                waits.append(max(shown[0][1] - sent, 0) / 1e6)  # before the frame that shows it began
        if latencies:
            say(f"key to frame: {sum(latencies) / len(latencies):.1f} ms mean, {max(latencies):.1f} ms worst "
                f"({len(latencies)} of 16 presses shown); before that frame began: {sum(waits) / len(waits):.1f} ms mean, "
                f"{max(waits):.1f} ms worst")
        # Play: the table, until its first betting is open; then nobody acts.
        xvfb.key("Return")
        betting = game.wait_for(lambda lines: next((int(l[2]) for l in lines if l[0] == "state" and l[1] == "2"), None), 20)
        if betting is not None:
            while now_ns() < betting + 700_000_000:
                time.sleep(0.01)
            drawn = len(game.presents())
            own, server, sound = idle_cpu(game, xvfb, 4.5)
            drawn = len(game.presents()) - drawn
            say(f"waiting table: {own + server:.2f} % of a core ({own:.2f} % the game, {server:.2f} % the X server; "
                f"{drawn} frames drawn in 4.5 s; of the game's, {sound:.2f} % the sound's thread)")
        game.stop()
    finally:
        subprocess.run(["rm", "-rf", data, data + ".frame-trace"])


def headless_figures(program):
    data = tempfile.mkdtemp(prefix="razuzo-real-headless-", dir="/var/tmp")
    try:
        base = ["--headless", "--autoplay", "--data-dir", data, "--seed", "7"]
        subprocess.run([program, *base, "--rounds", "20"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        size = lambda: sum(os.path.getsize(os.path.join(data, n)) for n in os.listdir(data) if n.startswith("settings.db"))
        before = size()
        rounds = 2000
        run = subprocess.run([program, *base, "--rounds", str(rounds)], capture_output=True, text=True)
        m = re.search(r"rounds (\d+) \|.*?\| (\d+)x real time", run.stdout)
        if m:
            say(f"headless: {m[2]}x real time over {m[1]} rounds")
            say(f"ledger: {(size() - before) / int(m[1]):.0f} bytes a round (settings.db growth over {m[1]} rounds)")
    finally:
        subprocess.run(["rm", "-rf", data])


# A sample is the ledger's when its stack holds the store, SQLite, the round's ledger writes,
# the journal, the account, the hand history or the ledger's text.
LEDGER_FRAMES = re.compile(r"SqliteSettingsStore|MemorySettingsStore|RoundLedger|RoundJournal|UserAccount|"
                           r"HandHistory|HistoryReader|ledger_text|kept_round|RoundShuffle::open|LedgerAudit|sqlite3")


def ledger_cpu(program):
    if not shutil.which("perf"):
        return
    data = tempfile.mkdtemp(prefix="razuzo-real-ledger-", dir="/var/tmp")
    try:
        base = ["--headless", "--autoplay", "--data-dir", data, "--seed", "7"]
        subprocess.run([program, *base, "--rounds", "20"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        samples = os.path.join(data, "perf.data")
        rounds = 500
        recorded = subprocess.run(["perf", "record", "-q", "-F", "4000", "--call-graph", "dwarf,16384", "-o", samples,
                                   program, *base, "--rounds", str(rounds)], capture_output=True, text=True)
        if recorded.returncode != 0:
            return
        script = subprocess.run(["perf", "script", "-i", samples, "-F", "comm,ip,sym"], capture_output=True,
                                text=True).stdout
        total = ledger = 0
        stack = []
        for line in script.splitlines() + [""]:
            if line.startswith("\t"):
                stack.append(line)
                continue
            if stack:
                total += 1
                ledger += any(LEDGER_FRAMES.search(frame) for frame in stack)
            stack = []
        if total:
            say(f"ledger cpu: {100.0 * ledger / total:.1f} % of headless CPU ({ledger} of {total} samples, "
                f"{rounds} rounds)")
    finally:
        subprocess.run(["rm", "-rf", data])


def main():
    program = sys.argv[1]
    headless_figures(program)
    ledger_cpu(program)
    xvfb = Xvfb()
    try:
        window_figures(program, xvfb)
    finally:
        xvfb.stop()


if __name__ == "__main__":
    main()
