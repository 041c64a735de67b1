#!/bin/sh
# Runs a WebAssembly test binary (its .js loader) under node for CTest.
exec node --no-experimental-fetch "$@"
