#pragma once
// Scene loading: the scenes a world can load, by build index and name, and the load asked for and
// not switched to yet. The world builds a load's stages and switches to it at the frame's end.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "time/Task.h"

namespace eng {

class World;

// Builds a scene in stages; an asynchronous load runs one stage per frame.
class SceneBuilder {
 public:
  void Stage(std::function<void(World&)> fn) { stages_.push_back(std::move(fn)); }
  const std::vector<std::function<void(World&)>>& Stages() const { return stages_; }

 private:
  std::vector<std::function<void(World&)>> stages_;
};

class SceneLoad : public AsyncOperation {
 public:
  bool IsDone() const override { return done; }
  float Progress() const override { return progress; }
  bool done = false;
  float progress = 0.f;
};

class SceneCatalogue {
 public:
  struct Load {
    int index = -1;
    bool async = false;
    std::shared_ptr<SceneLoad> op;
    SceneBuilder builder;
    size_t nextStage = 0;
    int sceneId = 0;
  };

  // A scene registered again under the same index replaces the last.
  void Register(int index, std::string name, std::function<void(SceneBuilder&)> build);
  bool Has(int index) const { return Find(index) != nullptr; }
  int IndexOf(std::string_view name) const;  // -1: none
  std::string NameOf(int index) const;       // empty: none
  int Count() const { return static_cast<int>(scenes_.size()); }

  // Makes the scene's load the pending one (a load pending before is dropped) and gathers its
  // stages. False when no scene has that index.
  bool Begin(int index, bool async, std::shared_ptr<SceneLoad> op, int sceneId);
  Load* Pending() const { return pending_.get(); }
  std::unique_ptr<Load> TakePending() { return std::move(pending_); }

 private:
  struct Entry {
    int index;
    std::string name;
    std::function<void(SceneBuilder&)> build;
  };
  const Entry* Find(int index) const;
  std::vector<Entry> scenes_;
  std::unique_ptr<Load> pending_;
};

}  // namespace eng
