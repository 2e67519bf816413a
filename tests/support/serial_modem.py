#!/usr/bin/python3
"""A scripted AT-command modem on one end of a pty pair, for the serial tests.

It records every byte the program sends, answers commands as told, and after CONNECT
relays the line to real far-side programs (lrzsz, gkermit), each on a pty of its own, one
after the other. It can drop the line or corrupt or interrupt at byte n, stay silent, and
pace the line to a baud rate. Events go to standard output, one a line:
READY, CMD <command>, CONNECT, FAR <i> START, FAR <i> EXIT <code>, DROPPED, CLOSED.
"""
import argparse
import errno
import fcntl
import os
import select
import shlex
import signal
import subprocess
import sys
import termios
import time
import tty


def event(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


class Pacer:
    def __init__(self, baud):
        self.rate = baud / 10.0 if baud else 0
        self.start = time.monotonic()
        self.sent = 0

    def allowance(self):
        if not self.rate:
            return 65536
        return max(0, int((time.monotonic() - self.start) * self.rate) - self.sent)

    def took(self, n):
        self.sent += n


class Modem:
    def __init__(self, a):
        self.a = a
        self.record = open(a.record, "ab", buffering=0) if a.record else None
        self.line = None
        self.far = None
        self.far_fd = None
        self.far_index = 0
        self.far_queue = list(a.far or [])
        self.pending_up = b""
        self.counted = {"up": 0, "down": 0}
        self.pace = {"up": Pacer(a.pace), "down": Pacer(a.pace)}
        self.corrupted = False
        self.interrupted = False

    # --- the line to the program ---
    def open_line(self):
        while not os.path.exists(self.a.port):
            time.sleep(0.01)
        self.line = os.open(self.a.port, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.line)
        event("READY")

    def read_line_bytes(self, timeout):
        r, _, _ = select.select([self.line], [], [], timeout)
        if not r:
            return b""
        try:
            data = os.read(self.line, 4096)
        except OSError:
            data = b""
        if not data:
            self.closed()
        if self.record:
            self.record.write(data)
        return data

    def closed(self):
        event("CLOSED")
        # A far side that is finishing (writing its file, waiting for the last word of the
        # protocol) gets a moment before it is stopped.
        if self.far is not None:
            try:
                code = self.far.wait(timeout=3)
                event("FAR %d EXIT %d" % (self.far_index, code))
                self.far = None
            except subprocess.TimeoutExpired:
                pass
        self.stop_far()
        sys.exit(0)

    def say(self, text):
        if text:
            os.write(self.line, text.encode("latin-1"))

    # --- command mode ---
    def command_mode(self):
        buf = b""
        while True:
            data = self.read_line_bytes(1.0)
            for b in data:
                ch = bytes([b])
                if self.a.echo and not self.a.silent:
                    os.write(self.line, ch)
                if ch in (b"\r", b"\n"):
                    cmd = buf.decode("latin-1").strip()
                    buf = b""
                    if not cmd:
                        continue
                    event("CMD " + cmd)
                    if self.a.silent:
                        continue
                    if cmd.upper().startswith("ATD"):
                        reply = self.a.dial_reply
                        if reply == "SILENT":
                            continue
                        self.say("\r\n" + reply + "\r\n")
                        if reply.upper().startswith("CONNECT") or reply.strip() in ("1", "5", "10", "12"):
                            event("CONNECT")
                            return
                    elif self.a.init_reply != "SILENT":
                        self.say("\r\n" + self.a.init_reply + "\r\n")
                else:
                    buf += ch

    def login(self):
        for prompt in ("Username: ", "Password: "):
            self.say(prompt)
            got = b""
            while not got.endswith(b"\r"):
                data = self.read_line_bytes(1.0)
                for b in data:
                    got += bytes([b])
                    # Typed characters come back one by one, as a host echoes them.
                    os.write(self.line, bytes([b]))
                    time.sleep(0.002)
            event("LOGIN " + got.decode("latin-1").strip())
        self.say("\r\nWelcome\r\n")

    # --- far sides ---
    def start_far(self):
        if not self.far_queue:
            return False
        cmd = self.far_queue.pop(0)
        # The far side reads a pty (its terminal settings apply there) and writes into a
        # pipe: a program that flushes its terminal as it exits cannot throw away its last
        # bytes before we have read them, as it could on a pty of its own.
        master, slave = os.openpty()
        tty.setraw(slave)
        out_r, out_w = os.pipe()
        err = open(os.path.join(self.a.far_dir, "far%d.err" % self.far_index), "wb")
        def own_terminal():
            # The pty is the far side's controlling terminal, as a login line would be.
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        self.far = subprocess.Popen(shlex.split(cmd), stdin=slave, stdout=out_w, stderr=err,
                                    cwd=self.a.far_dir, preexec_fn=own_terminal)
        os.close(slave)
        os.close(out_w)
        err.close()
        self.far_in = master
        self.far_fd = out_r
        event("FAR %d START" % self.far_index)
        if self.pending_up:
            os.write(self.far_in, self.pending_up)
            self.pending_up = b""
        return True

    def drain_far(self):
        # A far side that exits right after its last word (rb's final ACK) can do so between
        # our select and the exit check: what it wrote is still waiting and must reach the line.
        for fd in (self.far_fd, self.far_in):
            os.set_blocking(fd, False)
            while True:
                try:
                    data = os.read(fd, 4096)
                except (BlockingIOError, OSError):
                    break
                if not data:
                    break
                data, dropped = self.faults("down", data)
                os.write(self.line, data)
                if dropped:
                    self.drop()

    def far_ended(self):
        self.drain_far()
        os.close(self.far_fd)
        os.close(self.far_in)
        self.far_fd = None
        code = self.far.wait()
        event("FAR %d EXIT %d" % (self.far_index, code))
        self.far = None
        self.far_index += 1
        self.start_far()

    def stop_far(self):
        if self.far is not None:
            try:
                os.killpg(self.far.pid, signal.SIGKILL)
            except OSError:
                pass

    # --- faults on the relayed bytes ---
    def faults(self, direction, data):
        a = self.a
        start = self.counted[direction]
        self.counted[direction] += len(data)
        end = self.counted[direction]
        if a.corrupt_at is not None and direction == a.corrupt_dir and not self.corrupted and start <= a.corrupt_at < end:
            i = a.corrupt_at - start
            data = data[:i] + bytes([data[i] ^ 0x55]) + data[i + 1:]
            self.corrupted = True
        if a.interrupt_at is not None and direction == a.interrupt_dir and not self.interrupted \
                and end > a.interrupt_at and self.far is not None:
            self.interrupted = True
            os.kill(self.far.pid, signal.SIGINT)
        if a.drop_at is not None and direction == a.drop_dir and end > a.drop_at:
            data = data[:max(0, a.drop_at - start)]
            return data, True
        return data, False

    def drop(self):
        event("DROPPED")
        self.stop_far()
        os.close(self.line)
        sys.exit(0)

    def relay(self):
        while True:
            fds = [self.line] + ([self.far_fd, self.far_in] if self.far_fd is not None else [])
            r, _, _ = select.select(fds, [], [], 0.005 if self.a.pace else 0.05)
            if self.line in r:
                n = self.pace["up"].allowance()
                if n > 0:
                    try:
                        data = os.read(self.line, min(n, 4096))
                    except OSError:
                        data = b""
                    if not data:
                        self.closed()
                    if self.record:
                        self.record.write(data)
                    self.pace["up"].took(len(data))
                    data, dropped = self.faults("up", data)
                    if self.far_fd is not None:
                        try:
                            os.write(self.far_in, data)
                        except OSError:
                            pass
                    else:
                        self.pending_up += data
                    if dropped:
                        self.drop()
            if self.far_fd is not None and self.far_fd in r:
                n = self.pace["down"].allowance()
                if n > 0:
                    try:
                        data = os.read(self.far_fd, min(n, 4096))
                    except OSError as e:
                        if e.errno != errno.EIO:
                            raise
                        data = b""
                    if not data:
                        self.far_ended()
                        continue
                    self.pace["down"].took(len(data))
                    data, dropped = self.faults("down", data)
                    os.write(self.line, data)
                    if dropped:
                        self.drop()
            # What the far side writes to its terminal rather than to its output (lrzsz's
            # cancel goes to both) is on the line too.
            if self.far_fd is not None and self.far_in in r:
                try:
                    data = os.read(self.far_in, 4096)
                except OSError:
                    data = b""
                if data:
                    data, dropped = self.faults("down", data)
                    os.write(self.line, data)
                    if dropped:
                        self.drop()
            # A far side that has exited but left a child holding its output open.
            if self.far is not None and self.far.poll() is not None and self.far_fd not in r:
                self.far_ended()
            if self.pace_wait():
                time.sleep(0.002)

    def pace_wait(self):
        return self.a.pace and (self.pace["up"].allowance() == 0 or self.pace["down"].allowance() == 0)

    def run(self):
        self.open_line()
        if self.a.no_dial:
            event("CONNECT")
        else:
            self.command_mode()
        if self.a.login:
            self.login()
        if self.a.junk:
            self.say(self.a.junk)
        if self.a.ascii_send:
            with open(self.a.ascii_send, "rb") as f:
                os.write(self.line, f.read() + b"\x1a")
        self.start_far()
        self.relay()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", required=True)
    p.add_argument("--record")
    p.add_argument("--echo", action="store_true")
    p.add_argument("--silent", action="store_true")
    p.add_argument("--init-reply", default="OK")
    p.add_argument("--dial-reply", default="CONNECT 57600")
    p.add_argument("--login", action="store_true")
    p.add_argument("--no-dial", action="store_true", help="connected from the start (benchmarks)")
    p.add_argument("--junk")
    p.add_argument("--ascii-send")
    p.add_argument("--far", action="append")
    p.add_argument("--far-dir", default=".")
    p.add_argument("--pace", type=int, default=0)
    p.add_argument("--drop-at", type=int)
    p.add_argument("--drop-dir", default="down", choices=["up", "down"])
    p.add_argument("--corrupt-at", type=int)
    p.add_argument("--corrupt-dir", default="down", choices=["up", "down"])
    p.add_argument("--interrupt-at", type=int)
    p.add_argument("--interrupt-dir", default="down", choices=["up", "down"])
    Modem(p.parse_args()).run()


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    main()
