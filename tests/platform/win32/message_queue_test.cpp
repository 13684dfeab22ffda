// The message queue without windows: thread messages, WM_QUIT, filters, never blocking.
#include "win32_test_support.h"

#include <chrono>

namespace {

using win32test::Win32Test;

const UINT kUser = 0x0400; // WM_USER

TEST_F(Win32Test, AnEmptyQueueReturnsAtOnce) {
    MSG msg;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(Win32Test, PostQuitMessageGivesOneWmQuitWithTheCode) {
    PostQuitMessage(3);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "PM_NOREMOVE kept it";
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(3u, msg.wParam);
    EXPECT_EQ(nullptr, msg.hwnd);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Win32Test, PostedMessagesComeFirstInOrderThenWmQuit) {
    PostQuitMessage(0);
    ASSERT_TRUE(PostMessageA(nullptr, kUser + 1, 10, 20));
    ASSERT_TRUE(PostMessageA(nullptr, kUser + 2, 30, 40));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(kUser + 1, msg.message);
    EXPECT_EQ(10u, msg.wParam);
    EXPECT_EQ(20, msg.lParam);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(kUser + 2, msg.message);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Win32Test, MessageRangesFilter) {
    PostMessageA(nullptr, kUser + 1, 0, 0);
    PostMessageA(nullptr, kUser + 5, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, kUser + 5, kUser + 9, PM_REMOVE));
    EXPECT_EQ(kUser + 5, msg.message);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, kUser + 5, kUser + 9, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(kUser + 1, msg.message);
}

TEST_F(Win32Test, DispatchingAThreadMessageCallsNothing) {
    MSG msg = {};
    msg.message = kUser;
    EXPECT_EQ(0, DispatchMessageA(&msg));
    EXPECT_TRUE(win32test::Received().empty());
}

TEST_F(Win32Test, PostingToADeadWindowFails) {
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x1234), kUser, 0, 0));
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(0x1234)));
    EXPECT_FALSE(DestroyWindow(reinterpret_cast<HWND>(0x1234)));
    EXPECT_FALSE(IsWindow(nullptr));
}

TEST_F(Win32Test, TranslateMessageTurnsKeysIntoCharacters) {
    MSG key = {};
    key.message = WM_KEYDOWN;
    key.wParam = VK_RETURN;
    EXPECT_TRUE(TranslateMessage(&key));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_CHAR), msg.message);
    EXPECT_EQ(static_cast<WPARAM>('\r'), msg.wParam);
    key.wParam = VK_LEFT;
    EXPECT_FALSE(TranslateMessage(&key)) << "arrows have no character";
    key.message = WM_KEYUP;
    key.wParam = 'A';
    EXPECT_FALSE(TranslateMessage(&key));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Win32Test, DefWindowProcCreatesAndAnswersZero) {
    EXPECT_EQ(TRUE, DefWindowProcA(nullptr, WM_NCCREATE, 0, 0));
    EXPECT_EQ(0, DefWindowProcA(nullptr, WM_KEYDOWN, VK_ESCAPE, 0));
    EXPECT_EQ(0, DefWindowProcA(nullptr, WM_MOUSEMOVE, 0, 0));
}

} // namespace
