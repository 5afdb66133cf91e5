#pragma once
// Procedural meshes: CPU-side building of coloured primitives and their upload to the GPU.

#include <cstdint>
#include <functional>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng::sdl {

// One interleaved vertex: position, unit normal, straight-alpha RGBA colour.
struct Vertex {
  glm::vec3 position{0.f};
  glm::vec3 normal{0.f, 1.f, 0.f};
  glm::vec4 colour{1.f};
};

// Triangles, counter-clockwise seen from the side their normals face.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;

  // Axis-aligned bounds of the vertices (both zero when empty).
  glm::vec3 Min() const;
  glm::vec3 Max() const;
};

// Builds one mesh from transformed primitives, so a boxer or a platform is one draw call.
// Every primitive is centred on the origin with y up before `transform` is applied; a mirroring
// transform (negative determinant) keeps the triangles facing outwards.
class MeshBuilder {
 public:
  // Axis-aligned box of full size `size`, flat faces.
  MeshBuilder& Box(glm::vec3 size, glm::vec4 colour, const glm::mat4& transform = glm::mat4(1.f));
  // Box with edges and corners rounded by `radius` (clamped to half the smallest side), smooth normals.
  MeshBuilder& RoundedBox(glm::vec3 size, float radius, glm::vec4 colour,
                          const glm::mat4& transform = glm::mat4(1.f), int segments = 4);
  // UV sphere.
  MeshBuilder& Sphere(float radius, glm::vec4 colour, const glm::mat4& transform = glm::mat4(1.f),
                      int slices = 32, int stacks = 20);
  // Capsule along y; `height` is the full length including both caps (at least 2 * radius).
  MeshBuilder& Capsule(float radius, float height, glm::vec4 colour,
                       const glm::mat4& transform = glm::mat4(1.f), int slices = 32, int stacks = 16);
  // Closed cylinder along y, from -height/2 to +height/2.
  MeshBuilder& Cylinder(float radius, float height, glm::vec4 colour,
                        const glm::mat4& transform = glm::mat4(1.f), int slices = 32);
  // Closed cone along y: base of `radius` at -height/2, apex at +height/2.
  MeshBuilder& Cone(float radius, float height, glm::vec4 colour, const glm::mat4& transform = glm::mat4(1.f),
                    int slices = 32);
  // Torus lying in the xz plane around the y axis.
  MeshBuilder& Torus(float majorRadius, float minorRadius, glm::vec4 colour,
                     const glm::mat4& transform = glm::mat4(1.f), int majorSegments = 40,
                     int minorSegments = 16);
  // Appends another mesh, transformed; its colours are multiplied by `tint`.
  MeshBuilder& Append(const MeshData& part, const glm::mat4& transform = glm::mat4(1.f),
                      glm::vec4 tint = glm::vec4(1.f));

  const MeshData& Data() const { return data_; }
  // Hands the built mesh over and leaves the builder empty.
  MeshData Take();

 private:
  MeshData data_;
};

// A mesh on the GPU (VAO + vertex and index buffers). Needs a current GL context to make and destroy.
class Mesh {
 public:
  explicit Mesh(const MeshData& data);
  ~Mesh();
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(Mesh&& other) noexcept;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  unsigned Vao() const { return vao_; }
  int IndexCount() const { return indexCount_; }
  glm::vec3 Min() const { return min_; }
  glm::vec3 Max() const { return max_; }

 private:
  void Release();
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  unsigned ibo_ = 0;
  int indexCount_ = 0;
  glm::vec3 min_{0.f};
  glm::vec3 max_{0.f};
};

// Meshes by name, built once on first use; references stay valid until Clear() or destruction.
class MeshCache {
 public:
  // The mesh under `key`, calling `build` and uploading its result the first time.
  const Mesh& Get(const std::string& key, const std::function<MeshData()>& build);
  // The mesh under `key`, or null when none was built.
  const Mesh* Find(const std::string& key) const;
  size_t Size() const { return meshes_.size(); }
  void Clear() { meshes_.clear(); }

 private:
  std::unordered_map<std::string, std::unique_ptr<Mesh>> meshes_;
};

}  // namespace eng::sdl
