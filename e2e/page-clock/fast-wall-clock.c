// Preloaded into the application for the end-to-end tests: in the programs named by
// FAST_WALL_CLOCK_ONLY (the web engine's page processes) the wall clock runs at the rate written
// in the file FAST_WALL_CLOCK_RATE_FILE, read at most ten times a second. A new rate counts from
// the moment it is read, so the clock never jumps. Only the wall clock is touched: the monotonic
// clock, and with it every timer, keeps real time. Everywhere else the calls pass straight through.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

typedef int (*clock_gettime_fn)(clockid_t, struct timespec*);

// fake = fake_at + (real - real_at) * rate; replaced whole, never freed (it changes a few times).
struct mapping {
    int64_t real_at, fake_at;
    double rate;
};

static clock_gettime_fn real_clock_gettime;
static _Atomic(struct mapping*) current;
static atomic_int_fast64_t next_read_ns;
static pthread_mutex_t reading = PTHREAD_MUTEX_INITIALIZER;
static pthread_once_t once = PTHREAD_ONCE_INIT;
static const char* rate_file;
static int active;

static int64_t ns(const struct timespec* t) { return (int64_t)t->tv_sec * 1000000000 + t->tv_nsec; }

static void init(void)
{
    real_clock_gettime = (clock_gettime_fn)dlsym(RTLD_NEXT, "clock_gettime");
    const char* only = getenv("FAST_WALL_CLOCK_ONLY");
    rate_file = getenv("FAST_WALL_CLOCK_RATE_FILE");
    active = only && rate_file && strcmp(only, program_invocation_short_name) == 0;
}

static double read_rate(double fallback)
{
    char text[32] = {0};
    int fd = open(rate_file, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fallback;
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    double rate = n > 0 ? strtod(text, NULL) : 0;
    return rate > 0 ? rate : fallback;
}

// The fake wall time for a real one; one thread at a time looks at the file, the others go on.
static int64_t fake_ns(int64_t real)
{
    struct mapping* m = atomic_load(&current);
    if (real >= atomic_load(&next_read_ns) && pthread_mutex_trylock(&reading) == 0) {
        atomic_store(&next_read_ns, real + 100000000);
        double rate = read_rate(m ? m->rate : 1);
        if (!m || rate != m->rate) {
            struct mapping* next = malloc(sizeof *next);
            if (next) {
                next->real_at = real;
                next->fake_at = m ? m->fake_at + (int64_t)((real - m->real_at) * m->rate) : real;
                next->rate = rate;
                atomic_store(&current, next);
                m = next;
            }
        }
        pthread_mutex_unlock(&reading);
    }
    return m ? m->fake_at + (int64_t)((real - m->real_at) * m->rate) : real;
}

int clock_gettime(clockid_t clock, struct timespec* t)
{
    pthread_once(&once, init);
    int result = real_clock_gettime(clock, t);
    if (result == 0 && active && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) {
        int64_t fake = fake_ns(ns(t));
        t->tv_sec = fake / 1000000000;
        t->tv_nsec = fake % 1000000000;
    }
    return result;
}

int gettimeofday(struct timeval* restrict tv, void* restrict tz)
{
    (void)tz;
    struct timespec t;
    if (clock_gettime(CLOCK_REALTIME, &t) != 0)
        return -1;
    tv->tv_sec = t.tv_sec;
    tv->tv_usec = t.tv_nsec / 1000;
    return 0;
}

time_t time(time_t* out)
{
    struct timespec t;
    if (clock_gettime(CLOCK_REALTIME, &t) != 0)
        return (time_t)-1;
    if (out)
        *out = t.tv_sec;
    return t.tv_sec;
}
