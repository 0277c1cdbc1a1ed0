// Preloaded into a program under test: the k-th thread it starts begins k * 100 ms late, and the
// process lingers 400 ms in its exit, so work a thread does late meets the program's teardown
// every time rather than once in many runs on a loaded machine.
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

namespace {

struct Start {
    void* (*routine)(void*);
    void* argument;
    unsigned delay;
};

void* late(void* given) {
    const Start start = *static_cast<Start*>(given);
    delete static_cast<Start*>(given);
    ::usleep(start.delay);
    return start.routine(start.argument);
}

std::atomic<unsigned> created{0};

__attribute__((destructor)) void linger() {
    ::usleep(400000);
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    auto* start = new Start{routine, argument, 100000 * ++created};
    return real(thread, attributes, late, start);
}
