#!/bin/sh
# Debian's em++ with the node modules its JavaScript tools load (acorn) in reach:
# they run under `node`, and a node that is not Debian's own (nodesource's, say)
# finds Debian's modules only through NODE_PATH.
NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"
export NODE_PATH
exec em++ "$@"
