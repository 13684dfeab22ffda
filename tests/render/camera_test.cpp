/*
 * Checks the camera's arithmetic without a graphics device. Each test builds its own Camera, sets
 * its public fields or calls Move() and Turn(), and where matrices matter passes a recording
 * device to Setup() or Update() and reads back what was set. Together the tests pin down one
 * motion model: impulses add to velocity and turn rates, Update() first integrates these over the
 * elapsed time, then damps them by a fixed factor of 5/6 per call, and the view follows from the
 * new position and angles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/camera.h"
#include "render/transform_recording_device.h"

namespace {

const float kPi = 3.14159265f;

// The tolerance is absolute and applies to each element. The message counts from 1 to match the
// _11 style of member names: row 0, column 1 is reported as element 12.
void ExpectMatrixEq(const D3DMATRIX& expected, const D3DMATRIX& actual) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(expected.m[row][col], actual.m[row][col], 1e-6f)
                << "element " << row + 1 << col + 1;
}

// Builds the expected view separately from the camera, with +y as up, so the test compares against
// the library's own look-at.
D3DXMATRIX LookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
    D3DXMATRIX view;
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    return view;
}

TEST(CameraTest, StartsLookingAlongZFromItsStartPosition) {
    Camera camera;
    EXPECT_TRUE(D3DXMatrixIsIdentity(&camera.projection));
    EXPECT_TRUE(D3DXMatrixIsIdentity(&camera.view));
    EXPECT_EQ(D3DXVECTOR3(2, 2, 0), camera.position);
    EXPECT_EQ(D3DXVECTOR3(0, 0, 0), camera.velocity);
    // The target is the position plus one unit along +z, in agreement with yaw and pitch of 0.
    EXPECT_EQ(D3DXVECTOR3(2, 2, 1), camera.target);
    EXPECT_FLOAT_EQ(0.05f, camera.nearPlane);
    EXPECT_FLOAT_EQ(1000.0f, camera.farPlane);
    EXPECT_FLOAT_EQ(kPi / 4, camera.fieldOfView);
    EXPECT_EQ(0.0f, camera.yaw);
    EXPECT_EQ(0.0f, camera.yawRate);
    EXPECT_EQ(0.0f, camera.pitch);
    EXPECT_EQ(0.0f, camera.pitchRate);
}

TEST(CameraTest, SetupSetsTheViewThenTheProjectionOfTheBackBuffer) {
    Camera camera;
    TransformRecordingDevice device;
    EXPECT_EQ(0, camera.Setup(&device, 800, 600));

    // Fatal on a mismatch, because the lines below index both calls.
    ASSERT_EQ(2u, device.calls.size());
    EXPECT_EQ(D3DTS_VIEW, device.calls[0].state);
    EXPECT_EQ(D3DTS_PROJECTION, device.calls[1].state);

    // From (2, 2, 0) along +z: only the translation of the eye is left.
    const D3DXMATRIX view(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -2, -2, 0, 1);
    ExpectMatrixEq(view, device.calls[0].matrix);
    ExpectMatrixEq(view, camera.view);

    const D3DMATRIX& projection = device.calls[1].matrix;
    // The scale uses half the field of view: 1 / tan(pi / 8) is about 2.414. The horizontal scale
    // is that divided by 800 / 600, about 1.811, so a square stays square on screen.
    const float yScale = 1.0f / std::tan(kPi / 8);
    EXPECT_FLOAT_EQ(yScale, projection._22);
    EXPECT_FLOAT_EQ(yScale / 1.3333333f, projection._11);
    EXPECT_FLOAT_EQ(0.75f, projection._11 / projection._22);
    // Near plane to depth 0, far plane to depth 1.
    const float zNear = 0.05f * projection._33 + projection._43;
    const float zFar = 1000.0f * projection._33 + projection._43;
    EXPECT_NEAR(0.0f, zNear / 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, zFar / 1000.0f);
    // These two elements make w equal to the view-space z, which is why the depths above are
    // divided by 0.05 and 1000.
    EXPECT_EQ(1.0f, projection._34);
    EXPECT_EQ(0.0f, projection._44);
    ExpectMatrixEq(projection, camera.projection);
}

TEST(CameraTest, UpdateWithoutElapsedTimeOnlyDamps) {
    Camera camera;
    TransformRecordingDevice device;
    camera.velocity = D3DXVECTOR3(3, 0, 6);
    camera.yawRate = 1.2f;
    camera.pitchRate = -0.6f;

    // No time passes, so position and angles stay put, yet the target is still computed and the
    // damping still applies: velocity 3 becomes 2.5 and yaw rate 1.2 becomes 1.
    camera.Update(&device, 0.0f);

    EXPECT_EQ(D3DXVECTOR3(2, 2, 0), camera.position);
    EXPECT_EQ(0.0f, camera.yaw);
    EXPECT_EQ(0.0f, camera.pitch);
    EXPECT_FLOAT_EQ(2.0f, camera.target.x);
    EXPECT_FLOAT_EQ(2.0f, camera.target.y);
    EXPECT_FLOAT_EQ(1.0f, camera.target.z);
    EXPECT_FLOAT_EQ(3 * 0.8333333f, camera.velocity.x);
    EXPECT_FLOAT_EQ(6 * 0.8333333f, camera.velocity.z);
    EXPECT_FLOAT_EQ(1.2f * 0.8333333f, camera.yawRate);
    EXPECT_FLOAT_EQ(-0.6f * 0.8333333f, camera.pitchRate);
}

TEST(CameraTest, UpdateIntegratesBeforeDampingAndLooksWhereYawAndPitchPoint) {
    Camera camera;
    TransformRecordingDevice device;
    camera.velocity = D3DXVECTOR3(1, 0, 0);
    camera.yawRate = kPi / 2;
    camera.pitchRate = 0.5f;

    camera.Update(&device, 1.0f);

    // One second at the undamped speed of 1 moves x from 2 to 3. Damping before the move would
    // give about 2.833.
    EXPECT_FLOAT_EQ(3.0f, camera.position.x);
    EXPECT_FLOAT_EQ(2.0f, camera.position.y);
    EXPECT_FLOAT_EQ(kPi / 2, camera.yaw);
    EXPECT_FLOAT_EQ(0.5f, camera.pitch);
    // Turned right to +x and looking down by half a radian.
    EXPECT_FLOAT_EQ(3.0f + std::cos(0.5f), camera.target.x);
    EXPECT_FLOAT_EQ(2.0f - std::sin(0.5f), camera.target.y);
    // Compared with an absolute tolerance because the cosine of a rounded pi / 2 is tiny but not
    // zero, and a relative comparison against 0 would fail.
    EXPECT_NEAR(0.0f, camera.target.z, 1e-6f);

    // Update() sets the view alone; the projection is left to Setup().
    ASSERT_EQ(1u, device.calls.size());
    EXPECT_EQ(D3DTS_VIEW, device.calls[0].state);
    ExpectMatrixEq(LookAt(camera.position, camera.target), device.calls[0].matrix);
    ExpectMatrixEq(device.calls[0].matrix, camera.view);
}

TEST(CameraTest, MoveAddsTheImpulseInTheCameraFrame) {
    struct Case {
        float yaw, x, y, z;
        float velocityX, velocityZ;
    };
    // At a given yaw, forward is (sin, cos) in x and z, and right is (cos, -sin). Thus a step of 2
    // to the right at a quarter turn gives x 0 and z -2.
    const Case cases[] = {
        {0, 0, 0, 2, 0, 2},                                  // forward at yaw 0 is +z
        {kPi / 2, 0, 0, 2, 2, 0},                            // turned right, forward is +x
        {0, 2, 0, 0, 2, 0},                                  // right at yaw 0 is +x
        {0, -2, 0, 0, -2, 0},     {kPi / 2, 2, 0, 0, 0, -2}, // turned right, right is -z
        {0, 0, 5, 0, 0, 0},                                  // y is ignored
    };
    for (const Case& c : cases) {
        Camera camera;
        camera.yaw = c.yaw;
        camera.Move(c.x, c.y, c.z);
        SCOPED_TRACE(testing::Message()
                     << "yaw " << c.yaw << " move " << c.x << ", " << c.y << ", " << c.z);
        EXPECT_NEAR(c.velocityX, camera.velocity.x, 1e-6f);
        EXPECT_EQ(0.0f, camera.velocity.y);
        EXPECT_NEAR(c.velocityZ, camera.velocity.z, 1e-6f);
    }
}

TEST(CameraTest, TurnGivesOneRadianPerSecondPerFifteenUnits) {
    Camera camera;
    camera.Turn(15, 0);
    EXPECT_FLOAT_EQ(1.0f, camera.yawRate);
    EXPECT_EQ(0.0f, camera.pitchRate);
    // The yaw rate stays at 1 after a turn with a zero yaw part, which shows that Turn() adds to
    // the rates and does not replace them.
    camera.Turn(0, -15);
    EXPECT_FLOAT_EQ(1.0f, camera.yawRate);
    EXPECT_FLOAT_EQ(-1.0f, camera.pitchRate);
}

TEST(CameraTest, OneImpulseGlidesSixFrameTimesItsSpeed) {
    Camera camera;
    TransformRecordingDevice device;
    camera.Move(0, 0, 2);

    // The first step is 2 * 0.1 = 0.2, and each later one is 5/6 of the step before.
    const float firstSteps[] = {0.2f, 0.1666667f, 0.1388889f, 0.1157407f};
    float previousZ = camera.position.z;
    for (float expected : firstSteps) {
        camera.Update(&device, 0.1f);
        EXPECT_NEAR(expected, camera.position.z - previousZ, 2e-7f);
        previousZ = camera.position.z;
    }
    // The steps form a geometric series whose sum is 0.2 / (1 - 5/6) = 1.2. After this many
    // updates the remainder is far below the tolerance.
    for (int i = 0; i < 200; ++i)
        camera.Update(&device, 0.1f);
    EXPECT_NEAR(1.2f, camera.position.z, 1e-5f);
    EXPECT_FLOAT_EQ(2.0f, camera.position.x);
    EXPECT_FLOAT_EQ(2.0f, camera.position.y);
}

} // namespace
