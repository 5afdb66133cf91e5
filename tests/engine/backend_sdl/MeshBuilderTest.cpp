/*
 * Checks generated triangle meshes by measuring them instead of comparing stored vertices. Shapes
 * are built through MeshBuilder, and their bounds, normals, indices and signed volume are compared
 * with figures worked out by hand. The signed volume carries most of the weight, since one number
 * shows both the right size and faces that wind outwards. The last test joins two copies of a box
 * and checks what a transform and a tint do to the second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "sdl/Mesh.h"

namespace eng::sdl {
namespace {

using Build = std::function<void(MeshBuilder&, const glm::mat4&)>;

// A shape with the bounds it must have under the identity transform; build takes the transform so
// that the same shape can also be made mirrored.
struct PrimitiveCase {
  std::string name;
  Build build;
  glm::vec3 min;
  glm::vec3 max;
};

const glm::vec4 kRed{1.f, 0.f, 0.f, 1.f};

// Shapes are centred on the origin. A capsule's second figure is its whole height, caps included:
// 1.6 gives y from -0.8 to 0.8, and 0.6 with radius 0.3 leaves two half spheres. A torus reaches
// ring plus tube radius, 1 + 0.25 = 1.25.
std::vector<PrimitiveCase> Cases() {
  return {
      {"Box",
       [](MeshBuilder& b, const glm::mat4& m) {
         b.Box({2.f, 1.f, 0.5f}, kRed, m);
       },
       {-1, -.5f, -.25f},
       {1, .5f, .25f}},
      {"RoundedBox",
       [](MeshBuilder& b, const glm::mat4& m) {
         b.RoundedBox({2.f, 1.f, 0.8f}, 0.2f, kRed, m);
       },
       {-1, -.5f, -.4f},
       {1, .5f, .4f}},
      {"RoundedBoxFullyRound",
       [](MeshBuilder& b, const glm::mat4& m) {
         // A radius of 9 is far more than the half size of 0.5; the bounds must still be those of
         // the box.
         b.RoundedBox({1.f, 1.f, 1.f}, 9.f, kRed, m);
       },
       {-.5f, -.5f, -.5f},
       {.5f, .5f, .5f}},
      {"Sphere",
       [](MeshBuilder& b, const glm::mat4& m) { b.Sphere(0.5f, kRed, m); },
       {-.5f, -.5f, -.5f},
       {.5f, .5f, .5f}},
      {"Capsule",
       [](MeshBuilder& b, const glm::mat4& m) { b.Capsule(0.3f, 1.6f, kRed, m); },
       {-.3f, -.8f, -.3f},
       {.3f, .8f, .3f}},
      {"CapsuleNoStraightPart",
       [](MeshBuilder& b, const glm::mat4& m) { b.Capsule(0.3f, 0.6f, kRed, m); },
       {-.3f, -.3f, -.3f},
       {.3f, .3f, .3f}},
      {"Cylinder",
       [](MeshBuilder& b, const glm::mat4& m) { b.Cylinder(0.4f, 1.f, kRed, m); },
       {-.4f, -.5f, -.4f},
       {.4f, .5f, .4f}},
      {"Cone",
       [](MeshBuilder& b, const glm::mat4& m) { b.Cone(0.4f, 1.f, kRed, m); },
       {-.4f, -.5f, -.4f},
       {.4f, .5f, .4f}},
      {"Torus",
       [](MeshBuilder& b, const glm::mat4& m) { b.Torus(1.f, 0.25f, kRed, m); },
       {-1.25f, -.25f, -1.25f},
       {1.25f, .25f, 1.25f}},
  };
}

// Signed volume by the divergence theorem: positive only if every face winds outwards.
float SignedVolume(const MeshData& mesh) {
  double v = 0.0;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const glm::vec3 a = mesh.vertices[mesh.indices[i]].position;
    const glm::vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
    const glm::vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
    // Each triangle forms a tetrahedron with the origin whose signed volume is a sixth of this
    // product. In a closed mesh the parts outside the shape cancel out.
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << what << " axis " << i;
}

// Every primitive: right bounds, unit normals, indices in range, closed and facing outwards; then the
// same through a mirroring transform (a left glove from a right one) must still face outwards.
TEST(SdlMeshBuilderTest, PrimitivesAreClosedOutwardAndBounded) {
  for (const PrimitiveCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    MeshBuilder builder;
    c.build(builder, glm::mat4(1.f));
    const MeshData& mesh = builder.Data();
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    ExpectNear(mesh.Min(), c.min, 1e-4f, "min");
    ExpectNear(mesh.Max(), c.max, 1e-4f, "max");
    // Fatal on failure, because SignedVolume below uses these indices without a check.
    for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
    for (const Vertex& v : mesh.vertices) {
      ASSERT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
      ASSERT_EQ(v.colour, kRed);
    }
    const float volume = SignedVolume(mesh);
    EXPECT_GT(volume, 0.f);

    MeshBuilder mirrored;
    // Negating x turns each triangle's winding round, so the builder has to swap it back; without
    // that the volume would come out negative.
    c.build(mirrored, glm::scale(glm::mat4(1.f), {-1.f, 1.f, 1.f}));
    EXPECT_NEAR(SignedVolume(mirrored.Data()), volume, std::abs(volume) * 1e-3f);
  }
}

TEST(SdlMeshBuilderTest, ShapesMatchTheirAnalyticVolume) {
  const float pi = 3.14159265f;
  struct VolumeCase {
    std::string name;
    std::function<void(MeshBuilder&)> build;
    float volume;
  };
  const std::vector<VolumeCase> cases = {
      {"Box",
       [](MeshBuilder& b) {
         b.Box({2, 3, 4}, kRed);
       },
       24.f},
      {"Sphere", [](MeshBuilder& b) { b.Sphere(1.f, kRed, glm::mat4(1.f), 64, 48); }, 4.f / 3.f * pi},
      {"Cylinder", [](MeshBuilder& b) { b.Cylinder(1.f, 2.f, kRed, glm::mat4(1.f), 96); }, 2.f * pi},
      {"Cone", [](MeshBuilder& b) { b.Cone(1.f, 3.f, kRed, glm::mat4(1.f), 96); }, pi},
      // Rounded box: core box + slabs + quarter cylinders + corner spheres.
      {"RoundedBox",
       [](MeshBuilder& b) {
         // Side 2 with radius 0.5 leaves a core of side 1, six slabs of 1 * 1 * 0.5, twelve
         // quarter cylinders that make three whole ones of length 1, and eight corners that make
         // one sphere: about 6.88 in all.
         b.RoundedBox({2, 2, 2}, 0.5f, kRed, glm::mat4(1.f), 16);
       },
       1.f + 6.f * 0.5f + 3.f * pi * 0.25f + 4.f / 3.f * pi * 0.125f},
      {"Torus", [](MeshBuilder& b) { b.Torus(2.f, 0.5f, kRed, glm::mat4(1.f), 96, 48); },
       2.f * pi * pi * 2.f * 0.25f},
  };
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(c.name);
    MeshBuilder b;
    c.build(b);
    EXPECT_NEAR(SignedVolume(b.Data()), c.volume, c.volume * 0.01f);
  }
}

TEST(SdlMeshBuilderTest, AppendTransformsPositionsNormalsAndTints) {
  MeshBuilder part;
  part.Box({1.f, 1.f, 1.f}, {1.f, 1.f, 1.f, 1.f});
  const MeshData box = part.Take();
  EXPECT_TRUE(part.Data().vertices.empty());

  // Scaled non-uniformly and rotated: normals must stay perpendicular to the faces.
  const glm::mat4 m =
      glm::rotate(glm::translate(glm::mat4(1.f), {5.f, 0.f, 0.f}), glm::radians(90.f), {0, 0, 1}) *
      glm::scale(glm::mat4(1.f), {4.f, 1.f, 1.f});
  MeshBuilder whole;
  whole.Append(box).Append(box, m, {0.5f, 1.f, 1.f, 1.f});
  const MeshData& mesh = whole.Data();
  ASSERT_EQ(mesh.vertices.size(), 2 * box.vertices.size());
  ASSERT_EQ(mesh.indices.size(), 2 * box.indices.size());
  // The second copy's indices must be shifted by the first copy's vertex count, or they would
  // point into the first box.
  EXPECT_EQ(mesh.indices[box.indices.size()], box.indices[0] + box.vertices.size());
  // The scale makes the box 4 long in x, the quarter turn lays that along y as -2..2, and the move
  // puts x at 4.5..5.5.
  ExpectNear(mesh.Max(), {5.5f, 2.f, 0.5f}, 1e-5f, "max");
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vertex& a = mesh.vertices[mesh.indices[i]];
    const glm::vec3 face =
        glm::normalize(glm::cross(mesh.vertices[mesh.indices[i + 1]].position - a.position,
                                  mesh.vertices[mesh.indices[i + 2]].position - a.position));
    EXPECT_NEAR(glm::dot(face, a.normal), 1.f, 1e-4f);
  }
  EXPECT_FLOAT_EQ(mesh.vertices.back().colour.r, 0.5f);
  EXPECT_FLOAT_EQ(mesh.vertices.front().colour.r, 1.f);
}

}  // namespace
}  // namespace eng::sdl
