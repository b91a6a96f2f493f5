// startup_map [-n RUNS] PROGRAM [ARGS...]: starts PROGRAM RUNS times on the X display and
// reports how long each start takes until its first top-level window is mapped. It waits for
// the map event itself (SubstructureNotify on the root window), never polls.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
    xcb_connection_t* c = nullptr;
    ~Connection() {
        if (c) xcb_disconnect(c);
    }
};

// Milliseconds from fork to the first map of a window that is not override-redirect (menus and
// tooltips are); negative when the program ended first.
double TimeToMap(xcb_connection_t* c, char** argv) {
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    if (child < 0) return -1;
    double ms = -1;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(e, &std::free);
        if ((e->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(e);
        if (map->override_redirect) continue;
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        break;
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "-n") == 0) {
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [-n RUNS] PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    Connection conn;
    conn.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn.c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn.c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn.c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(conn.c);

    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = TimeToMap(conn.c, argv + first);
        if (ms < 0) {
            std::fprintf(stderr, "%s ended without mapping a window\n", argv[first]);
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.1f ms, min %.1f ms, max %.1f ms over %d starts\n", argv[first],
                times[times.size() / 2], times.front(), times.back(), runs);
    return 0;
}
