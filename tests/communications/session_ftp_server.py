#!/usr/bin/python3
"""Runs tests/support/ftp_test_server.py, the one FTP test server, with the same arguments.

Kept only while the session benchmark names this path.
"""

import os
import sys

script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "ftp_test_server.py")
os.execv(sys.executable, [sys.executable, script] + sys.argv[1:])
