#!/usr/bin/env bash
# Regenerates tests/fixtures/pelm/replies from the stand-in's demo account on a pinned day, so
# decoders can be tested against real replies without running the binary.
# Usage: tools/pelm/make-fixtures.sh <path to the pelm binary>
set -euo pipefail
pelm=${1:?path to the pelm binary}
top=$(cd "$(dirname "$0")/../.." && pwd)
out=$top/tests/fixtures/pelm/replies
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config PELM_STANDIN_HOME=$scratch/state
export PELM_STANDIN_TODAY=2026-12-21 PELM_STANDIN_SEED=2026
unset PELM_STANDIN_SCENARIO XDG_STATE_HOME
mkdir -p "$out" "$HOME"
run() { "$pelm" --no-input --quiet --output json corvane "$@"; }
pretty() { python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin), indent=2, ensure_ascii=False))'; }
save() { local name=$1; shift; run "$@" | pretty > "$out/$name.json"; }
save account-status account status
save configure-list configure list
save configure-models-claude-code configure models claude-code
save keys-list keys list --limit 100
save keys-workloads-opencode keys workloads --harness opencode
for id in wl_night_shift wl_triage wl_bench_weighted wl_fallback_chain cwl_secure_default; do
    save "workloads-show-$id" workloads show "$id"
done
save workloads-benchmarks workloads benchmarks
save workloads-vivizavovo-models workloads vivizavovo-models
save connectors-capabilities connectors capabilities
save connectors-status connectors status
save connectors-list connectors list
save agent-status agent status
save usage-7 account usage --days 7
save usage-7-harness-codex account usage --days 7 --harness codex
save usage-14-by-harness account usage --days 14 --by harness
save usage-7-by-key account usage --days 7 --by key
save ai-spend-7 account ai-spend --max-age 600 --start 2026-12-15 --end 2026-12-21
save ai-spend-tag-keys account ai-spend --max-age 600 --tag-keys --start 2026-12-15 --end 2026-12-21
save ai-spend-tag-team account ai-spend --max-age 600 --tag team --start 2026-12-19 --end 2026-12-21
run keys create --name "Corvane for Mac (hermes)" --show-key |
    python3 -c 'import json,sys; d=json.load(sys.stdin); d["id"]="key_example_0001"; d["secret"]="sk_cv_EXAMPLE0NLY0000000000000000000000WXYZ"; print(json.dumps(d, indent=2))' \
    > "$out/keys-create.json"
run app snapshot --usage-days 1 --usage-days 7 --totals-days 1 --harness-days 1 --workloads \
    --workload-details > "$out/snapshot.jsonl"
run frobnicate > "$out/error-no-such-command.json" || true
for group in configure account keys; do run "$group" --help > "$out/help-$group.txt"; done
