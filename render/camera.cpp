#include "render/camera.h"

Camera::Camera()
    : nearPlane(0.05f), farPlane(1000.0f), fieldOfView(0.7853982f), position(2, 2, 0),
      velocity(0, 0, 0), target(2, 2, 1), yaw(0), yawRate(0), pitch(0), pitchRate(0) {
    projection = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    view = projection;
}

int Camera::Setup(IDirect3DDevice8*, int, int) { return 0; }

void Camera::Update(IDirect3DDevice8*, float) {}

void Camera::Move(float, float, float) {}

void Camera::Turn(float, float) {}
