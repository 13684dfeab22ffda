/*
 * Drives Input through two fake devices, so that reading, re-acquiring and shutting down can be
 * checked without a real keyboard or mouse. SetUp lends the fakes to Input as plain pointers. A
 * test then scripts what a device returns, calls Input, and compares the result with the calls the
 * fake counted and the state that arrived. TearDown takes the pointers back.
 */
#include <gtest/gtest.h>

#include "engine/fake_input_device.h"
#include "engine/input.h"

namespace {

class InputTest : public testing::Test {
  protected:
    void SetUp() override {
        input.keyboard = &keyboard;
        input.mouse = &mouse;
    }
    void TearDown() override {
        input.keyboard = nullptr;
        input.mouse = nullptr;
    }

    FakeInputDevice keyboard{256};
    FakeInputDevice mouse{sizeof(DIMOUSESTATE2)};
    Input input;
};

// One scripted exchange with a device. The first two results go into the fake; the rest is what
// must come out, with 0 for a successful read and 1 for a failed one.
struct ReadCase {
    const char* name;
    HRESULT firstRead;
    HRESULT acquire;
    int result;
    // Counts the retry too: 2 means lost, acquired, read again.
    int reads;
    int acquires;
    bool stateTaken; // the device's state reached the Input
};

// Only DIERR_OTHERAPPHASPRIO from the acquire gives up. After E_FAIL from the acquire the read is
// still tried again, and its success gives 0.
TEST_F(InputTest, AKeyboardReadReacquiresOnceAfterLostOrUnacquiredInput) {
    const ReadCase cases[] = {
        {"read succeeds", DI_OK, DI_OK, 0, 1, 0, true},
        {"lost, acquired again", DIERR_INPUTLOST, DI_OK, 0, 2, 1, true},
        {"not acquired, acquired again", DIERR_NOTACQUIRED, DI_OK, 0, 2, 1, true},
        {"lost, another window in front", DIERR_INPUTLOST, DIERR_OTHERAPPHASPRIO, 1, 1, 1, false},
        {"not acquired, another window in front", DIERR_NOTACQUIRED, DIERR_OTHERAPPHASPRIO, 1, 1, 1,
         false},
        {"lost, acquire fails otherwise", DIERR_INPUTLOST, E_FAIL, 0, 2, 1, true},
        {"other failure", E_FAIL, DI_OK, 1, 1, 0, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard = FakeInputDevice(256);
        keyboard.Press(DIK_W);
        // Scripts the first read only; a second one succeeds and delivers the pressed key.
        keyboard.readResults = {c.firstRead};
        keyboard.acquireResult = c.acquire;
        // Input outlives the cases, so a key left down by the previous case would hide a read that
        // delivered nothing.
        std::memset(input.keys, 0, sizeof(input.keys));

        EXPECT_EQ(c.result, input.ReadKeyboard());
        EXPECT_EQ(c.reads, keyboard.reads);
        EXPECT_EQ(c.acquires, keyboard.acquires);
        EXPECT_EQ(c.stateTaken, input.KeyDown(DIK_W));
    }
}

// Unlike the keyboard, a mouse that is not acquired fails at once, with one read and no acquire.
TEST_F(InputTest, AMouseReadReacquiresOnlyAfterLostInputAndKeepsTheLastGoodState) {
    const ReadCase cases[] = {
        {"read succeeds", DI_OK, DI_OK, 0, 1, 0, true},
        {"lost, acquired again", DIERR_INPUTLOST, DI_OK, 0, 2, 1, true},
        {"not acquired", DIERR_NOTACQUIRED, DI_OK, 1, 1, 0, false},
        {"lost, another window in front", DIERR_INPUTLOST, DIERR_OTHERAPPHASPRIO, 1, 1, 1, false},
        {"other failure", E_FAIL, DI_OK, 1, 1, 0, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        mouse = FakeInputDevice(sizeof(DIMOUSESTATE2));
        mouse.SetMouse(7, -3);
        mouse.readResults = {c.firstRead};
        mouse.acquireResult = c.acquire;
        input.mouseState = DIMOUSESTATE2{};
        // Values the fake never reports: 40 and 50 surviving shows that a failed read left the old
        // state alone, while 7 and -3 show a new one.
        input.mouseState.lX = 40;
        input.mouseState.lY = 50;

        EXPECT_EQ(c.result, input.ReadMouse());
        EXPECT_EQ(c.reads, mouse.reads);
        EXPECT_EQ(c.acquires, mouse.acquires);
        EXPECT_EQ(c.stateTaken ? 7 : 40, input.mouseState.lX);
        EXPECT_EQ(c.stateTaken ? -3 : 50, input.mouseState.lY);
    }
}

// Inactive reads report success yet never reach a device, so the sum of both counters stays 0.
TEST_F(InputTest, NothingIsReadWhileInactive) {
    input.active = 0;
    EXPECT_EQ(0, input.ReadKeyboard());
    EXPECT_EQ(0, input.ReadMouse());
    EXPECT_EQ(0, keyboard.reads + mouse.reads);
    EXPECT_EQ(0, input.Activate());
    EXPECT_EQ(1, input.active);
}

// 0x7F has every bit but the seventh set and still counts as up.
TEST_F(InputTest, AKeyIsDownWhileBitSevenIsSet) {
    const struct {
        BYTE value;
        bool down;
    } cases[] = {{0x80, true}, {0xFF, true}, {0x7F, false}, {0x00, false}};
    for (const auto& c : cases) {
        input.keys[DIK_SPACE] = c.value;
        EXPECT_EQ(c.down, input.KeyDown(DIK_SPACE)) << std::hex << int(c.value);
    }
}

TEST_F(InputTest, ShutdownReleasesWhatExistsOnceAndToleratesEmptyFields) {
    EXPECT_EQ(0, input.ShutdownDirectInput());
    EXPECT_EQ(1, mouse.unacquires);
    EXPECT_EQ(1, mouse.releases);
    EXPECT_EQ(1, keyboard.unacquires);
    EXPECT_EQ(1, keyboard.releases);
    EXPECT_EQ(nullptr, input.mouse);
    EXPECT_EQ(nullptr, input.keyboard);
    EXPECT_EQ(nullptr, input.directInput);

    // The first call cleared the pointers, so the second finds nothing to release and the counts
    // stay at 1.
    EXPECT_EQ(0, input.ShutdownDirectInput());
    EXPECT_EQ(1, mouse.releases);
    EXPECT_EQ(1, keyboard.releases);
}

} // namespace
