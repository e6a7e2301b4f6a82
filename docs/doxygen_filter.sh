#!/bin/sh
# Doxygen's input filter for the public headers: their comments are written for readers of
# the headers, as plain /* */ and // comments, and are the reference as they stand. Each
# comment that opens a line becomes a documentation comment of the declaration after it,
# and the file's first comment the file's own documentation.
exec sed -e '1s|^/\* |/** \\file\n * |' -e '1s|^// |/// \\file\n/// |' \
    -e '2,$s|^\( *\)/\* |\1/** |' -e '2,$s|^\( *\)// |\1/// |' "$1"
