/*
 * Builds triangle geometry for simple solids on the CPU and uploads finished geometry to OpenGL ES
 * buffers. Each builder call generates its shape centred on the origin in a local MeshData, then
 * Append transforms it and adds it to the builder's accumulated data, so several shapes can be
 * chained into one mesh. Take hands that data over, and a Mesh made from it owns the vertex array
 * and buffers until it is destroyed or moved from. MeshCache keeps such meshes by key and builds
 * one only when its key is first asked for. Creating and releasing a Mesh calls GL, so the context
 * must be current for both.
 */
#include "sdl/Mesh.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <utility>

namespace eng::sdl {
namespace {

constexpr float kTau = glm::two_pi<float>();

// A (columns+1) x (rows+1) vertex grid joined into quads. Each triangle is wound so that it faces
// the normals of its corners, which keeps every surface outward whatever its parametrisation.
template <typename Fn>
void Grid(MeshData& out, int columns, int rows, glm::vec4 colour, Fn&& surface) {
  // Vertices already in out stay untouched, so indices are offset by the count found here. That
  // lets several grids and discs share one MeshData, as the box faces and the cylinder do.
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  for (int j = 0; j <= rows; ++j) {
    for (int i = 0; i <= columns; ++i) {
      Vertex v;
      surface(i, j, v.position, v.normal);
      v.colour = colour;
      out.vertices.push_back(v);
    }
  }
  // A row has one more vertex than it has quads. With 3 columns and 1 row the stride is 4, and the
  // first quad becomes triangles 0,1,5 and 0,5,4 before any winding swap.
  const auto stride = static_cast<std::uint32_t>(columns + 1);
  auto emit = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vertex& va = out.vertices[a];
    const Vertex& vb = out.vertices[b];
    const Vertex& vc = out.vertices[c];
    const glm::vec3 ab = vb.position - va.position;
    const glm::vec3 ac = vc.position - va.position;
    const glm::vec3 face = glm::cross(ab, ac);
    // Drop slivers with no area (poles, a capsule with no straight part, a fully rounded box side).
    const float edge = std::max(
        {glm::dot(ab, ab), glm::dot(ac, ac), glm::dot(vc.position - vb.position, vc.position - vb.position)});
    // Both sides scale with the fourth power of length, so the test depends on a triangle's shape
    // and not on its size. An exact zero test would miss poles where the float sine of pi is tiny
    // but not zero. A triangle with all corners in one place gives 0 <= 0 and is dropped too.
    if (glm::dot(face, face) <= 1e-10f * edge * edge) return;
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.f) std::swap(b, c);
    out.indices.insert(out.indices.end(), {a, b, c});
  };
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      const std::uint32_t a = base + static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
      emit(a, a + 1, a + stride + 1);
      emit(a, a + stride + 1, a + stride);
    }
  }
}

// A flat disc at height y facing `up` (+1) or down (-1).
void Disc(MeshData& out, float radius, float y, float up, int slices, glm::vec4 colour) {
  // The disc gets its own vertices even where its rim touches a side wall, because its normals
  // point along y and sharing them would smooth the hard edge away.
  const auto centre = static_cast<std::uint32_t>(out.vertices.size());
  out.vertices.push_back({{0.f, y, 0.f}, {0.f, up, 0.f}, colour});
  // The rim's first point is repeated at the full turn, so the last slice can use a + 1 without
  // wrapping. With 3 slices that makes 4 rim points plus the centre.
  for (int i = 0; i <= slices; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(slices);
    out.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, {0.f, up, 0.f}, colour});
  }
  for (int i = 0; i < slices; ++i) {
    const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i);
    // Seen from above, increasing angle runs clockwise (x right, z towards the viewer).
    if (up > 0.f) {
      out.indices.insert(out.indices.end(), {centre, a + 1, a});
    } else {
      out.indices.insert(out.indices.end(), {centre, a, a + 1});
    }
  }
}

// Positions along one axis of a rounded box face: the flat middle as one span, each rounded edge
// sampled at even angles (tan spacing) so the bevel curves smoothly into the next face.
std::vector<float> BevelSamples(float half, float radius, int segments) {
  // For half 1, radius 0.5 and 2 segments, inner is 0.5 and the samples are -1, -0.707, -0.5, 0.5,
  // 0.707, 1. The outermost pair lands on the full half size because tan of 45 degrees is 1, which
  // is where neighbouring faces meet.
  const float inner = half - radius;
  std::vector<float> samples;
  if (radius <= 0.f || segments <= 0) return {-half, half};
  for (int k = segments; k >= 1; --k) {
    samples.push_back(-inner - radius * std::tan(glm::quarter_pi<float>() * static_cast<float>(k) /
                                                 static_cast<float>(segments)));
  }
  samples.push_back(-inner);
  samples.push_back(inner);
  for (int k = 1; k <= segments; ++k) {
    samples.push_back(inner + radius * std::tan(glm::quarter_pi<float>() * static_cast<float>(k) /
                                                static_cast<float>(segments)));
  }
  return samples;
}

// Lays a grid on each of the six faces of the sharp box, then pulls each point in to lie radius
// away from a smaller inner box. Points over the flat middle stay where they are, while those near
// edges and corners move onto a cylinder or sphere. For a cube of size 2 with radius 0.5, the
// corner (1,1,1) has core (0.5,0.5,0.5) and ends near 0.789 on each axis.
MeshData RoundedBoxLocal(glm::vec3 size, float radius, glm::vec4 colour, int segments) {
  const glm::vec3 half = glm::abs(size) * 0.5f;
  // The radius can't exceed the smallest half extent, otherwise inner would turn negative and the
  // clamp below would get reversed bounds.
  radius = std::clamp(radius, 0.f, std::min({half.x, half.y, half.z}));
  const bool flat = radius < 1e-5f;
  if (flat) segments = 0;
  const glm::vec3 inner = half - glm::vec3(radius);
  MeshData out;
  for (int axis = 0; axis < 3; ++axis) {
    const int ua = (axis + 1) % 3;
    const int va = (axis + 2) % 3;
    const std::vector<float> us = BevelSamples(half[ua], radius, segments);
    const std::vector<float> vs = BevelSamples(half[va], radius, segments);
    // The two sides use the same parametrisation, so one of them would come out wound inward; Grid
    // corrects that from the normals.
    for (float side : {-1.f, 1.f}) {
      Grid(out, static_cast<int>(us.size()) - 1, static_cast<int>(vs.size()) - 1, colour,
           [&](int i, int j, glm::vec3& pos, glm::vec3& normal) {
             glm::vec3 p(0.f);
             p[axis] = side * half[axis];
             p[ua] = us[static_cast<size_t>(i)];
             p[va] = vs[static_cast<size_t>(j)];
             // With no radius the point and its core coincide, and normalising their difference
             // would divide by zero. The face's axis gives the normal instead.
             if (flat) {
               pos = p;
               normal = glm::vec3(0.f);
               normal[axis] = side;
               return;
             }
             // On the face's own axis p lies exactly radius outside the inner box, so the
             // difference is never zero here.
             const glm::vec3 core = glm::clamp(p, -inner, inner);
             normal = glm::normalize(p - core);
             pos = core + normal * radius;
           });
    }
  }
  return out;
}

}  // namespace

// Empty geometry reports a zero corner, as Max does, so its bounds collapse to the origin.
glm::vec3 MeshData::Min() const {
  if (vertices.empty()) return glm::vec3(0.f);
  glm::vec3 m = vertices.front().position;
  for (const Vertex& v : vertices) m = glm::min(m, v.position);
  return m;
}

glm::vec3 MeshData::Max() const {
  if (vertices.empty()) return glm::vec3(0.f);
  glm::vec3 m = vertices.front().position;
  for (const Vertex& v : vertices) m = glm::max(m, v.position);
  return m;
}

MeshBuilder& MeshBuilder::Box(glm::vec3 size, glm::vec4 colour, const glm::mat4& transform) {
  return Append(RoundedBoxLocal(size, 0.f, colour, 0), transform);
}

MeshBuilder& MeshBuilder::RoundedBox(glm::vec3 size, float radius, glm::vec4 colour,
                                     const glm::mat4& transform, int segments) {
  // At least one segment is kept, because zero would make BevelSamples return only the two outer
  // edges and lose the bevel.
  return Append(RoundedBoxLocal(size, radius, colour, std::max(segments, 1)), transform);
}

MeshBuilder& MeshBuilder::Sphere(float radius, glm::vec4 colour, const glm::mat4& transform, int slices,
                                 int stacks) {
  // Fewer than 3 slices or 2 stacks would enclose no volume, so smaller requests are raised.
  slices = std::max(slices, 3);
  stacks = std::max(stacks, 2);
  MeshData local;
  Grid(local, slices, stacks, colour, [&](int i, int j, glm::vec3& pos, glm::vec3& normal) {
    const float phi = kTau * static_cast<float>(i) / static_cast<float>(slices);
    // Rows run from the top pole (theta 0) to the bottom pole (theta pi). At each pole a whole row
    // shares one position, and Grid drops the triangles that collapse there.
    const float theta = glm::pi<float>() * static_cast<float>(j) / static_cast<float>(stacks);
    normal = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    pos = normal * radius;
  });
  return Append(local, transform);
}

MeshBuilder& MeshBuilder::Capsule(float radius, float height, glm::vec4 colour, const glm::mat4& transform,
                                  int slices, int stacks) {
  slices = std::max(slices, 3);
  const int half = std::max(stacks / 2, 1);
  // The height includes both caps: height 2 with radius 0.5 gives core 0.5 and ends at y = 1 and
  // -1. When height is less than twice the radius, core is 0 and the result is a full sphere,
  // taller than asked for.
  const float core = std::max(height * 0.5f - radius, 0.f);
  MeshData local;
  // Rings 0..half are the top cap, half+1..2*half+1 the bottom cap; the span between the two
  // equator rings is the straight part.
  Grid(local, slices, 2 * half + 1, colour, [&](int i, int j, glm::vec3& pos, glm::vec3& normal) {
    const bool top = j <= half;
    // The equator is emitted twice, once per cap. With 8 stacks half is 4, so rings 4 and 5 both
    // get k = 4 and theta of 90 degrees, one shifted up by core and the other down.
    const int k = top ? j : j - 1;
    const float phi = kTau * static_cast<float>(i) / static_cast<float>(slices);
    const float theta = glm::pi<float>() * static_cast<float>(k) / static_cast<float>(2 * half);
    normal = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    pos = normal * radius + glm::vec3(0.f, top ? core : -core, 0.f);
  });
  return Append(local, transform);
}

MeshBuilder& MeshBuilder::Cylinder(float radius, float height, glm::vec4 colour, const glm::mat4& transform,
                                   int slices) {
  slices = std::max(slices, 3);
  const float h = height * 0.5f;
  MeshData local;
  Grid(local, slices, 1, colour, [&](int i, int j, glm::vec3& pos, glm::vec3& normal) {
    const float phi = kTau * static_cast<float>(i) / static_cast<float>(slices);
    // Side normals stay horizontal; the caps bring separate vertices with vertical normals, which
    // keeps the rims crisp under lighting.
    normal = {std::cos(phi), 0.f, std::sin(phi)};
    pos = normal * radius + glm::vec3(0.f, j == 0 ? h : -h, 0.f);
  });
  Disc(local, radius, h, 1.f, slices, colour);
  Disc(local, radius, -h, -1.f, slices, colour);
  return Append(local, transform);
}

MeshBuilder& MeshBuilder::Cone(float radius, float height, glm::vec4 colour, const glm::mat4& transform,
                               int slices) {
  slices = std::max(slices, 3);
  const float h = height * 0.5f;
  // The side runs outward by radius while falling by height, so (1, radius/height) is
  // perpendicular to it. Radius 1 and height 2 give slope 0.5, a normal leaning up by about 27
  // degrees. A height of zero or less falls back to horizontal normals instead of dividing by it.
  const float slope = height > 0.f ? radius / height : 0.f;
  MeshData local;
  Grid(local, slices, 1, colour, [&](int i, int j, glm::vec3& pos, glm::vec3& normal) {
    const float phi = kTau * static_cast<float>(i) / static_cast<float>(slices);
    const glm::vec3 dir{std::cos(phi), 0.f, std::sin(phi)};
    normal = glm::normalize(dir + glm::vec3(0.f, slope, 0.f));
    // The apex is repeated once per column so each copy can carry the normal of its own direction.
    // One triangle of every side quad has two corners there and is dropped.
    pos = j == 0 ? glm::vec3(0.f, h, 0.f) : dir * radius + glm::vec3(0.f, -h, 0.f);
  });
  Disc(local, radius, -h, -1.f, slices, colour);
  return Append(local, transform);
}

MeshBuilder& MeshBuilder::Torus(float majorRadius, float minorRadius, glm::vec4 colour,
                                const glm::mat4& transform, int majorSegments, int minorSegments) {
  majorSegments = std::max(majorSegments, 3);
  minorSegments = std::max(minorSegments, 3);
  MeshData local;
  // u goes around the ring in the xz plane and v around the tube, so the outer radius is
  // majorRadius + minorRadius and the thickness along y is twice minorRadius.
  Grid(local, majorSegments, minorSegments, colour, [&](int i, int j, glm::vec3& pos, glm::vec3& normal) {
    const float u = kTau * static_cast<float>(i) / static_cast<float>(majorSegments);
    const float v = kTau * static_cast<float>(j) / static_cast<float>(minorSegments);
    normal = {std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
    pos = glm::vec3(majorRadius * std::cos(u), 0.f, majorRadius * std::sin(u)) + normal * minorRadius;
  });
  return Append(local, transform);
}

MeshBuilder& MeshBuilder::Append(const MeshData& part, const glm::mat4& transform, glm::vec4 tint) {
  // The part's indices count from its own first vertex, so this offset has to be read before its
  // vertices are added.
  const auto base = static_cast<std::uint32_t>(data_.vertices.size());
  const glm::mat3 linear(transform);
  // The inverse transpose keeps normals perpendicular under uneven scaling. Stretching x by 2
  // turns the direction (1,1,0) into (0.5,1,0), where the plain matrix would tilt it the wrong
  // way.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
  const bool mirrored = glm::determinant(linear) < 0.f;
  data_.vertices.reserve(data_.vertices.size() + part.vertices.size());
  for (const Vertex& v : part.vertices) {
    Vertex out;
    out.position = glm::vec3(transform * glm::vec4(v.position, 1.f));
    const glm::vec3 n = normalMatrix * v.normal;
    const float len = glm::length(n);
    // A zero-length result keeps the source normal rather than being divided by zero.
    out.normal = len > 0.f ? n / len : v.normal;
    out.colour = v.colour * tint;
    data_.vertices.push_back(out);
  }
  data_.indices.reserve(data_.indices.size() + part.indices.size());
  // Indices are copied three at a time, and a leftover incomplete triangle is ignored.
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    const std::uint32_t a = base + part.indices[i];
    const std::uint32_t b = base + part.indices[i + 1];
    const std::uint32_t c = base + part.indices[i + 2];
    // A mirror turns the winding around; swap two corners to keep the faces outward.
    if (mirrored) {
      data_.indices.insert(data_.indices.end(), {a, c, b});
    } else {
      data_.indices.insert(data_.indices.end(), {a, b, c});
    }
  }
  return *this;
}

MeshData MeshBuilder::Take() {
  MeshData out = std::move(data_);
  // A moved-from object has no guaranteed contents, so the reset is what makes the builder empty
  // and ready for another mesh.
  data_ = MeshData{};
  return out;
}

Mesh::Mesh(const MeshData& data)
    : indexCount_(static_cast<int>(data.indices.size())), min_(data.Min()), max_(data.Max()) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The vertex array must be bound first, because it records the index buffer binding and the
  // attribute setup that follow. glBufferData copies the bytes, so the MeshData isn't needed
  // afterwards.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  // Locations 0, 1 and 2 carry position, normal and colour, and a shader drawing this mesh must
  // declare its inputs to match. The pointer arguments are byte offsets into the buffer bound to
  // GL_ARRAY_BUFFER at the time of each call.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, colour)));
  // Unbinding stops a later index buffer binding from being recorded into this mesh's vertex
  // array.
  glBindVertexArray(0);
}

Mesh::~Mesh() {
  Release();
}

// Ownership moves by zeroing the source's handles, so its destructor deletes nothing. The bounds
// are merely copied.
Mesh::Mesh(Mesh&& other) noexcept
    : vao_(std::exchange(other.vao_, 0)),
      vbo_(std::exchange(other.vbo_, 0)),
      ibo_(std::exchange(other.ibo_, 0)),
      indexCount_(std::exchange(other.indexCount_, 0)),
      min_(other.min_),
      max_(other.max_) {}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
  // Without this check a self-move would delete the mesh's own buffers and leave it empty.
  if (this != &other) {
    Release();
    vao_ = std::exchange(other.vao_, 0);
    vbo_ = std::exchange(other.vbo_, 0);
    ibo_ = std::exchange(other.ibo_, 0);
    indexCount_ = std::exchange(other.indexCount_, 0);
    min_ = other.min_;
    max_ = other.max_;
  }
  return *this;
}

void Mesh::Release() {
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (ibo_ != 0) glDeleteBuffers(1, &ibo_);
  // Zeroed handles make a second call do nothing.
  vao_ = vbo_ = ibo_ = 0;
  indexCount_ = 0;
}

// The key alone decides which mesh comes back: a later call with the same key returns the first
// mesh and never runs its own builder. The mesh sits behind a pointer, so the reference stays good
// while more entries are added.
const Mesh& MeshCache::Get(const std::string& key, const std::function<MeshData()>& build) {
  auto it = meshes_.find(key);
  if (it == meshes_.end()) {
    assert(build && "MeshCache::Get needs a builder for a new key");
    it = meshes_.emplace(key, std::make_unique<Mesh>(build())).first;
  }
  return *it->second;
}

// A lookup that never builds; an unknown key gives null, which the caller has to check.
const Mesh* MeshCache::Find(const std::string& key) const {
  auto it = meshes_.find(key);
  return it == meshes_.end() ? nullptr : it->second.get();
}

}  // namespace eng::sdl
