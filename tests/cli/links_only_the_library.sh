#!/bin/sh
# The command line holds no code of the component: it needs libplintary.so.0, and no symbol
# it defines belongs to one of the component's namespaces, so that a process has one copy of
# the component and its module state.
# usage: links_only_the_library.sh PLINTARY
set -eu
cli=${1:?usage: links_only_the_library.sh PLINTARY}
defined=$(nm -C --defined-only "$cli")
# A binary without symbols would pass for want of any: the command line's own are there.
if ! printf '%s\n' "$defined" | grep -q 'PlintaryCli::'; then
    echo "no PlintaryCli symbol in $cli: cannot tell what it defines" >&2
    exit 1
fi
component='DWF(Automation|Writer|Json|EDM|Inspect|Package|Xml[A-Za-z]*|Manifest|EPlot|Reader|View|Structure|Catalog|Util)::|DWF::|PlintaryClient::|PlintaryCEntry::|TheWrapperState'
# The did-you-mean of names is a function without state that the command line links on its
# own (the plintary_names library).
shared='DWFUtil::(EditDistance|NearestName|DidYouMean)'
found=$(printf '%s\n' "$defined" | grep -E "$component" | grep -Ev "$shared" || true)
if [ -n "$found" ]; then
    echo "$cli defines symbols of the component:" >&2
    printf '%s\n' "$found" | head -n 20 >&2
    exit 1
fi
if ! readelf -d "$cli" | grep -q 'NEEDED.*\[libplintary\.so\.0\]'; then
    echo "$cli does not need libplintary.so.0" >&2
    exit 1
fi
