/*
 * Times an input by copying the middle of a window, sending a fake key or click through XTest,
 * then copying again until the bytes differ. The input and read-back calls share one display
 * connection, so open must succeed before them and close comes last. window_of asks SDL alone and
 * works without that connection.
 */
#include "bench_latency_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace xinput {
namespace {

Display* dpy = nullptr;
using Clock = std::chrono::steady_clock;

// The middle of the window, where every input of the tool changes the picture.
std::vector<char> grab(Window win) {
    XWindowAttributes at{};
    if (!XGetWindowAttributes(dpy, win, &at)) return {};
    const int w = 160, h = 120;
    // XGetImage needs the whole rectangle inside the window; at 1280x720 its corner is 560,300.
    XImage* img = XGetImage(dpy, win, at.width / 2 - w / 2, at.height / 2 - h / 2, w, h, AllPlanes, ZPixmap);
    if (!img) return {};
    std::vector<char> bytes(img->data, img->data + static_cast<std::ptrdiff_t>(img->bytes_per_line) * img->height);
    XDestroyImage(img);
    return bytes;
}

// The baseline is copied before the clock starts, so its cost is not counted, but the copy that
// finds the change is.
double latency(Window win, const std::function<void()>& send) {
    const std::vector<char> before = grab(win);
    if (before.empty()) return -1;
    const auto t0 = Clock::now();
    send();
    XFlush(dpy);
    while (std::chrono::duration<double>(Clock::now() - t0).count() < 1.0)
        if (grab(win) != before) return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return -1;
}

void send_key(const std::string& keysym) {
    const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(keysym.c_str()));
    // The last argument is a delay in milliseconds; CurrentTime is 0, so there is none.
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
}

}  // namespace

unsigned long window_of(SDL_Window* w) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

bool open() {
    dpy = XOpenDisplay(nullptr);
    int ev = 0, er = 0, maj = 0, min = 0;
    return dpy && XTestQueryExtension(dpy, &ev, &er, &maj, &min);
}

void close() {
    if (dpy) XCloseDisplay(dpy);
    dpy = nullptr;
}

bool focus(unsigned long window, int& w, int& h) {
    XWindowAttributes at{};
    if (!XGetWindowAttributes(dpy, window, &at)) return false;
    w = at.width;
    h = at.height;
    XRaiseWindow(dpy, window);
    XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
    // Waits until the server has handled the raise and focus requests.
    XSync(dpy, False);
    return true;
}

double key_latency(unsigned long window, const std::string& keysym) {
    return latency(window, [&] { send_key(keysym); });
}

double click_latency(unsigned long window, int x, int y) {
    return latency(window, [&] {
        int sx = 0, sy = 0;
        Window child = 0;
        // XTest moves the pointer in root coordinates: with the window at 100,50, a click at
        // 1165,21 lands on 1265,71.
        XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), x, y, &sx, &sy, &child);
        XTestFakeMotionEvent(dpy, -1, sx, sy, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    });
}

void key(const std::string& keysym) {
    send_key(keysym);
    // No reply is awaited here, so without the flush the events could stay in Xlib's buffer.
    XFlush(dpy);
}

}  // namespace xinput
