// Matrix and vector helpers against hand-computed values.
#include <d3dx8math.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kTol = 1e-5f;

void ExpectMatrixNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual, float tol = kTol) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected.m[r][c], actual.m[r][c], tol) << "element _" << r + 1 << c + 1;
}

D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

TEST(D3DXMath, ConstructorFillsRowMajorAndIdentityIsIdentity) {
    D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(m._12, 2.0f);
    EXPECT_EQ(m._21, 5.0f);
    EXPECT_EQ(m._43, 15.0f);
    EXPECT_EQ(m(3, 2), 15.0f);
    D3DXMATRIX id;
    EXPECT_EQ(D3DXMatrixIdentity(&id), &id);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&id));
    EXPECT_FALSE(D3DXMatrixIsIdentity(&m));
    EXPECT_EQ(m * id, m);
    EXPECT_EQ(id * m, m);
}

TEST(D3DXMath, MultiplyIsRowTimesColumnAndMayAlias) {
    D3DXMATRIX a(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1);
    D3DXMATRIX b(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 5, 1);
    D3DXMATRIX expected(2, 6, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 6, 0, 5, 1);
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, &a, &b);
    EXPECT_EQ(r, expected);
    D3DXMatrixMultiply(&a, &a, &b);
    EXPECT_EQ(a, expected);
    D3DXMATRIX c(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 5, 1);
    c *= D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1);
    EXPECT_EQ(c, D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 1, 6, 1));
}

TEST(D3DXMath, TransposeSwapsRowsAndColumnsInPlaceToo) {
    D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    D3DXMATRIX t;
    D3DXMatrixTranspose(&t, &m);
    EXPECT_EQ(t, D3DXMATRIX(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
    D3DXMatrixTranspose(&m, &m);
    EXPECT_EQ(m, t);
}

TEST(D3DXMath, InverseUndoesAndSingularGivesNull) {
    D3DXMATRIX r, s, t, m;
    D3DXMatrixRotationYawPitchRoll(&r, 0.3f, -1.1f, 2.0f);
    D3DXMatrixScaling(&s, 2, 3, 0.5f);
    D3DXMatrixTranslation(&t, 4, -5, 6);
    m = s * r * t;
    D3DXMATRIX inv;
    float det = 0;
    ASSERT_EQ(D3DXMatrixInverse(&inv, &det, &m), &inv);
    EXPECT_NEAR(det, 3.0f, 1e-4f);
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    ExpectMatrixNear(id, m * inv);

    D3DXMATRIX singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1);
    D3DXMATRIX untouched = id;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, &det, &singular), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_EQ(untouched, id);
}

// The free-look camera's start: eye (2, 2, 0) looking at (2, 2, 1).
TEST(D3DXMath, LookAtOfTheCameraStart) {
    D3DXVECTOR3 eye(2, 2, 0), at(2, 2, 1), up(0, 1, 0);
    D3DXMATRIX v;
    EXPECT_EQ(D3DXMatrixLookAtLH(&v, &eye, &at, &up), &v);
    ExpectMatrixNear(D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -2, -2, 0, 1), v);
    D3DXVECTOR3 p = Transform(at, v);
    EXPECT_NEAR(p.x, 0, kTol);
    EXPECT_NEAR(p.y, 0, kTol);
    EXPECT_NEAR(p.z, 1, kTol);
}

// The title screen's view: eye (0, 2.5, 5) looking at (0, 1, 0), so back along -z and down.
TEST(D3DXMath, LookAtOfTheTitleView) {
    D3DXVECTOR3 eye(0, 2.5f, 5), at(0, 1, 0), up(0, 1, 0);
    D3DXMATRIX v;
    D3DXMatrixLookAtLH(&v, &eye, &at, &up);
    const float len = std::sqrt(1.5f * 1.5f + 25.0f); // |at - eye|
    const float zy = -1.5f / len, zz = -5.0f / len;
    // x = (-1, 0, 0), y = (0, -zz, zy), z = (0, zy, zz).
    D3DXMATRIX expected(-1, 0, 0, 0, 0, -zz, zy, 0, 0, zy, zz, 0, 0, -5.0f / len, 28.75f / len, 1);
    ExpectMatrixNear(expected, v);
    EXPECT_NEAR(v._42, -0.957826f, 1e-5f);
    EXPECT_NEAR(v._43, 5.507501f, 1e-5f);
    D3DXVECTOR3 p = Transform(at, v);
    EXPECT_NEAR(p.x, 0, kTol);
    EXPECT_NEAR(p.y, 0, kTol);
    EXPECT_NEAR(p.z, len, 1e-5f);
}

TEST(D3DXMath, PerspectiveOfTheCameraMapsNearToZeroAndFarToOne) {
    D3DXMATRIX p;
    EXPECT_EQ(D3DXMatrixPerspectiveFovLH(&p, 0.7853982f, 800.0f / 600.0f, 0.05f, 1000.0f), &p);
    const float yScale = 2.4142136f, q = 1000.0f / 999.95f;
    ExpectMatrixNear(
        D3DXMATRIX(yScale / 1.3333333f, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -0.05f * q, 0),
        p);
    EXPECT_NEAR(Transform(D3DXVECTOR3(0, 0, 0.05f), p).z, 0.0f, 1e-5f);
    EXPECT_NEAR(Transform(D3DXVECTOR3(0, 0, 1000.0f), p).z, 1.0f, 1e-5f);
    // The top edge of the field of view lands on y = 1.
    D3DXVECTOR3 top = Transform(D3DXVECTOR3(0, std::tan(0.7853982f / 2) * 10, 10), p);
    EXPECT_NEAR(top.y, 1.0f, 1e-5f);
}

TEST(D3DXMath, OrthoMapsTheBoxToTheUnitCube) {
    D3DXMATRIX o;
    D3DXMatrixOrthoLH(&o, 800, 600, 1, 11);
    ExpectMatrixNear(
        D3DXMATRIX(2.0f / 800, 0, 0, 0, 0, 2.0f / 600, 0, 0, 0, 0, 0.1f, 0, 0, 0, -0.1f, 1), o);
    D3DXVECTOR3 c = Transform(D3DXVECTOR3(400, -300, 11), o);
    EXPECT_NEAR(c.x, 1, kTol);
    EXPECT_NEAR(c.y, -1, kTol);
    EXPECT_NEAR(c.z, 1, kTol);
}

// Left-handed rotations by a quarter turn, looking down the positive axis: each basis vector
// goes to the next as the table says.
TEST(D3DXMath, AxisRotationsTurnTheBasisLeftHanded) {
    struct Case {
        D3DXMATRIX* (*rotate)(D3DXMATRIX*, float);
        D3DXVECTOR3 in, out;
    } cases[] = {
        {D3DXMatrixRotationX, {0, 1, 0}, {0, 0, 1}}, {D3DXMatrixRotationX, {0, 0, 1}, {0, -1, 0}},
        {D3DXMatrixRotationY, {0, 0, 1}, {1, 0, 0}}, {D3DXMatrixRotationY, {1, 0, 0}, {0, 0, -1}},
        {D3DXMatrixRotationZ, {1, 0, 0}, {0, 1, 0}}, {D3DXMatrixRotationZ, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        D3DXMATRIX m;
        c.rotate(&m, D3DX_PI / 2);
        D3DXVECTOR3 v = Transform(c.in, m);
        EXPECT_NEAR(v.x, c.out.x, kTol);
        EXPECT_NEAR(v.y, c.out.y, kTol);
        EXPECT_NEAR(v.z, c.out.z, kTol);
    }
}

TEST(D3DXMath, YawPitchRollIsRollThenPitchThenYaw) {
    const float q = D3DX_PI / 2;
    D3DXMATRIX m;
    D3DXMatrixRotationYawPitchRoll(&m, q, q, q);
    // Worked by hand: x goes to y, z, x; y to -x, -x, z; z to z, -y, -y. Rows are the images.
    ExpectMatrixNear(D3DXMATRIX(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1), m);

    D3DXMATRIX x, y, z;
    D3DXMatrixRotationX(&x, 0.4f);
    D3DXMatrixRotationY(&y, -0.7f);
    D3DXMatrixRotationZ(&z, 1.3f);
    D3DXMatrixRotationYawPitchRoll(&m, -0.7f, 0.4f, 1.3f);
    ExpectMatrixNear(z * x * y, m);

    // Yaw alone turns +z towards +x, as the camera's heading does.
    D3DXMatrixRotationYawPitchRoll(&m, q, 0, 0);
    EXPECT_NEAR(Transform(D3DXVECTOR3(0, 0, 1), m).x, 1.0f, kTol);
}

TEST(D3DXMath, TranslationAndScalingActOnPoints) {
    D3DXMATRIX t, s;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixScaling(&s, 2, 3, 4);
    EXPECT_EQ(t, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));
    D3DXVECTOR3 p = Transform(D3DXVECTOR3(1, 1, 1), s * t);
    EXPECT_EQ(p, D3DXVECTOR3(3, 5, 7));
    D3DXVECTOR3 n, one(1, 1, 1);
    D3DXVec3TransformNormal(&n, &one, &t);
    EXPECT_EQ(n, one);
}

// A camera-facing square: the transpose of the view with the translation cleared and the
// position in the fourth row. Its local axes come out as the screen's right and up.
TEST(D3DXMath, BillboardTransposeFacesTheCamera) {
    D3DXVECTOR3 eye(2, 2, 0), at(3, 2.5f, 1), up(0, 1, 0);
    D3DXMATRIX view, w;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixTranspose(&w, &view);
    EXPECT_EQ(w._14, view._41);
    w._14 = w._24 = w._34 = 0;
    w._41 = 0, w._42 = 2, w._43 = 0;
    D3DXMATRIX wv = w * view;
    D3DXVECTOR3 right, upOnScreen, ex(1, 0, 0), ey(0, 1, 0);
    D3DXVec3TransformNormal(&right, &ex, &wv);
    D3DXVec3TransformNormal(&upOnScreen, &ey, &wv);
    EXPECT_NEAR(right.x, 1, kTol);
    EXPECT_NEAR(right.y, 0, kTol);
    EXPECT_NEAR(right.z, 0, kTol);
    EXPECT_NEAR(upOnScreen.x, 0, kTol);
    EXPECT_NEAR(upOnScreen.y, 1, kTol);
    EXPECT_NEAR(upOnScreen.z, 0, kTol);

    // An identity view gives the identity with the position in the fourth row.
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    D3DXMatrixTranspose(&w, &id);
    w._41 = 0, w._42 = 1.85f, w._43 = 0;
    EXPECT_EQ(w, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1.85f, 0, 1));
}

TEST(D3DXMath, VectorHelpers) {
    D3DXVECTOR3 a(3, 0, 4), b(0, 1, 0), c;
    EXPECT_FLOAT_EQ(D3DXVec3Length(&a), 5.0f);
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&a, &a), 25.0f);
    D3DXVec3Cross(&c, &b, &a);
    EXPECT_EQ(c, D3DXVECTOR3(4, 0, -3));
    D3DXVec3Cross(&a, &a, &b); // aliasing the output
    EXPECT_EQ(a, D3DXVECTOR3(-4, 0, 3));
    D3DXVec3Normalize(&a, &a);
    EXPECT_FLOAT_EQ(a.x, -0.8f);
    EXPECT_FLOAT_EQ(a.z, 0.6f);
    D3DXVECTOR3 zero(0, 0, 0);
    D3DXVec3Normalize(&c, &zero);
    EXPECT_EQ(c, zero);
}

} // namespace
