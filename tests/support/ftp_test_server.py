#!/usr/bin/python3
"""A loopback FTP server for the tests of the FTP component and of the session programs.

Serves a folder to one user, with faults on request, until it is killed. Prints "PORT <n>"
once it listens, then one line per event: "LOGIN <user>", "STOR <path>" (path from the root,
once the file is stored), "STALL <path>" (an upload it stopped reading or a download it
stopped sending), "SILENT <command>" (a command it left unanswered), "RETR <name>",
"DELE <path>", "HOOK <path> <exit code>" (an --on-upload command that ran), and "PASV",
"EPSV", "PORT", "EPRT" for the way each data connection is made.
With --transfer-times, each stored upload also gives "TRANSFER <seconds> <path>": the time
from the command that set up its data connection to the file being stored.
"""

import argparse
import os
import shlex
import subprocess
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def event(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--fail-stor", action="append", default=[],
                        help="answer 550 to every STOR of this name")
    parser.add_argument("--fail-stor-once", action="append", default=[],
                        help="answer 550 to the first STOR of this name only")
    parser.add_argument("--drop-retr", action="append", default=[],
                        help="close the session halfway through RETR of this name")
    parser.add_argument("--fake-entry", action="append", default=[],
                        help="list this name in every folder listing as well")
    parser.add_argument("--no-mlsd", action="store_true", help="offer LIST only")
    parser.add_argument("--stall-stor-once", action="append", default=[],
                        help="stop reading the first upload of this name after its first bytes")
    parser.add_argument("--stall-retr-once", action="append", default=[],
                        help="stop sending the first download of this name after its first bytes")
    parser.add_argument("--no-reply", action="append", default=[],
                        help="never answer this command (a verb such as DELE), nor any after it")
    parser.add_argument("--drop-stor-once", action="append", default=[],
                        help="close the session after the first bytes of the first upload of this name")
    parser.add_argument("--short-stor", action="append", default=[],
                        help="keep only half of the bytes of every upload of this name, and say 226")
    parser.add_argument("--drop-retr-once", action="append", default=[],
                        help="like --drop-retr, for the first RETR of this name only")
    parser.add_argument("--fail-dele", action="append", default=[],
                        help="answer 550 to every DELE of this name")
    parser.add_argument("--fail-list", action="store_true", help="answer 550 to every listing")
    parser.add_argument("--listing-body", help="send the bytes of this file as every listing")
    parser.add_argument("--no-greeting", action="store_true",
                        help="take connections but never greet")
    parser.add_argument("--transfer-times", action="store_true",
                        help="say how long each stored upload took, from its data connection on")
    parser.add_argument("--on-upload",
                        help="a command run with the path of each completed upload, before the server "
                             "answers again")
    parser.add_argument("--on-upload-after-listings", type=int, default=0,
                        help="run it only when this many folder listings have followed the upload")
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    failed_once = set()
    broken_once = set()  # the first upload or download of a name that was broken off
    waiting_uploads = []  # [path, listings still to come] for --on-upload-after-listings

    def run_hook(path):
        code = subprocess.call(shlex.split(args.on_upload) + [path])
        event("HOOK %s %d" % (relative(path), code))

    def relative(path):
        return "/" + os.path.relpath(os.path.realpath(path), root).replace(os.sep, "/")

    class FakeEntriesFS(AbstractedFS):
        def format_list(self, basedir, listing, ignore_err=True):
            yield from super().format_list(basedir, listing, ignore_err)
            for name in args.fake_entry:
                yield ("-rw-r--r--   1 owner    group           7 Jan 02 09:30 %s\r\n" % name).encode("utf8")

        def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
            yield from super().format_mlsx(basedir, listing, perms, facts, ignore_err)
            for name in args.fake_entry:
                yield ("modify=20260102093000;size=7;type=file; %s\r\n" % name).encode("utf8")

    class DroppingProducer:
        """Sends the first half of a file, then closes the whole session."""

        def __init__(self, handler, data):
            self.handler = handler
            self.data = data[: len(data) // 2]

        def more(self):
            if self.data:
                chunk, self.data = self.data, b""
                return chunk
            self.handler.close()
            return b""

    class FaultyDTP(DTPHandler):
        """Receives uploads, stalling or dropping the first one of a name when asked, and
        sends downloads, stalling the first one of a name when asked."""

        stalled = False
        stalled_sending = False

        def handle_read(self):
            super().handle_read()
            if self.file_obj is None or self._closed:
                return
            name = os.path.basename(self.file_obj.name)
            key = ("STOR", name)
            if key in broken_once:
                return
            if name in args.stall_stor_once:
                broken_once.add(key)
                self.stalled = True
                self.file_obj.flush()
                event("STALL " + relative(self.file_obj.name))
            elif name in args.drop_stor_once:
                broken_once.add(key)
                self.file_obj.flush()
                self.cmd_channel.close()

        handle_read_event = handle_read  # the base class binds its own under this name

        def readable(self):
            if self.stalled:
                return False
            return super().readable()

        def handle_write(self):
            super().handle_write()
            if self.file_obj is None or self._closed or self.receive:
                return
            name = os.path.basename(self.file_obj.name)
            key = ("RETR", name)
            if name in args.stall_retr_once and key not in broken_once:
                broken_once.add(key)
                self.stalled_sending = True
                event("STALL " + relative(self.file_obj.name))

        def writable(self):
            if self.stalled_sending:
                return False
            return super().writable()

    class Handler(FTPHandler):
        proto_cmds = dict(FTPHandler.proto_cmds)
        if args.no_mlsd:
            del proto_cmds["MLSD"]
            del proto_cmds["MLST"]
        dtp_handler = FaultyDTP

        def handle(self):
            if not args.no_greeting:
                super().handle()

        def pre_process_command(self, line, cmd, arg):
            if cmd in args.no_reply or self.silent:
                self.silent = True
                event("SILENT " + cmd)
                return None
            return super().pre_process_command(line, cmd, arg)

        silent = False

        def on_login(self, username):
            event("LOGIN " + username)

        data_connection_asked = None

        def on_file_received(self, file):
            if os.path.basename(file) in args.short_stor:
                os.truncate(file, os.path.getsize(file) // 2)
            event("STOR " + relative(file))
            if args.transfer_times and self.data_connection_asked is not None:
                took = time.monotonic() - self.data_connection_asked
                event("TRANSFER %.3f %s" % (took, relative(file)))
            if args.on_upload:
                if args.on_upload_after_listings > 0:
                    waiting_uploads.append([file, args.on_upload_after_listings])
                else:
                    run_hook(file)

        def data_connection(self, kind):
            self.data_connection_asked = time.monotonic()
            event(kind)

        def count_listing(self):
            for waiting in list(waiting_uploads):
                waiting[1] -= 1
                if waiting[1] <= 0:
                    waiting_uploads.remove(waiting)
                    run_hook(waiting[0])

        def listing_fault(self):
            """Answers a listing with the fault asked for; False when none was."""
            if args.fail_list:
                self.respond("550 Listing not available.")
                return True
            if args.listing_body:
                with open(args.listing_body, "rb") as f:
                    self.push_dtp_data(f.read(), cmd="LIST")
                return True
            return False

        def ftp_LIST(self, path):
            self.count_listing()
            if not self.listing_fault():
                return super().ftp_LIST(path)
            return None

        def ftp_MLSD(self, path):
            self.count_listing()
            if not self.listing_fault():
                return super().ftp_MLSD(path)
            return None

        def ftp_STOR(self, file, mode="w"):
            name = os.path.basename(file)
            if name in args.fail_stor:
                self.respond("550 Not allowed.")
                return None
            if name in args.fail_stor_once and name not in failed_once:
                failed_once.add(name)
                self.respond("550 Not allowed this time.")
                return None
            return super().ftp_STOR(file, mode)

        def ftp_RETR(self, file):
            name = os.path.basename(file)
            event("RETR " + name)
            once = name in args.drop_retr_once and ("RETR", name) not in broken_once
            if once:
                broken_once.add(("RETR", name))
            if name in args.drop_retr or once:
                with open(file, "rb") as f:
                    data = f.read()
                self.push_dtp_data(DroppingProducer(self, data), isproducer=True, cmd="RETR")
                return None
            return super().ftp_RETR(file)

        def ftp_DELE(self, path):
            if os.path.basename(path) in args.fail_dele:
                self.respond("550 Not allowed.")
                return None
            result = super().ftp_DELE(path)
            if not os.path.exists(path):
                event("DELE " + relative(path))
            return result

        def ftp_PASV(self, line):
            self.data_connection("PASV")
            return super().ftp_PASV(line)

        def ftp_EPSV(self, line):
            self.data_connection("EPSV")
            return super().ftp_EPSV(line)

        def ftp_PORT(self, line):
            self.data_connection("PORT")
            return super().ftp_PORT(line)

        def ftp_EPRT(self, line):
            self.data_connection("EPRT")
            return super().ftp_EPRT(line)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, root, perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.abstracted_fs = FakeEntriesFS
    Handler.passive_ports = None
    Handler.permit_foreign_addresses = False
    Handler.auth_failed_timeout = 0.01

    server = FTPServer(("127.0.0.1", 0), Handler)
    event("PORT %d" % server.socket.getsockname()[1])
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
