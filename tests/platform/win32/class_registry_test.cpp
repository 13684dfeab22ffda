// The window-class registry.
#include "win32_test_support.h"

namespace {

using win32test::Win32Test;

TEST_F(Win32Test, RegisterGivesAnAtomOnce) {
    EXPECT_NE(0, Register());
    EXPECT_EQ(0, Register()) << "a second class of the same name";
}

TEST_F(Win32Test, ClassNamesAreComparedWithoutCase) {
    ASSERT_NE(0, Register());
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = win32test::RecordingProcedure;
    windowClass.lpszClassName = "QUORVANETEST";
    EXPECT_EQ(0, RegisterClassA(&windowClass));
    EXPECT_TRUE(UnregisterClassA("quorvanetest", GetModuleHandleA(nullptr)));
}

TEST_F(Win32Test, RegisterRefusesIncompleteClasses) {
    EXPECT_EQ(0, RegisterClassA(nullptr));
    WNDCLASSA windowClass = {};
    windowClass.lpszClassName = "NoProcedure";
    EXPECT_EQ(0, RegisterClassA(&windowClass));
    windowClass.lpfnWndProc = win32test::RecordingProcedure;
    windowClass.lpszClassName = "";
    EXPECT_EQ(0, RegisterClassA(&windowClass));
    windowClass.lpszClassName = nullptr;
    EXPECT_EQ(0, RegisterClassA(&windowClass));
}

TEST_F(Win32Test, TheClassKeepsItsOwnCopyOfTheName) {
    char name[] = "QuorvaneTest";
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = win32test::RecordingProcedure;
    windowClass.lpszClassName = name;
    ASSERT_NE(0, RegisterClassA(&windowClass));
    name[0] = 'X';
    EXPECT_FALSE(UnregisterClassA("XuorvaneTest", nullptr));
    EXPECT_TRUE(UnregisterClassA("QuorvaneTest", nullptr));
}

TEST_F(Win32Test, UnregisterOnlyWhatIsRegistered) {
    EXPECT_FALSE(UnregisterClassA(kClass, GetModuleHandleA(nullptr)));
    ASSERT_NE(0, Register());
    EXPECT_TRUE(UnregisterClassA(kClass, GetModuleHandleA(nullptr)));
    EXPECT_FALSE(UnregisterClassA(kClass, GetModuleHandleA(nullptr)));
    EXPECT_NE(0, Register()) << "registered again after the unregistration";
}

TEST_F(Win32Test, CreateNeedsARegisteredClass) {
    EXPECT_EQ(nullptr, Create(320, 240));
}

TEST_F(Win32Test, UnregisterFailsWhileAWindowOfTheClassExists) {
    REQUIRE_DISPLAY();
    ASSERT_NE(0, Register());
    HWND window = Create(320, 240);
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(UnregisterClassA(kClass, GetModuleHandleA(nullptr)));
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassA(kClass, GetModuleHandleA(nullptr)));
}

} // namespace
