// The free-look camera: movement and turn impulses that die away smoothly.
#pragma once

#include <d3dx8.h>

class Camera {
  public:
    Camera();

    // Sets the view and the projection; always 0.
    int Setup(IDirect3DDevice8* device, int width, int height);
    void Update(IDirect3DDevice8* device, float elapsedSeconds);
    // A velocity impulse in the camera's frame: x to the right, z forward; y is ignored.
    void Move(float x, float y, float z);
    // Mouse movement since the last read.
    void Turn(float dx, float dy);

    D3DXMATRIX projection;
    float nearPlane;
    float farPlane;
    float fieldOfView;
    D3DXMATRIX view;
    D3DXVECTOR3 position;
    D3DXVECTOR3 velocity;
    D3DXVECTOR3 target;
    float yaw;
    float yawRate;
    float pitch;
    float pitchRate;
};

extern Camera camera;
