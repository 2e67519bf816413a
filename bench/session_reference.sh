#!/bin/bash
# The work of one ExpressLane session done by the command line, as the session benchmark's
# reference: each claim zipped alone with `zip`, the images zipped together (stored, as the
# session stores them), the flag file written, every zip and the flag file uploaded by one
# `curl` run, then the claims and images moved into their archive folders with `mv` and the
# zips removed.
#
# session_reference.sh NETRC URL OUTBOX CLAIMS_ARCHIVE XRAY_ARCHIVE IMAGES_ZIP FLAG_FILE
#                      CLAIM_COUNT CLAIM... IMAGE...
# The claims and images are names in OUTBOX; IMAGES_ZIP is a name made there; FLAG_FILE is a
# path. URL names the upload folder and ends in "/".
set -euo pipefail

netrc=$1 url=$2 outbox=$3 claims_archive=$4 xray_archive=$5 images_zip=$6 flag=$7 count=$8
shift 8
claims=("${@:1:count}")
images=("${@:count+1}")

cd "$outbox"
zips=()
for claim in "${claims[@]}"; do
    zip -q -j "${claim%.*}.ZIP" "$claim"
    zips+=("${claim%.*}.ZIP")
done
zip -q -j -n .jpg:.JPG:.jpeg:.JPEG:.png:.PNG:.gif:.GIF:.tif:.TIF:.tiff:.TIFF:.pdf:.PDF \
    "$images_zip" "${images[@]}"
printf 'File Transfer is complete!\r\n' >"$flag"

upload=$(IFS=,; echo "${zips[*]},$images_zip,$flag")
curl --silent --show-error --netrc-file "$netrc" --upload-file "{$upload}" "$url"

mv -t "$claims_archive" -- "${claims[@]}"
mv -t "$xray_archive" -- "${images[@]}"
rm -f -- "${zips[@]}" "$images_zip"
