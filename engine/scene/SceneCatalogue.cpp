/*
 * Stores scene recipes by build index and prepares one load at a time: Begin replaces the pending
 * load and runs the scene's build function, which only fills the builder with stages for the
 * caller to run later.
 */
#include "scene/SceneCatalogue.h"

#include <utility>

namespace eng {

void SceneCatalogue::Register(int index, std::string name, std::function<void(SceneBuilder&)> build) {
  std::erase_if(scenes_, [&](const Entry& e) { return e.index == index; });
  scenes_.push_back({index, std::move(name), std::move(build)});
}

const SceneCatalogue::Entry* SceneCatalogue::Find(int index) const {
  // The result points into scenes_ and is good only until the next Register, so a build function
  // must not register scenes.
  for (auto& s : scenes_)
    if (s.index == index) return &s;
  return nullptr;
}

int SceneCatalogue::IndexOf(std::string_view name) const {
  for (auto& s : scenes_)
    if (s.name == name) return s.index;
  return -1;
}

std::string SceneCatalogue::NameOf(int index) const {
  const Entry* e = Find(index);
  return e ? e->name : std::string();
}

bool SceneCatalogue::Begin(int index, bool async, std::shared_ptr<SceneLoad> op, int sceneId) {
  const Entry* entry = Find(index);
  if (!entry) return false;
  pending_ = std::make_unique<Load>();
  pending_->index = index;
  pending_->async = async;
  pending_->op = std::move(op);
  pending_->sceneId = sceneId;
  entry->build(pending_->builder);
  return true;
}

}  // namespace eng
