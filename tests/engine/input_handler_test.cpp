/*
 * Calls the engine's input handler one tick at a time with scripted keyboard and mouse states, and
 * checks its result, the game state and the motion it adds to the global camera. The tests cover
 * the key bindings of each state, the rule that a key which switched the state must be released
 * before it acts again, and ticks whose device reads fail. Since the handler adds to the camera
 * and remembers held keys between calls, the order of ticks within a test matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/fake_input_device.h"
#include "render/camera.h"

namespace {

// An engine whose input reads scripted devices; the global camera starts fresh.
class InputHandlerTest : public testing::Test {
  protected:
    void SetUp() override {
        // The handler adds to the global camera's velocity and turn rates, so values left by an
        // earlier test would spoil the sums expected here.
        camera = Camera();
        engine.input.keyboard = &keyboard;
        engine.input.mouse = &mouse;
    }
    void TearDown() override {
        // The devices belong to the fixture, so the engine must let go of them before its
        // destructor shuts the input down.
        engine.input.keyboard = nullptr;
        engine.input.mouse = nullptr;
        camera = Camera();
    }

    void Hold(const std::vector<BYTE>& keys) {
        // Clearing first makes the list the complete keyboard state: a key missing from it is up,
        // and an empty list releases everything.
        std::fill(keyboard.state.begin(), keyboard.state.end(), 0);
        for (BYTE key : keys)
            keyboard.Press(key);
    }

    FakeInputDevice keyboard{256};
    FakeInputDevice mouse{sizeof(DIMOUSESTATE2)};
    Engine engine;
};

// One handler call, starting from a fresh camera: the state and input going in, then the result,
// state and camera motion expected afterwards.
struct BindingCase {
    const char* name;
    int state;
    std::vector<BYTE> keys;
    LONG mouseX, mouseY;
    int result;
    int stateAfter;
    float velocityX, velocityZ; // the camera is at yaw 0, so its frame is the world's
    float yawRate, pitchRate;
};

TEST_F(InputHandlerTest, AppliesTheBindingsOfTheGameState) {
    // Each movement key adds 2 along its axis, so two keys for the same direction give 4 and
    // opposite keys give 0. Mouse counts are divided by 15: a movement of 15, -30 gives a yaw rate
    // of 1 and a pitch rate of -2.
    const BindingCase cases[] = {
        {"title, nothing", MainMenu, {}, 0, 0, 0, MainMenu, 0, 0, 0, 0},
        {"title, Enter", MainMenu, {DIK_RETURN}, 0, 0, 0, MainScene, 0, 0, 0, 0},
        {"title, Escape", MainMenu, {DIK_ESCAPE}, 0, 0, 2, MainMenu, 0, 0, 0, 0},
        {"title, Escape and Enter",
         MainMenu,
         {DIK_ESCAPE, DIK_RETURN},
         0,
         0,
         2,
         MainMenu,
         0,
         0,
         0,
         0},
        {"title ignores movement and mouse",
         MainMenu,
         {DIK_W, DIK_LEFT},
         30,
         15,
         0,
         MainMenu,
         0,
         0,
         0,
         0},
        {"scene, still", MainScene, {}, 0, 0, 0, MainScene, 0, 0, 0, 0},
        {"scene, Left", MainScene, {DIK_LEFT}, 0, 0, 0, MainScene, -2, 0, 0, 0},
        {"scene, A", MainScene, {DIK_A}, 0, 0, 0, MainScene, -2, 0, 0, 0},
        {"scene, Right", MainScene, {DIK_RIGHT}, 0, 0, 0, MainScene, 2, 0, 0, 0},
        {"scene, D", MainScene, {DIK_D}, 0, 0, 0, MainScene, 2, 0, 0, 0},
        {"scene, Up", MainScene, {DIK_UP}, 0, 0, 0, MainScene, 0, 2, 0, 0},
        {"scene, W", MainScene, {DIK_W}, 0, 0, 0, MainScene, 0, 2, 0, 0},
        {"scene, Down", MainScene, {DIK_DOWN}, 0, 0, 0, MainScene, 0, -2, 0, 0},
        {"scene, S", MainScene, {DIK_S}, 0, 0, 0, MainScene, 0, -2, 0, 0},
        {"scene, Up and W push twice", MainScene, {DIK_UP, DIK_W}, 0, 0, 0, MainScene, 0, 4, 0, 0},
        {"scene, Left and Right cancel",
         MainScene,
         {DIK_LEFT, DIK_RIGHT},
         0,
         0,
         0,
         MainScene,
         0,
         0,
         0,
         0},
        {"scene, every movement key",
         MainScene,
         {DIK_LEFT, DIK_A, DIK_RIGHT, DIK_D, DIK_UP, DIK_W, DIK_DOWN, DIK_S},
         0,
         0,
         0,
         MainScene,
         0,
         0,
         0,
         0},
        {"scene, mouse turns", MainScene, {}, 15, -30, 0, MainScene, 0, 0, 1, -2},
        {"scene, Enter has no binding", MainScene, {DIK_RETURN}, 0, 0, 0, MainScene, 0, 0, 0, 0},
        {"scene, Escape after this tick's motion",
         MainScene,
         {DIK_ESCAPE, DIK_D, DIK_S},
         -15,
         15,
         0,
         MainMenu,
         2,
         -2,
         -1,
         1},
        {"no bindings in another state",
         3,
         {DIK_ESCAPE, DIK_RETURN, DIK_W},
         15,
         15,
         0,
         3,
         0,
         0,
         0,
         0},
    };
    for (const BindingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The camera is reset for each case but the engine is shared, so a key that switched the
        // state in one case must be up in a tick before a case that needs it to act.
        camera = Camera();
        engine.GameState = c.state;
        Hold(c.keys);
        mouse.SetMouse(c.mouseX, c.mouseY);

        EXPECT_EQ(c.result, engine.InputHandler());
        EXPECT_EQ(c.stateAfter, engine.GameState);
        EXPECT_NEAR(c.velocityX, camera.velocity.x, 1e-6f);
        EXPECT_EQ(0.0f, camera.velocity.y);
        EXPECT_NEAR(c.velocityZ, camera.velocity.z, 1e-6f);
        EXPECT_FLOAT_EQ(c.yawRate, camera.yawRate);
        EXPECT_FLOAT_EQ(c.pitchRate, camera.pitchRate);
    }
}

TEST_F(InputHandlerTest, EscapeHeldAcrossTwoTicksLeavesTheSceneOnly) {
    engine.GameState = MainScene;
    Hold({DIK_ESCAPE, DIK_W});
    EXPECT_EQ(0, engine.InputHandler());
    EXPECT_EQ(MainMenu, engine.GameState);
    // Movement is applied before Escape switches the state, so W still counts in the tick that
    // leaves the scene.
    EXPECT_FLOAT_EQ(2.0f, camera.velocity.z);

    EXPECT_EQ(0, engine.InputHandler()) << "the Escape that left the scene does not quit";
    EXPECT_EQ(MainMenu, engine.GameState);
    EXPECT_FLOAT_EQ(2.0f, camera.velocity.z) << "the title screen moves nothing";
}

// One tick of a sequence: the keys down, what the tick returns and the state after it.
struct Tick {
    std::vector<BYTE> keys;
    int result;
    int stateAfter;
};

// The ticks run in order on one engine that begins in the given state.
struct SequenceCase {
    const char* name;
    int state;
    std::vector<Tick> ticks;
};

// Holding back is tracked for each key, and only for a key that switched the state. It ends when a
// tick reads that key as up.
TEST_F(InputHandlerTest, AKeyThatSwitchedTheStateActsAgainOnlyOnceReleased) {
    const std::vector<BYTE> none;
    const std::vector<BYTE> escape{DIK_ESCAPE};
    const std::vector<BYTE> enter{DIK_RETURN};
    const std::vector<BYTE> both{DIK_ESCAPE, DIK_RETURN};
    // In the second case Enter opens the scene and is held back, a fresh Escape returns to the
    // title, and Enter, still down, does nothing until the empty tick frees it. In the fifth,
    // Enter is first down in the scene, where it has no binding, so it is not held back and acts
    // on the title one tick later.
    const SequenceCase cases[] = {
        {"Escape held from the scene, released, pressed again",
         MainScene,
         {{escape, 0, MainMenu},
          {escape, 0, MainMenu},
          {escape, 0, MainMenu},
          {none, 0, MainMenu},
          {escape, 2, MainMenu}}},
        {"Enter held into the scene, Escape back: Enter waits for its release",
         MainMenu,
         {{enter, 0, MainScene},
          {both, 0, MainMenu},
          {enter, 0, MainMenu},
          {none, 0, MainMenu},
          {enter, 0, MainScene}}},
        {"Escape held into the title, Enter pressed: the scene, and Escape still waits",
         MainScene,
         {{escape, 0, MainMenu},
          {both, 0, MainScene},
          {escape, 0, MainScene},
          {none, 0, MainScene},
          {escape, 0, MainMenu}}},
        {"Escape and Enter both freshly down on the title quit", MainMenu, {{both, 2, MainMenu}}},
        {"Enter went down in the scene, where it switched nothing: it acts on the title",
         MainScene,
         {{both, 0, MainMenu}, {both, 0, MainScene}, {none, 0, MainScene}}},
        {"a tap seen by one tick, then a second tap",
         MainScene,
         {{escape, 0, MainMenu}, {none, 0, MainMenu}, {escape, 2, MainMenu}}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case starts with no key held back from the case before.
        Engine fresh;
        fresh.input.keyboard = &keyboard;
        fresh.input.mouse = &mouse;
        fresh.GameState = c.state;
        int index = 0;
        for (const Tick& tick : c.ticks) {
            SCOPED_TRACE(index++);
            Hold(tick.keys);
            EXPECT_EQ(tick.result, fresh.InputHandler());
            EXPECT_EQ(tick.stateAfter, fresh.GameState);
        }
        // This engine dies at the end of the loop body, while the devices are used again by the
        // next case.
        fresh.input.keyboard = nullptr;
        fresh.input.mouse = nullptr;
    }
}

TEST_F(InputHandlerTest, MovementKeysStayLevelTriggeredAcrossTheSwitch) {
    engine.GameState = MainMenu;
    Hold({DIK_RETURN, DIK_W});
    EXPECT_EQ(0, engine.InputHandler());
    EXPECT_EQ(MainScene, engine.GameState);
    EXPECT_FLOAT_EQ(0.0f, camera.velocity.z) << "the title screen moves nothing";
    // Nothing consumes the velocity between the calls, so it grows to 2, 4 and 6. Enter is still
    // down too, but has no binding in the scene.
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_EQ(0, engine.InputHandler());
        EXPECT_FLOAT_EQ(2.0f * tick, camera.velocity.z) << "W acts on every tick it is down";
    }
}

TEST_F(InputHandlerTest, AHeldKeyStaysHeldBackAcrossSkippedTicks) {
    engine.GameState = MainScene;
    Hold({DIK_ESCAPE});
    EXPECT_EQ(0, engine.InputHandler());
    EXPECT_EQ(MainMenu, engine.GameState);

    // Another window in front: the reads fail, and nothing the keyboard says is trusted.
    keyboard.readResults = {DIERR_INPUTLOST};
    // The read fails and so does the attempt to acquire, which leaves the tick without key data.
    // The keyboard state set next has Escape up, but the handler must not take that for a release.
    keyboard.acquireResult = DIERR_OTHERAPPHASPRIO;
    Hold({});
    EXPECT_EQ(0, engine.InputHandler());

    keyboard.acquireResult = DI_OK;
    // The scripted failure is used up, so this read succeeds. Had the skipped tick counted as a
    // release, Escape would quit here with 2.
    Hold({DIK_ESCAPE});
    EXPECT_EQ(0, engine.InputHandler()) << "still the press that left the scene";
    // Only this successful read with the key up ends the hold, so the next press quits.
    Hold({});
    EXPECT_EQ(0, engine.InputHandler());
    Hold({DIK_ESCAPE});
    EXPECT_EQ(2, engine.InputHandler());
}

TEST_F(InputHandlerTest, EnterHeldEntersTheSceneOnce) {
    // The state is not set because a new engine starts on the title.
    Hold({DIK_RETURN});
    EXPECT_EQ(0, engine.InputHandler());
    EXPECT_EQ(MainScene, engine.GameState);
    EXPECT_EQ(0, engine.InputHandler());
    EXPECT_EQ(MainScene, engine.GameState);
}

TEST_F(InputHandlerTest, AFailedKeyboardReadSkipsTheWholeTick) {
    const HRESULT failures[] = {E_FAIL, DIERR_INVALIDPARAM};
    for (HRESULT failure : failures) {
        SCOPED_TRACE(failure);
        for (int state : {MainMenu, MainScene}) {
            engine.GameState = state;
            Hold({DIK_ESCAPE, DIK_RETURN, DIK_W});
            // One failure is queued, so a second read in the same tick would succeed and deliver
            // the keys. The unchanged state shows that the handler does not act on such a retry.
            keyboard.readResults = {failure};
            mouse.SetMouse(15, 15);
            // The count would otherwise run on across the passes of both loops.
            mouse.reads = 0;

            EXPECT_EQ(0, engine.InputHandler());
            EXPECT_EQ(state, engine.GameState);
            EXPECT_EQ(0, mouse.reads) << "the mouse is not read";
            EXPECT_EQ(D3DXVECTOR3(0, 0, 0), camera.velocity);
            EXPECT_EQ(0.0f, camera.yawRate);
            EXPECT_EQ(0.0f, camera.pitchRate);
        }
    }
}

TEST_F(InputHandlerTest, WhileAnotherWindowIsInFrontNothingHappens) {
    engine.GameState = MainMenu;
    Hold({DIK_ESCAPE});
    // One failure for each of the two ticks. If a tick read again after the failed acquire, it
    // would use up both, and the second tick would see Escape and quit.
    keyboard.readResults = {DIERR_INPUTLOST, DIERR_NOTACQUIRED};
    keyboard.acquireResult = DIERR_OTHERAPPHASPRIO;
    EXPECT_EQ(0, engine.InputHandler());
    EXPECT_EQ(0, engine.InputHandler());
    EXPECT_EQ(0, mouse.reads);

    keyboard.acquireResult = DI_OK;
    // The first read fails, the acquire succeeds and a second read in the same tick delivers
    // Escape, so no tick is lost on return.
    keyboard.readResults = {DIERR_NOTACQUIRED};
    EXPECT_EQ(2, engine.InputHandler()) << "back in front, the keyboard is acquired again";
}

TEST_F(InputHandlerTest, AFailedMouseReadTurnsByTheLastMovementAgain) {
    engine.GameState = MainScene;
    mouse.SetMouse(15, -15);
    EXPECT_EQ(0, engine.InputHandler());
    EXPECT_FLOAT_EQ(1.0f, camera.yawRate);
    EXPECT_FLOAT_EQ(-1.0f, camera.pitchRate);

    // The failed read never delivers the 300. The handler applies the last 15, -15 again, taking
    // the yaw rate from 1 to 2; the new movement would have added 20.
    mouse.SetMouse(300, 300);
    mouse.readResults = {DIERR_NOTACQUIRED};
    EXPECT_EQ(0, engine.InputHandler());
    EXPECT_FLOAT_EQ(2.0f, camera.yawRate);
    EXPECT_FLOAT_EQ(-2.0f, camera.pitchRate);
    EXPECT_EQ(0, mouse.acquires) << "only lost input re-acquires the mouse";
}

} // namespace
