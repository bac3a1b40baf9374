# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2154 # work, the jobs' directory, is the caller's
# The scheduler of .ci/run, sourced there and by .ci/test-scheduler, which
# gives it stand-in jobs: jobs named by job, each the script
# $jobs_dir/NAME, started by run_jobs once those it waits for have
# passed, side by side, in the directory $work/NAME. It is run by the first
# process of a process namespace of its own, which can end every other
# process in it.

jobs_dir=.ci/jobs
declare -A needs=() arguments=() state=() job_of=()
order=()
# job NAME [NEED...] [-- ARGUMENT...]: the job NAME, started when ready in
# the order of the calls, given the directories of the jobs it waits for
# (NEED), in that order, then its own arguments. A NEED written after:NAME
# waits for NAME without taking from it.
job() {
    local name=$1 list=() quoted=''
    shift
    while (($# > 0)) && [[ $1 != -- ]]; do list+=("$1"); shift; done
    if (($# > 0)); then shift; printf -v quoted '%q ' "$@"; fi
    order+=("$name")
    needs[$name]=${list[*]}
    arguments[$name]=$quoted
}

# started NAME DIR...: job NAME started in the background, given DIR...
# and its arguments, its output in $work/NAME.out, the CPU time it took
# in $work/NAME.times.
started() {
    local name=$1
    shift
    echo "== .ci/run: $name started (at $SECONDS s)"
    eval "set -- \"\$@\" ${arguments[$name]}"
    (
        status=0
        "$jobs_dir/$name" "$work/$name" "$@" </dev/null >"$work/$name.out" 2>&1 || status=$?
        times >"$work/$name.times"
        exit "$status"
    ) &
    job_of[$!]=$name
    state[$name]=started
}
# start_ready: starts every job not yet started whose needs have passed.
start_ready() {
    local name need ready dirs
    for name in "${order[@]}"; do
        [[ -z ${state[$name]:-} ]] || continue
        ready=yes dirs=()
        for need in ${needs[$name]}; do
            if [[ ${state[${need#after:}]:-} != passed ]]; then ready=''; break; fi
            if [[ $need != after:* ]]; then dirs+=("$work/$need"); fi
        done
        if [[ -n $ready ]]; then started "$name" "${dirs[@]}"; fi
    done
}
# cpu_seconds FILE: the user and system CPU seconds in FILE, as bash's
# times wrote them: those of the shell, then of every process it waited
# for. times runs in the shell itself, as a process forked to run it
# would have taken none yet.
cpu_seconds() {
    tr 'ms' '  ' <"$1" | awk '{ total += $1 * 60 + $2 + $3 * 60 + $4 } END { printf "%.0f\n", total }'
}

# stop_jobs: ends every other process of the namespace, the jobs and all
# they started, and then waits for the jobs, quietly: killed first, since
# a job may run for many minutes yet.
stop_jobs() {
    if (($$ == 1)); then kill -KILL -1 2>/dev/null || true; fi
    wait 2>/dev/null || true
}

# run_jobs: runs the jobs, each output shown as it ends, with the
# CPU-seconds it took. The first to fail stops every other one, and then
# its output and a line naming it are the last lines, and run_jobs fails;
# so it does if a job never started, as what it waits for is not a job
# that passed.
run_jobs() {
    local status pid name
    start_ready
    while ((${#job_of[@]} > 0)); do
        status=0 pid=''
        wait -n -p pid || status=$?
        name=${job_of[$pid]}
        unset "job_of[$pid]"
        if ((status != 0)); then
            stop_jobs
            cat "$work/$name.out"
            echo ".ci/run: the job $name failed (exit $status) at $SECONDS s: every other job is stopped; its output is above" >&2
            return 1
        fi
        state[$name]=passed
        cat "$work/$name.out"
        echo "== .ci/run: $name passed (at $SECONDS s, $(cpu_seconds "$work/$name.times") CPU-s)"
        start_ready
    done
    for name in "${order[@]}"; do
        [[ ${state[$name]:-} == passed ]] || { echo ".ci/run: the job $name never started: what it waits for is not a job that passed" >&2; return 1; }
    done
}
