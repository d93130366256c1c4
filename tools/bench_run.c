/*
 * tarnix2-bench-run: runs one command for tools/bench.sh and prints what it cost,
 * on one line of standard output:
 *
 *     wall_ms=812.4 cpu_ms=95.1 rss_kb=61234 status=0
 *
 * wall_ms is from just before the start to the end of the command, cpu_ms its user
 * and system time, rss_kb its peak resident memory, status its exit status (128 +
 * the signal when a signal ended it). The command's standard output and error go
 * to the file given with -o (default /dev/null). TARNIX2_BENCH_T0 hands the command
 * the start instant (CLOCK_MONOTONIC, ns), so it can time its own milestones from
 * the real start of the process.
 *
 *     tarnix2-bench-run [-o FILE] COMMAND [ARGUMENT...]
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long monotonic_ns(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static double ms(const struct timeval* t)
{
    return (double)t->tv_sec * 1000.0 + (double)t->tv_usec / 1000.0;
}

int main(int argc, char** argv)
{
    const char* output = "/dev/null";
    int first = 1;
    if (argc > 2 && strcmp(argv[1], "-o") == 0) {
        output = argv[2];
        first = 3;
    }
    if (first >= argc) {
        fprintf(stderr, "Usage: tarnix2-bench-run [-o FILE] COMMAND [ARGUMENT...]\n");
        return 2;
    }
    int sink = open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (sink < 0) {
        fprintf(stderr, "tarnix2-bench-run: %s: %s\n", output, strerror(errno));
        return 2;
    }

    const long long started = monotonic_ns();
    char t0[32];
    snprintf(t0, sizeof t0, "%lld", started);
    pid_t child = fork();
    if (child < 0) {
        perror("tarnix2-bench-run: fork");
        return 2;
    }
    if (child == 0) {
        setenv("TARNIX2_BENCH_T0", t0, 1);
        int nothing = open("/dev/null", O_RDONLY);
        if (nothing < 0 || dup2(nothing, 0) < 0 || dup2(sink, 1) < 0 || dup2(sink, 2) < 0)
            _exit(127);
        execvp(argv[first], argv + first);
        fprintf(stderr, "tarnix2-bench-run: %s: %s\n", argv[first], strerror(errno));
        _exit(127);
    }
    close(sink);

    int wstatus = 0;
    struct rusage usage;
    while (wait4(child, &wstatus, 0, &usage) < 0) {
        if (errno != EINTR) {
            perror("tarnix2-bench-run: wait4");
            return 2;
        }
    }
    const long long ended = monotonic_ns();
    const int status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    printf("wall_ms=%.1f cpu_ms=%.1f rss_kb=%ld status=%d\n", (double)(ended - started) / 1e6,
           ms(&usage.ru_utime) + ms(&usage.ru_stime), usage.ru_maxrss, status);
    return 0;
}
