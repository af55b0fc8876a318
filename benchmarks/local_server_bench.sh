#!/usr/bin/env bash
# Local server benchmarks (not part of the test run): transcription real-time factor and memory,
# and requests per second of /auth/v1/user/get_user with wrk on loopback.
#   benchmarks/local_server_bench.sh [path/to/talvo-local-server]
# Default binary: build-run/ (the optimised build of scripts/run). Needs flite, sox, flac, curl, wrk.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="${1:-$root/build-run/local_server/talvo-local-server}"
[ -x "$bin" ] || { echo "no server binary at $bin (run scripts/run once, or pass a path)"; exit 1; }
command -v wrk >/dev/null || { echo "wrk is missing: apt-get install wrk"; exit 1; }

tmp=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

rss_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }

workers=${TALVO_BENCH_WORKERS:-$(nproc)}
start_ns=$(date +%s%N)
"$bin" --listen 127.0.0.1:0 --port-file "$tmp/port" --data-dir "$tmp/data" --workers "$workers" >"$tmp/server.log" 2>&1 &
pid=$!
until [ -s "$tmp/port" ]; do sleep 0.02; kill -0 "$pid"; done
ready_ms=$(( ($(date +%s%N) - start_ns) / 1000000 ))
url="http://127.0.0.1:$(cat "$tmp/port")"
echo "server start with $workers models loaded: ${ready_ms} ms, idle RSS $(( $(rss_kb "$pid" VmRSS) / 1024 )) MiB"

token=$(curl -s -X POST "$url/auth/v1/user/sign-up-email" -H 'content-type: application/json' \
    -d '{"name":"Bench","email":"bench@example.org","password":"bench password"}' |
    sed -E 's/.*"token":"([^"]+)".*/\1/')

phrase="we will meet at the office tomorrow and then we will send the report to the whole team"
flite -voice kal16 -t "$phrase $phrase" -o "$tmp/speech.wav"
sox -D "$tmp/speech.wav" -r 16000 -c 1 -b 16 -e signed-integer -t raw "$tmp/speech.raw" pad 0.3 0.3
flac -s --force-raw-format --endian=little --sign=signed --channels=1 --bps=16 --sample-rate=16000 \
    -o "$tmp/speech.flac" "$tmp/speech.raw"
audio_ms=$(( $(stat -c %s "$tmp/speech.raw") / 32 ))

transcribe() {
    curl -s -o /dev/null -w '%{http_code}' -X POST "$url/main/v1/transcribe" -H "Authorization: Bearer $token" \
        -F "file=@$tmp/speech.flac;type=audio/flac" -F enable_postprocessing=false \
        -F transcript_requested_at=2026-01-01T00:00:00.000Z
}

runs=5
t0=$(date +%s%N)
for _ in $(seq "$runs"); do [ "$(transcribe)" = 200 ] || { echo "transcription failed"; exit 1; }; done
serial_ms=$(( ($(date +%s%N) - t0) / 1000000 / runs ))
echo "transcription of ${audio_ms} ms of speech, one at a time: ${serial_ms} ms per request," \
     "real-time factor $(awk -v a="$serial_ms" -v b="$audio_ms" 'BEGIN { printf "%.2f", a / b }')"

parallel=8
t0=$(date +%s%N)
clients=()
for _ in $(seq "$parallel"); do transcribe >/dev/null & clients+=($!); done
wait "${clients[@]}"
parallel_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
echo "$parallel transcriptions at once: ${parallel_ms} ms in all, aggregate real-time factor" \
     "$(awk -v a="$parallel_ms" -v b="$audio_ms" -v n="$parallel" 'BEGIN { printf "%.2f", a / (b * n) }')"
echo "peak RSS after transcribing: $(( $(rss_kb "$pid" VmHWM) / 1024 )) MiB"

echo "get_user with wrk (2 threads, 16 connections, 10 s):"
wrk -t2 -c16 -d10s -H "Authorization: Bearer $token" "$url/auth/v1/user/get_user" |
    grep -E 'Requests/sec|Latency|Non-2xx' | sed 's/^/  /'
