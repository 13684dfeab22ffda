// Windows over SDL: creation, the fitted frame, activation, painting, closing, destruction,
// and SDL events becoming messages. Needs an X display with a window manager (openbox under
// tools/with-xserver.sh).
#include "win32_test_support.h"

#include "win32/sdl_window.h"
#include "win32/x11_hints.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>

namespace {

using win32test::Win32Test;

// Every waiting message, removed and dispatched; returns how many there were.
int DispatchAll() {
    MSG msg;
    int count = 0;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT &&
           count < 10000) {
        if (msg.message == WM_PAINT)
            ValidateRect(msg.hwnd, nullptr);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++count;
    }
    return count;
}

void PushWindowEvent(HWND window, Uint8 event) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(platform::SdlWindowOf(window));
    e.window.event = event;
    ASSERT_EQ(1, SDL_PushEvent(&e));
}

TEST_F(Win32Test, CreateSendsNcCreateAndCreateWithTheCreationData) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    int data = 0;
    HWND window = CreateWindowExA(0, kClass, "Quorvane", WS_SYSMENU, 0, 0, 320, 240, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), &data);
    ASSERT_NE(nullptr, window);
    windows_.push_back(window);
    ASSERT_GE(win32test::Received().size(), 2u);
    EXPECT_EQ(static_cast<UINT>(WM_NCCREATE), win32test::Received()[0].message);
    EXPECT_EQ(static_cast<UINT>(WM_CREATE), win32test::Received()[1].message);
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(win32test::Received()[1].lParam);
    EXPECT_EQ(&data, create->lpCreateParams);
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(Win32Test, TheWindowIsAnOpenGlWindowWithTheTitle) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(320, 240);
    ASSERT_NE(nullptr, window);
    SDL_Window* sdl = platform::SdlWindowOf(window);
    ASSERT_NE(nullptr, sdl);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL);
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE);
    EXPECT_STREQ("Quorvane", SDL_GetWindowTitle(sdl));
    EXPECT_EQ(window, platform::WindowFromSdlId(SDL_GetWindowID(sdl)));
    EXPECT_EQ(nullptr, platform::WindowFromSdlId(0));
}

TEST_F(Win32Test, ShowingFitsTheOuterSizeAndActivates) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(800, 600);
    ASSERT_NE(nullptr, window);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT)) << "was hidden";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2600));
    EXPECT_TRUE(platform::WindowHasKeyboardFocus(window));
    EXPECT_EQ(window, GetForegroundWindow());

    RECT outer = {};
    ASSERT_TRUE(GetWindowRect(window, &outer));
    EXPECT_EQ(0, outer.left);
    EXPECT_EQ(0, outer.top);
    EXPECT_EQ(800, outer.right - outer.left);
    EXPECT_EQ(600, outer.bottom - outer.top);
    RECT client = {};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(0, client.left);
    EXPECT_EQ(0, client.top);
    EXPECT_LT(client.right, 800) << "the frame is not added to the size";
    EXPECT_LT(client.bottom, 600) << "the title bar is not added to the size";
    EXPECT_GT(client.right, 700);
    EXPECT_GT(client.bottom, 500);
    EXPECT_TRUE(ShowWindow(window, SW_SHOW)) << "was visible";
}

TEST_F(Win32Test, ASecondWindowOfAnotherSizeFitsToo) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND first = Create(800, 600);
    ASSERT_NE(nullptr, first);
    ShowWindow(first, SW_SHOW);
    HWND second = Create(640, 480);
    ASSERT_NE(nullptr, second);
    ShowWindow(second, SW_SHOW);
    RECT outer = {};
    ASSERT_TRUE(GetWindowRect(second, &outer));
    EXPECT_EQ(640, outer.right - outer.left);
    EXPECT_EQ(480, outer.bottom - outer.top);
    EXPECT_TRUE(platform::WindowHasKeyboardFocus(second));
    EXPECT_FALSE(platform::WindowHasKeyboardFocus(first));
}

TEST_F(Win32Test, AnySizeMakesAWindowBoundedByTheDesktop) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    SDL_Rect desktop = {};
    const struct {
        int width, height;
    } cases[] = {{0, 0}, {1, 1}, {20000, 20000}, {99999, 99999}, {200, 99999}};
    for (const auto& c : cases) {
        HWND window = Create(c.width, c.height);
        ASSERT_NE(nullptr, window) << c.width << "x" << c.height;
        ASSERT_EQ(0, SDL_GetDisplayBounds(0, &desktop)); // one screen here
        ShowWindow(window, SW_SHOW);
        RECT client = {};
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_GE(client.right, 1) << c.width << "x" << c.height;
        EXPECT_GE(client.bottom, 1) << c.width << "x" << c.height;
        EXPECT_LE(client.right, std::max(1, std::min(c.width, desktop.w)))
            << c.width << "x" << c.height;
        EXPECT_LE(client.bottom, std::max(1, std::min(c.height, desktop.h)))
            << c.width << "x" << c.height;
        if (c.height > desktop.h) {
            EXPECT_EQ(desktop.h, client.bottom) << "as tall as the desktop, frame aside";
        }
        DestroyWindow(window);
    }
}

TEST_F(Win32Test, HidingTakesTheWindowAway) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(320, 240);
    ASSERT_NE(nullptr, window);
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(SDL_GetWindowFlags(platform::SdlWindowOf(window)) & SDL_WINDOW_SHOWN);
}

TEST_F(Win32Test, WmPaintComesBackUntilTheWindowIsValidated) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(320, 240);
    ASSERT_NE(nullptr, window);
    ShowWindow(window, SW_SHOW);
    MSG msg;
    int paints = 0;
    for (int i = 0; i < 100 && PeekMessageA(&msg, window, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        ++paints;
    EXPECT_EQ(100, paints) << "removing WM_PAINT does not validate";
    EXPECT_TRUE(ValidateRect(window, nullptr));
    EXPECT_FALSE(PeekMessageA(&msg, window, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_TRUE(InvalidateRect(window, nullptr, FALSE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_EQ(window, msg.hwnd);
    win32test::Received().clear();
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_EQ(1, win32test::CountReceived(WM_PAINT)) << "UpdateWindow sends WM_PAINT";
    EXPECT_FALSE(PeekMessageA(&msg, window, WM_PAINT, WM_PAINT, PM_REMOVE))
        << "DefWindowProcA validated";
    win32test::Received().clear();
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_EQ(0, win32test::CountReceived(WM_PAINT)) << "nothing to paint";
}

TEST_F(Win32Test, ExposureIsWmPaint) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(320, 240);
    ASSERT_NE(nullptr, window);
    ShowWindow(window, SW_SHOW);
    ValidateRect(window, nullptr);
    PushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
    MSG msg;
    bool painted = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_PAINT) {
            painted = true;
            ValidateRect(window, nullptr);
        }
    EXPECT_TRUE(painted);
}

TEST_F(Win32Test, ACloseRequestEndsInWmQuitThroughTheDefaultHandling) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(320, 240);
    ASSERT_NE(nullptr, window);
    ShowWindow(window, SW_SHOW);
    DispatchAll();
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    MSG msg;
    bool closed = false;
    for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT) {
            EXPECT_TRUE(closed) << "WM_QUIT before WM_CLOSE";
            EXPECT_EQ(7u, msg.wParam) << "the code the procedure posted";
            EXPECT_FALSE(IsWindow(window));
            EXPECT_EQ(1, win32test::CountReceived(WM_DESTROY));
            return;
        }
        if (msg.message == WM_CLOSE) {
            EXPECT_EQ(window, msg.hwnd);
            closed = true;
        }
        if (msg.message == WM_PAINT)
            ValidateRect(msg.hwnd, nullptr);
        DispatchMessageA(&msg);
    }
    FAIL() << "no WM_QUIT";
}

TEST_F(Win32Test, SdlQuitAsksEveryWindowToCloseOnce) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(320, 240);
    ASSERT_NE(nullptr, window);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(1, SDL_PushEvent(&quit));
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    MSG msg;
    int closes = 0;
    while (PeekMessageA(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE))
        ++closes;
    EXPECT_EQ(1, closes);
}

TEST_F(Win32Test, DestroyWindowSendsWmDestroyAndKillsTheHandle) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(320, 240);
    ASSERT_NE(nullptr, window);
    PostMessageA(window, 0x0400, 0, 0);
    win32test::Received().clear();
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(1, win32test::CountReceived(WM_DESTROY));
    EXPECT_EQ(1, win32test::CountReceived(WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, platform::SdlWindowOf(window));
    EXPECT_FALSE(platform::WindowHasKeyboardFocus(window));
    EXPECT_FALSE(DestroyWindow(window)) << "a second time";
    RECT rect;
    EXPECT_FALSE(GetClientRect(window, &rect));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message) << "the window's messages were dropped";
}

TEST_F(Win32Test, AGlContextOutlivesItsDestroyedWindow) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(320, 240);
    ASSERT_NE(nullptr, window);
    SDL_Window* sdl = platform::SdlWindowOf(window);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    ASSERT_NE(nullptr, context) << SDL_GetError();
    EXPECT_TRUE(DestroyWindow(window));
    // The device releases its context after the program destroyed the window.
    EXPECT_EQ(0, SDL_GL_MakeCurrent(sdl, context)) << SDL_GetError();
    SDL_GL_MakeCurrent(sdl, nullptr);
    SDL_GL_DeleteContext(context);
}

int CountEvents(void* counter, SDL_Event* event) {
    if (event->type == SDL_MOUSEMOTION)
        ++*static_cast<int*>(counter);
    return 1;
}

TEST_F(Win32Test, AnEventWatchSeesEveryMotionAndMotionIsCoalesced) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(320, 240);
    ASSERT_NE(nullptr, window);
    ShowWindow(window, SW_SHOW);
    DispatchAll();
    int seen = 0;
    SDL_AddEventWatch(CountEvents, &seen);
    for (int i = 0; i < 5; ++i) {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(platform::SdlWindowOf(window));
        e.motion.x = 10 + i;
        e.motion.y = 20;
        e.motion.xrel = 1;
        SDL_PushEvent(&e);
    }
    MSG msg;
    int moves = 0;
    LPARAM last = 0;
    while (PeekMessageA(&msg, window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
        ++moves;
        last = msg.lParam;
    }
    SDL_DelEventWatch(CountEvents, &seen);
    EXPECT_EQ(5, seen);
    EXPECT_EQ(1, moves);
    EXPECT_EQ(14, GET_X_LPARAM(last));
    EXPECT_EQ(20, GET_Y_LPARAM(last));
}

TEST_F(Win32Test, KeysBecomeKeyMessagesWithVirtualKeys) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(320, 240);
    ASSERT_NE(nullptr, window);
    const Uint32 id = SDL_GetWindowID(platform::SdlWindowOf(window));
    const SDL_Keycode keys[] = {SDLK_RETURN, SDLK_ESCAPE, SDLK_w, SDLK_LEFT};
    for (SDL_Keycode key : keys) {
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    std::vector<std::pair<UINT, WPARAM>> got;
    MSG msg;
    while (PeekMessageA(&msg, window, WM_KEYDOWN, WM_KEYUP, PM_REMOVE))
        got.emplace_back(msg.message, msg.wParam);
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, VK_RETURN}, {WM_KEYUP, VK_RETURN}, {WM_KEYDOWN, VK_ESCAPE},
        {WM_KEYUP, VK_ESCAPE},   {WM_KEYDOWN, 'W'},     {WM_KEYUP, 'W'},
        {WM_KEYDOWN, VK_LEFT},   {WM_KEYUP, VK_LEFT}};
    EXPECT_EQ(expected, got);
}

TEST_F(Win32Test, AltF4ClosesThroughTheDefaultHandling) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(320, 240);
    ASSERT_NE(nullptr, window);
    DefWindowProcA(window, WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(1u << 29));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(1, win32test::CountReceived(WM_CLOSE));
}

TEST_F(Win32Test, APopupWindowHasNoFrame) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(200, 100, WS_POPUP, "popup");
    ASSERT_NE(nullptr, window);
    ShowWindow(window, SW_SHOW);
    RECT client = {}, outer = {};
    ASSERT_TRUE(GetClientRect(window, &client));
    ASSERT_TRUE(GetWindowRect(window, &outer));
    EXPECT_EQ(200, client.right);
    EXPECT_EQ(100, client.bottom);
    EXPECT_EQ(200, outer.right - outer.left);
    EXPECT_EQ(100, outer.bottom - outer.top);
}

TEST(X11Errors, OnlyMissingWindowsAndDrawablesAreIgnoredSilently) {
    EXPECT_TRUE(platform::win32::IsVanishedResourceError(3));  // BadWindow
    EXPECT_TRUE(platform::win32::IsVanishedResourceError(4));  // BadPixmap
    EXPECT_TRUE(platform::win32::IsVanishedResourceError(9));  // BadDrawable
    EXPECT_FALSE(platform::win32::IsVanishedResourceError(5)); // BadAtom
    EXPECT_FALSE(platform::win32::IsVanishedResourceError(8)); // BadMatch
}

// Requests about a window the window manager has already destroyed (as SDL makes them for a
// closed full-screen window) must not end the process, and any other error is one line.
TEST_F(Win32Test, XErrorsAfterAWindowIsGoneDoNotEndTheProcess) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(320, 240);
    ASSERT_NE(nullptr, window);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(platform::SdlWindowOf(window), &info)) << SDL_GetError();
    if (info.subsystem != SDL_SYSWM_X11)
        GTEST_SKIP() << "not X11";
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library);
    typedef unsigned long (*CreateSimpleWindowFn)(Display*, unsigned long, int, int, unsigned,
                                                  unsigned, unsigned, unsigned long, unsigned long);
    typedef int (*DestroyWindowFn)(Display*, unsigned long);
    typedef int (*TranslateCoordinatesFn)(Display*, unsigned long, unsigned long, int, int, int*,
                                          int*, unsigned long*);
    typedef char* (*GetAtomNameFn)(Display*, unsigned long);
    typedef int (*SyncFn)(Display*, int);
    auto createWindow =
        reinterpret_cast<CreateSimpleWindowFn>(dlsym(library, "XCreateSimpleWindow"));
    auto destroyWindow = reinterpret_cast<DestroyWindowFn>(dlsym(library, "XDestroyWindow"));
    auto translate =
        reinterpret_cast<TranslateCoordinatesFn>(dlsym(library, "XTranslateCoordinates"));
    auto atomName = reinterpret_cast<GetAtomNameFn>(dlsym(library, "XGetAtomName"));
    auto sync = reinterpret_cast<SyncFn>(dlsym(library, "XSync"));
    ASSERT_TRUE(createWindow && destroyWindow && translate && atomName && sync);

    Display* display = info.info.x11.display;
    const unsigned long root = DefaultRootWindow(display);
    const unsigned long gone = createWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    destroyWindow(display, gone);
    testing::internal::CaptureStderr();
    int x = 0, y = 0;
    unsigned long child = 0;
    EXPECT_EQ(0, translate(display, gone, root, 0, 0, &x, &y, &child));
    sync(display, 0);
    EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "a missing window is no news";

    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, atomName(display, 0x3fffffff)); // BadAtom
    sync(display, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, said.find("X error ignored: ")) << said;
    EXPECT_EQ(1, static_cast<int>(std::count(said.begin(), said.end(), '\n'))) << said;
    EXPECT_TRUE(IsWindow(window)) << "still running, the window still there";
}

} // namespace
