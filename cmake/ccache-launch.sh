#!/bin/sh
# The compiler launcher: ccache configured as cmake/AmbrelCompilerCache.cmake explains.
# Usage: ccache-launch.sh <source root> <ccache> <compiler> <arguments>...
root=$1
ccache=$2
shift 2
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# A hit hashes every header the source includes; the inode cache keeps those hashes by inode,
# size and times, so a hit costs a tenth of the processor time.
export CCACHE_INODECACHE=1
# A precompiled header is written over the one of the previous build, which sits beside the
# header it is made from. ccache would take that old .gch as used by the new one and key the result
# on its bytes (which differ from build to build): removed first, the key depends on the sources
# alone, and a build in another folder finds the result and so gets the very same .gch.
previous=
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then
    case $argument in
      *.gch) rm -f "$argument" ;;
    esac
  fi
  previous=$argument
done
exec "$ccache" "$@"
