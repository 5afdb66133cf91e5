#pragma once
// Cameras. Convention: a camera looks along its object's +z (Forward), with its +y (Up) up and its +x
// (Right) to the right of the picture, as the scene objects' axes read. The world is left-handed in
// that sense, so View() maps it to the usual right-handed eye space (camera at the origin looking down
// -z, x right, y up) by mirroring z: its determinant is -1, and a renderer that culls back faces of
// meshes wound counter-clockwise (seen from outside) must take clockwise as front under this view.
// Projection() is the usual OpenGL perspective (clip z -1..1). ScreenPointToRay and WorldToScreenPoint
// agree exactly with Projection(aspect) * View(). Screen pixels: origin top-left, y down.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "scene/Behaviour.h"
#include "scene/Layers.h"
#include "scene/Ray.h"

namespace eng {

class World;
class SceneObject;
struct Screen;

// An offscreen picture a camera draws into; the backend makes and keeps the GPU side by name.
struct RenderTexture {
  int width = 256;
  int height = 256;
  std::string name;
};

enum class CameraClear { Colour, DepthOnly, Nothing };

// A point seen by a camera: pixel position and the distance in front of the camera along its forward
// axis (negative behind it, where px is mirrored and means nothing).
struct ScreenPoint {
  glm::vec2 px{0.f};
  float depth = 0.f;
  bool InFront() const { return depth > 0.f; }
};

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.f;
  uint32_t cullingMask = kAllLayers;
  float depth = 0.f;  // draw order: lower first
  CameraClear clear = CameraClear::Colour;
  glm::vec4 clearColour{0.19f, 0.30f, 0.47f, 1.f};
  std::shared_ptr<RenderTexture> targetTexture;  // none: draws to the screen

  // The first enabled camera on an active object tagged "MainCamera", in creation order; null if none.
  static Camera* Main(World& world);
  // Every enabled camera on an active object, by depth, then creation order.
  static std::vector<Camera*> AllInDrawOrder(World& world);

  // World -> eye space (see the convention above). Ignores the object's scale.
  glm::mat4 View() const;
  // Perspective for a width / height ratio; out-of-range values are clamped to usable ones.
  glm::mat4 Projection(float aspect) const;
  // The picture's size in pixels: the target texture's, or the world's screen.
  glm::ivec2 PixelSize() const;
  float Aspect() const;

  // A ray from the near plane through pixel px, towards the scene; direction unit length.
  Ray ScreenPointToRay(glm::vec2 px) const;
  Ray ScreenPointToRay(glm::vec2 px, const Screen& screen) const;
  ScreenPoint WorldToScreenPoint(glm::vec3 world) const;
  ScreenPoint WorldToScreenPoint(glm::vec3 world, const Screen& screen) const;

  // Whether the camera draws objects of this layer.
  bool Sees(int layer) const { return InLayerMask(layer, cullingMask); }

 private:
  float TanHalfFov() const;
  // The tangent is asked for on every cast and screen point: kept for the field of view it was made for.
  mutable float tanFor_ = std::numeric_limits<float>::quiet_NaN();
  mutable float tan_ = 0.f;
};

}  // namespace eng
