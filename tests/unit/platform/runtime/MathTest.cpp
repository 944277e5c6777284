// The math types: the left-handed, Y-up rotation conventions, Euler angles both ways, matrices
// and the helpers with edge cases.
#include <gtest/gtest.h>

#include "platform/runtime/Math.h"

namespace velmora {
namespace {

// The tolerance is absolute and applies to each component separately, so it suits values of
// moderate size.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4F) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The same rotation: q and -q rotate alike.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // so an absolute value of 1 means no angle is left.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0F, 1e-4F);
}

// The angles are in degrees, as pitch, yaw and roll about x, y and z.
struct TurnCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

class EulerTurnTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(EulerTurnTest, TurnsLikeALeftHandedYUpWorld) {
    const TurnCase c = GetParam();
    ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
}

// The single-axis cases fix the sign of each turn, and the combined ones fix the order. With {0,
// 90, 90}, roll takes Right to Up and yaw leaves Up alone; with {90, 0, 90}, pitch then carries
// that Up to Forward.
INSTANTIATE_TEST_SUITE_P(
    Axes, EulerTurnTest,
    ::testing::Values(
        TurnCase{{0, 90, 0}, Vector3::Forward, Vector3::Right},  // yaw right
        TurnCase{{90, 0, 0}, Vector3::Forward, Vector3::Down},   // pitch down
        TurnCase{{0, 0, 90}, Vector3::Right, Vector3::Up},       // roll
        // Z first, then X, then Y: roll Right to Up, pitch Up to Forward, yaw to Right.
        TurnCase{{90, 90, 90}, Vector3::Right, Vector3::Right},
        TurnCase{{0, 90, 90}, Vector3::Right, Vector3::Up},
        TurnCase{{90, 0, 90}, Vector3::Right, Vector3::Forward}));

TEST(QuaternionTest, EulerIsYawOfPitchOfRoll) {
    // The rightmost factor acts first, so this rolls by 10, pitches by 20 and yaws by 30. Euler
    // takes the same angles in the order x, y, z.
    const Quaternion composed = Quaternion::AngleAxis(30, Vector3::Up) *
                                Quaternion::AngleAxis(20, Vector3::Right) *
                                Quaternion::AngleAxis(10, Vector3::Forward);
    ExpectSameRotation(Quaternion::Euler(20, 30, 10), composed);
}

TEST(QuaternionTest, EulerAnglesReadBackWhatEulerBuilt) {
    const Vector3 cases[] = {{0, 0, 0},     {10, 20, 30},   {350, 5, 1}, {45, 270, 180},
                             {80, 120, 60}, {300, 200, 10}, {0, 359, 0}, {89, 10, 0}};
    for (const Vector3& angles : cases) {
        const Quaternion q = Quaternion::Euler(angles);
        const Vector3 back = q.EulerAngles();
        // Different angle triples can describe one rotation, so the rotations are compared here
        // and not the angles.
        ExpectSameRotation(Quaternion::Euler(back), q);
        // The angles read back lie in [0, 360), so a pitch given as 350 must not come back as -10.
        for (float component : {back.x, back.y, back.z}) {
            EXPECT_GE(component, 0.0F);
            EXPECT_LT(component, 360.0F);
        }
    }
    // Away from a pitch of 90 degrees the angles themselves can be compared, with a wider
    // tolerance for the inverse trigonometry.
    ExpectNear(Quaternion::Euler(10, 20, 30).EulerAngles(), {10, 20, 30}, 1e-3F);
    // Straight down: yaw and roll share an axis; the rotation is still the same.
    ExpectSameRotation(Quaternion::Euler(Quaternion::Euler(90, 30, 20).EulerAngles()),
                       Quaternion::Euler(90, 30, 20));
}

TEST(QuaternionTest, InverseSlerpAndLookRotation) {
    const Quaternion q = Quaternion::Euler(10, 70, -20);
    ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::Identity);
    ExpectSameRotation(Quaternion::Slerp(Quaternion::Identity, Quaternion::Euler(0, 90, 0), 0.5F),
                       Quaternion::Euler(0, 45, 0));
    // The parameter is clamped to the range 0 to 1, so 2 gives the end rotation and doesn't turn
    // past it.
    ExpectSameRotation(Quaternion::Slerp(Quaternion::Identity, q, 2.0F), q);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity, Quaternion::Euler(0, 90, 0)), 90.0F, 1e-3F);

    // The direction needn't have unit length. This one is level and points 45 degrees to the
    // right, so Up must stay Up.
    const Quaternion look = Quaternion::LookRotation({1, 0, 1});
    ExpectNear(look * Vector3::Forward, Vector3{1, 0, 1}.Normalized());
    ExpectNear(look * Vector3::Up, Vector3::Up);
    // A zero direction has no heading, and the result is the identity instead of NaN values.
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Zero), Quaternion::Identity);
    // Opposite directions have a zero cross product and so no unique axis. Any half turn that
    // carries Forward to Back will do, so only that vector is checked.
    ExpectNear(Quaternion::FromToRotation(Vector3::Forward, Vector3::Back) * Vector3::Forward,
               Vector3::Back);
}

TEST(MatrixTest, TrsTransformsAndInverts) {
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Scale acts first, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), the yaw
    // turns it to (0, 0, -2), and adding (1, 2, 3) gives (1, 2, 1).
    ExpectNear(m.MultiplyPoint3x4({1, 0, 0}), {1, 2, 1});
    // A vector takes scale and rotation but no translation: (0, 0, 1) becomes (0, 0, 2) and then
    // (2, 0, 0).
    ExpectNear(m.MultiplyVector({0, 0, 1}), {2, 0, 0});
    EXPECT_EQ(m(0, 3), 1.0F);
    EXPECT_EQ(m.data()[12], 1.0F);  // column-major: the translation is the fourth column

    const Matrix4x4 identity = m * m.Inverse();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(identity.m[i], Matrix4x4::Identity.m[i], 1e-5F) << i;
    }
    ExpectNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4({4, 5, 6})), {4, 5, 6});

    // A scale of 0 on one axis can't be undone. Inverse answers with an all-zero matrix, so
    // callers get no infinities.
    const Matrix4x4 singular = Matrix4x4::Scale({0, 1, 1}).Inverse();
    for (float value : singular.m) {
        EXPECT_EQ(value, 0.0F);
    }
}

TEST(MatrixTest, PerspectiveMapsTheNearAndFarPlanes) {
    const Matrix4x4 p = Matrix4x4::Perspective(60, 16.0F / 9.0F, 0.5F, 100);
    // The view looks along negative z, and depth runs from -1 at the near plane to 1 at the far
    // one. MultiplyPoint must divide by w to get there.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -0.5F}).z, -1.0F, 1e-4F);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -100}).z, 1.0F, 1e-4F);
}

struct TransformCase {
    const char* name;
    Matrix4x4 matrix;
    Vector3 point;
    Vector3 expected;
};

class MatrixBuilderTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(MatrixBuilderTest, MovesThePointWhereItShould) {
    const TransformCase c = GetParam();
    ExpectNear(c.matrix.MultiplyPoint(c.point), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Builders, MatrixBuilderTest,
    ::testing::Values(
        TransformCase{"translate", Matrix4x4::Translate({1, 2, 3}), {1, 1, 1}, {2, 3, 4}},
        TransformCase{"scale", Matrix4x4::Scale({2, 3, 4}), {1, 1, 1}, {2, 3, 4}},
        TransformCase{"rollAboutForward", Matrix4x4::AxisRotation(Vector3::Forward, Mathf::PI / 2),
                      Vector3::Right, Vector3::Up},
        TransformCase{"yawAboutUp", Matrix4x4::AxisRotation(Vector3::Up, Mathf::PI / 2),
                      Vector3::Forward, Vector3::Right},
        TransformCase{"axisOfAnyLength", Matrix4x4::AxisRotation({0, 2, 0}, Mathf::PI),
                      Vector3::Forward, Vector3::Back},
        // The camera's view: the eye at the origin, the target straight ahead down -Z.
        TransformCase{"lookAtTarget",
                      Matrix4x4::LookAt({0, 0, 10}, {0, 0, 0}, Vector3::Up),
                      {0, 0, 0},
                      {0, 0, -10}},
        TransformCase{"lookAtSide",
                      Matrix4x4::LookAt({0, 0, 10}, {0, 0, 0}, Vector3::Up),
                      {1, 2, 10},
                      {1, 2, 0}},
        // Looking along `up` still gives a view, with some side picked.
        TransformCase{"lookAlongUp",
                      Matrix4x4::LookAt({0, 20, 0}, {0, 0, 0}, Vector3::Up),
                      {0, 0, 0},
                      {0, 0, -20}},
        TransformCase{
            "orthoCorner", Matrix4x4::Ortho(-4, 4, -2, 2, 0.1F, 100), {4, 2, -0.1F}, {1, 1, -1}},
        TransformCase{
            "orthoFar", Matrix4x4::Ortho(-4, 4, -2, 2, 0.1F, 100), {-4, -2, -100}, {-1, -1, 1}}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return info.param.name; });

TEST(MatrixTest, AxisRotationTurnsAsTheQuaternionDoes) {
    const Vector3 axis = Vector3{1, 2, -0.5F}.Normalized();
    const Matrix4x4 byAxis = Matrix4x4::AxisRotation(axis, 0.7F);
    const Quaternion byQuaternion = Quaternion::AngleAxis(0.7F * Mathf::Rad2Deg, axis);
    for (const Vector3& v : {Vector3::Right, Vector3::Up, Vector3::Forward, Vector3{3, -1, 2}}) {
        ExpectNear(byAxis.MultiplyVector(v), byQuaternion * v);
    }
}

TEST(MatrixTest, TryInverseIsEmptyOnlyForASingularMatrix) {
    EXPECT_FALSE(Matrix4x4::Scale({1, 0, 1}).TryInverse().has_value());
    const std::optional<Matrix4x4> inverse = Matrix4x4::Translate({1, 2, 3}).TryInverse();
    ASSERT_TRUE(inverse.has_value());
    ExpectNear(inverse->MultiplyPoint({1, 2, 3}), Vector3::Zero);
}

TEST(MatrixTest, OnlyAnOrthographicProjectionSaysSo) {
    EXPECT_TRUE(Matrix4x4::Ortho(-1, 1, -1, 1, 0.1F, 10).IsOrthographic());
    EXPECT_FALSE(Matrix4x4::Perspective(60, 1, 0.1F, 10).IsOrthographic());
}

TEST(VectorTest, Vector4IsComponentWise) {
    EXPECT_EQ(Vector4(1, 2, 3, 4) + Vector4::One, Vector4(2, 3, 4, 5));
    EXPECT_EQ(Vector4(1, 2, 3, 4) - Vector4::One, Vector4(0, 1, 2, 3));
    EXPECT_EQ(Vector4(1, 2, 3, 4) * 2.0F, Vector4(2, 4, 6, 8));
    EXPECT_EQ(0.5F * Vector4(2, 4, 6, 8), Vector4(1, 2, 3, 4));
    EXPECT_EQ(Vector4{}, Vector4::Zero);
}

TEST(VectorTest, DirectionsAndEdgeCases) {
    EXPECT_EQ(Vector3::Cross(Vector3::Up, Vector3::Forward), Vector3::Right);
    // Normalizing a zero vector gives zero, without a division by its length.
    EXPECT_EQ(Vector3::Zero.Normalized(), Vector3::Zero);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).Length(), 5.0F);
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 1, 3}), 2.0F);
    // Lerp clamps as Slerp does, so a parameter of 2 stops at the end value.
    EXPECT_EQ(Vector3::Lerp(Vector3::Zero, Vector3::One, 2.0F), Vector3::One);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward, Vector3::Right), 90.0F);
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero, {10, 0, 0}, 3), Vector3(3, 0, 0));
    EXPECT_FLOAT_EQ(Vector2::Dot({1, 2}, {3, 4}), 11.0F);
    EXPECT_EQ(Vector2(6, 8).Normalized(), Vector2(0.6F, 0.8F));
}

TEST(MathfTest, AnglesAndInterpolation) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0F);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20.0F);
    // The result isn't wrapped: half of the 20 degree turn added to 350 gives 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5F), 360.0F);
    // A negative input wraps upward into the range, so -1 becomes 359, where a plain remainder
    // would keep the sign.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359.0F);
    // The value climbs to 2 and turns back, so 3 is one step down, at 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1.0F);
    // Equal ends leave no range to divide by, and the answer is 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0F);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 4), 4.0F);

    float velocity = 0.0F;
    float value = 0.0F;
    for (int i = 0; i < 300; ++i) {
        // SmoothDamp keeps its state in velocity, which the caller must pass back unchanged on
        // each call. 300 steps of 1/60 s are 5 s against a smoothing time of 0.3 s, long enough to
        // arrive, and no step may overshoot.
        value = Mathf::SmoothDamp(value, 10.0F, velocity, 0.3F, 1.0F / 60.0F);
        EXPECT_LE(value, 10.0F);
    }
    EXPECT_NEAR(value, 10.0F, 1e-3F);
}

TEST(ColorTest, HsvRoundTrip) {
    const Color colors[] = {Color::Red,         Color::Green, Color::Blue,
                            {0.2F, 0.6F, 0.4F}, Color::Gray,  Color::Black};
    // Greys and black have no defined hue, so the test compares only the colour that comes back,
    // not h, s and v.
    for (const Color& color : colors) {
        float h = 0, s = 0, v = 0;
        Color::RGBToHSV(color, h, s, v);
        const Color back = Color::HSVToRGB(h, s, v);
        EXPECT_NEAR(back.r, color.r, 1e-5F);
        EXPECT_NEAR(back.g, color.g, 1e-5F);
        EXPECT_NEAR(back.b, color.b, 1e-5F);
    }
    EXPECT_EQ(Color::Lerp(Color::Black, Color::White, 0.5F), Color(0.5F, 0.5F, 0.5F, 1.0F));
}

}  // namespace
}  // namespace velmora
