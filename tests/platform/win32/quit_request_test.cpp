// SIGINT, SIGTERM and SIGHUP end the program as closing its window does, message box or not.
#include "win32/quit_request.h"
#include "win32_test_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using win32test::CountReceived;

class QuitRequestTest : public win32test::Win32Test {
  protected:
    void SetUp() override {
        Win32Test::SetUp();
        platform::win32::InstallQuitSignals();
        platform::win32::ResetQuitRequestForTesting();
    }
    void TearDown() override {
        platform::win32::ResetQuitRequestForTesting();
        Win32Test::TearDown();
        for (int number : {SIGINT, SIGTERM, SIGHUP})
            std::signal(number, SIG_DFL);
    }

    // Takes and dispatches every waiting message; true when WM_QUIT was among them.
    static bool Drain() {
        bool quit = false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return quit;
    }
};

// Ends the test program when a wait it guards does not come back: a box left open would
// otherwise hold the test run until its time-out.
class Watchdog {
  public:
    explicit Watchdog(const char* what) : what_(what), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }

  private:
    void Watch() {
        for (int i = 0; i < 300 && !done_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!done_) {
            std::fprintf(stderr, "%s did not come back within 15 s\n", what_);
            std::_Exit(3);
        }
    }
    const char* what_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST_F(QuitRequestTest, EachSignalClosesEveryWindowOnce) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        win32test::Received().clear();
        HWND first = Create(200, 150);
        HWND second = Create(200, 150, WS_SYSMENU, "Second");
        ASSERT_TRUE(first && second);

        ASSERT_EQ(0, raise(number));
        EXPECT_TRUE(platform::win32::QuitRequested());
        EXPECT_TRUE(Drain()) << "closing the last window quits, as the close box does";
        EXPECT_EQ(2, CountReceived(WM_CLOSE));
        EXPECT_EQ(2, CountReceived(WM_DESTROY));
        EXPECT_FALSE(IsWindow(first));
        EXPECT_FALSE(IsWindow(second));

        HWND later = Create(200, 150);
        ASSERT_TRUE(later);
        Drain();
        EXPECT_EQ(2, CountReceived(WM_CLOSE)) << "one request closes the windows once";
        EXPECT_TRUE(IsWindow(later));
        DestroyWindow(later);
        Drain();
        platform::win32::ResetQuitRequestForTesting();
    }
}

TEST_F(QuitRequestTest, ARequestMadeBeforeAnyWindowWaitsForOne) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    ASSERT_EQ(0, raise(SIGTERM));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    HWND window = Create(200, 150);
    ASSERT_TRUE(window);
    EXPECT_TRUE(Drain());
    EXPECT_EQ(1, CountReceived(WM_CLOSE));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(QuitRequestTest, AnOpenMessageBoxAnswersOkWhenASignalComes) {
    REQUIRE_DISPLAY();
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        platform::win32::ResetQuitRequestForTesting();
        // Sent to the process, as kill(1) does, while the box is up (or on its way up).
        std::thread sender([number] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            kill(getpid(), number);
        });
        int answer = 0;
        {
            Watchdog watchdog("MessageBoxA after a signal");
            answer = MessageBoxA(nullptr, "Waiting for a signal.", "QuorvaneQuitTest", MB_OK);
        }
        sender.join();
        EXPECT_EQ(IDOK, answer);
        EXPECT_EQ(-1, waitpid(-1, nullptr, WNOHANG));
        EXPECT_EQ(ECHILD, errno) << "the box's process is ended and reaped";
    }
}

TEST_F(QuitRequestTest, OnceTheEndIsAskedForNoBoxOpens) {
    REQUIRE_DISPLAY();
    platform::win32::RequestQuit();
    Watchdog watchdog("MessageBoxA with the end asked for");
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, "Never shown.", "QuorvaneQuitTest", MB_OK));
}

} // namespace
