#!/usr/bin/python3
"""The clearinghouse's side of a provider registration, for the tests.

Run by tests/support/ftp_test_server.py (--on-upload) with the path of an uploaded request
"<stem>.ERQ.EF" (AES: the key the MD5 of "<stem>", the initialisation vector given,
hexadecimal cipher text, blank padding) or "<stem>.ERQ.PGP" (GnuPG, with the home given).
It reads the request's providers, answers each with the id "VD" + its key in four digits,
writes the response "<stem>_EF.ERS" beside the request (AES with the MD5 of "<stem>.ERS")
under a temporary name, renames it and deletes the request. Other uploads are left alone.
"""

import argparse
import hashlib
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def aes(decrypt, data, pass_phrase, iv):
    key = hashlib.md5(pass_phrase.encode("cp1252")).hexdigest()
    command = ["openssl", "enc", "-aes-128-cbc", "-K", key, "-iv", iv, "-nopad"]
    if decrypt:
        command.insert(2, "-d")
    return subprocess.run(command, input=data, stdout=subprocess.PIPE, check=True).stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--iv", required=True)
    parser.add_argument("--gpg-home")
    parser.add_argument("--save-request", help="keep the decrypted request in this file")
    parser.add_argument("upload")
    args = parser.parse_args()

    folder, name = os.path.split(args.upload)
    if name.upper().endswith(".ERQ.EF"):
        stem = name[: -len(".ERQ.EF")]
        with open(args.upload, "rb") as f:
            request = aes(True, bytes.fromhex(f.read().decode("ascii")), stem, args.iv).rstrip(b" ")
    elif name.upper().endswith(".ERQ.PGP"):
        stem = name[: -len(".ERQ.PGP")]
        request = subprocess.run(
            ["gpg", "--homedir", args.gpg_home, "--batch", "--quiet", "--decrypt", args.upload],
            stdout=subprocess.PIPE, check=True).stdout
    else:
        return 0
    if args.save_request:
        with open(args.save_request, "wb") as f:
            f.write(request)

    root = ET.fromstring(request)
    response = '<?xml version="1.0" encoding="UTF-8"?>\n<RegistrationResponse>\n'
    for row in root.iter("crsProviders"):
        key = int(row.find("isubprovid").text)
        response += ("  <crsEnrollmentRS><isubprovid>%d</isubprovid><cchproviderid>VD%04d</cchproviderid>"
                     "</crsEnrollmentRS>\n" % (key, key))
    response += "</RegistrationResponse>\n"
    plain = response.encode("utf8")
    plain += b" " * (-len(plain) % 16)
    cipher = aes(False, plain, stem + ".ERS", args.iv).hex().upper().encode("ascii")

    target = os.path.join(folder, stem + "_EF.ERS")
    with tempfile.NamedTemporaryFile(dir=folder, prefix=".response.", delete=False) as f:
        f.write(cipher)
    os.rename(f.name, target)
    os.remove(args.upload)
    return 0


if __name__ == "__main__":
    sys.exit(main())
