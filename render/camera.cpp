#include "render/camera.h"

#include <cmath>

namespace {

// Mouse units to radians per second: 15 units of movement give one radian per second.
const float kTurnGain = 0.06666667f;
// Applied once per Update, whatever the frame time, so the motion dies away smoothly.
const float kDamping = 0.8333333f;

const D3DXVECTOR3 kUp(0.0f, 1.0f, 0.0f);

} // namespace

Camera::Camera()
    : nearPlane(0.05f), farPlane(1000.0f), fieldOfView(0.7853982f), position(2, 2, 0),
      velocity(0, 0, 0), target(2, 2, 1), yaw(0), yawRate(0), pitch(0), pitchRate(0) {
    D3DXMatrixIdentity(&projection);
    D3DXMatrixIdentity(&view);
}

int Camera::Setup(IDirect3DDevice8* device, int width, int height) {
    D3DXMatrixLookAtLH(&view, &position, &target, &kUp);
    device->SetTransform(D3DTS_VIEW, &view);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    D3DXMatrixPerspectiveFovLH(&projection, fieldOfView, aspect, nearPlane, farPlane);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    return 0;
}

void Camera::Update(IDirect3DDevice8* device, float elapsedSeconds) {
    position += velocity * elapsedSeconds;
    yaw += yawRate * elapsedSeconds;
    pitch += pitchRate * elapsedSeconds;

    velocity *= kDamping;
    yawRate *= kDamping;
    pitchRate *= kDamping;

    target.x = position.x + std::cos(pitch) * std::sin(yaw);
    target.y = position.y + std::sin(-pitch);
    target.z = position.z + std::cos(pitch) * std::cos(yaw);

    D3DXMatrixLookAtLH(&view, &position, &target, &kUp);
    device->SetTransform(D3DTS_VIEW, &view);
}

void Camera::Move(float x, float, float z) {
    const float c = std::cos(-yaw);
    const float s = std::sin(-yaw);
    velocity.x += c * x - s * z;
    velocity.z += s * x + c * z;
}

void Camera::Turn(float dx, float dy) {
    pitchRate += dy * kTurnGain;
    yawRate += dx * kTurnGain;
}
