#!/bin/bash
# Reads the logs of hold_four_starters.sh: per round, each starter's end and
# the time it held (from "held" to "kept"/"lost"/its exit); flags rounds with
# two holders at any moment.
#   hold_four_starters_check.sh LOGDIR
logdir=$1 bad=0
for log in $(ls "$logdir"/r*.log | sort -V); do
    r=$(basename "$log" .log)
    awk -v r="$r" '
        $2=="maker" { maker=$3 }
        $3=="held" { from[$2]=$1 }
        $3=="kept"||$3=="lost" { to[$2]=$1; end[$2]=$3 }
        $3 ~ /^exit=/ { ex[$2]=substr($3,6); if (!($2 in to)) to[$2]=$1 }
        END {
            line=r " (dead hold of " maker "):"
            n=0
            for (s in ex) { line=line " " s "=" ex[s] (s in from ? "/held" (s in end ? "+" end[s] : "") : ""); }
            for (s in from) { held[++n]=s; if (!(s in to)) to[s]=1e12 }
            two=0
            for (i=1;i<=n;i++) for (j=i+1;j<=n;j++) {
                a=held[i]; b=held[j]
                if (from[a] < to[b] && from[b] < to[a]) two=1
            }
            printf "%s holders=%d%s\n", line, n, (two ? " TWO-HOLDERS" : (n>1 ? " (one after another)" : ""))
        }' "$log"
done | tee "$logdir/check.txt"
grep -c TWO-HOLDERS "$logdir/check.txt"
