#pragma once
// Templates: factories of scene objects. Instantiating one makes the root object, places it, lets
// the factory add children and behaviours, and only then starts the behaviours of the whole tree,
// so no behaviour sees a half-built object.
#include <functional>
#include <memory>
#include <string>

namespace eng {

class SceneObject;

struct Template {
  std::string name;
  std::function<void(SceneObject& root)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef MakeTemplate(std::string name, std::function<void(SceneObject&)> build) {
  return std::make_shared<const Template>(Template{std::move(name), std::move(build)});
}

}  // namespace eng
