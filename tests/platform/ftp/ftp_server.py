#!/usr/bin/python3
"""A loopback FTP server for the FTP component's tests, with faults on request.

Prints "PORT <n>" once it listens, then one line per event ("LOGIN <user>",
"STOR <name>"), and serves until it is killed.
"""

import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def event(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--fail-stor", default=None, help="answer 550 to STOR of this name")
    parser.add_argument("--drop-retr", default=None,
                        help="drop the connection halfway through RETR of this name")
    parser.add_argument("--fake-entry", default=None, help="list this name as well")
    parser.add_argument("--no-mlsd", action="store_true", help="offer LIST only")
    args = parser.parse_args()

    class FaultyFS(AbstractedFS):
        def format_list(self, basedir, listing, ignore_err=True):
            yield from super().format_list(basedir, listing, ignore_err)
            if args.fake_entry and len(listing) > 1:
                yield ("-rw-r--r--   1 owner    group           7 Jan 02 09:30 %s\r\n"
                       % args.fake_entry).encode("utf8")

        def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
            yield from super().format_mlsx(basedir, listing, perms, facts, ignore_err)
            if args.fake_entry and len(listing) > 1:
                yield ("modify=20260102093000;size=7;type=file; %s\r\n" % args.fake_entry).encode("utf8")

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

    class Handler(FTPHandler):
        proto_cmds = dict(FTPHandler.proto_cmds)
        if args.no_mlsd:
            del proto_cmds["MLSD"]
            del proto_cmds["MLST"]

        def on_login(self, username):
            event("LOGIN " + username)

        def on_file_received(self, file):
            event("STOR " + os.path.basename(file))

        def ftp_STOR(self, file, mode="w"):
            if args.fail_stor and os.path.basename(file) == args.fail_stor:
                self.respond("550 Not allowed.")
                return None
            return super().ftp_STOR(file, mode)

        def ftp_RETR(self, file):
            if args.drop_retr and os.path.basename(file) == args.drop_retr:
                with open(file, "rb") as f:
                    data = f.read()
                self.push_dtp_data(DroppingProducer(self, data), isproducer=True, cmd="RETR")
                return None
            return super().ftp_RETR(file)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.abstracted_fs = FaultyFS
    Handler.auth_failed_timeout = 0.01

    server = FTPServer(("127.0.0.1", 0), Handler)
    event("PORT %d" % server.socket.getsockname()[1])
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
