#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

namespace eng {

float Canvas::ScaleFactor() const {
  const Screen& s = GetWorld().GetScreen();
  if (s.width <= 0 || s.height <= 0) return 1.f;
  const bool usable = std::isfinite(referenceResolution.x) && std::isfinite(referenceResolution.y) &&
                      referenceResolution.x > 0.f && referenceResolution.y > 0.f &&
                      std::isfinite(matchWidthOrHeight);
  if (!usable) {
    if (!warned_) {
      warned_ = true;
      GetWorld().GetLog().Warning("Canvas " + Object().name +
                                  ": unusable reference resolution or match; drawing at scale 1");
    }
    return 1.f;
  }
  const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  const float logW = std::log2(static_cast<float>(s.width) / referenceResolution.x);
  const float logH = std::log2(static_cast<float>(s.height) / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * m);
}

glm::vec2 Canvas::Size() const {
  const Screen& s = GetWorld().GetScreen();
  const float k = ScaleFactor();
  return {static_cast<float>(std::max(s.width, 0)) / k, static_cast<float>(std::max(s.height, 0)) / k};
}

namespace {

// The world's enabled canvases in creation order, kept as they are enabled and disabled: finding
// them never walks every behaviour.
struct LiveCanvases {
  std::vector<Canvas*> list;
  // The visible ones in draw order, as of a hierarchy version and their sort orders then.
  uint64_t orderVersion = 0;  // 0: not sorted yet
  std::vector<Canvas*> ordered;
  std::vector<int> orderedSorts;
};

void CollectGraphics(const SceneObject& o, bool isRoot, std::vector<UiGraphic*>& out) {
  if (o.IsDestroyed() || !o.ActiveInHierarchy()) return;
  if (!isRoot && o.Get<Canvas>()) return;  // its own sort group
  for (auto* g : o.GetAll<UiGraphic>())
    if (g->Enabled()) out.push_back(g);
  for (auto* c : o.Children()) CollectGraphics(*c, false, out);
}

// Hierarchy place: the root's id, then the sibling index at every level below it.
std::vector<uint64_t> HierarchyKey(const SceneObject& o) {
  std::vector<uint64_t> key;
  const SceneObject* at = &o;
  while (const SceneObject* p = at->Parent()) {
    const auto& sib = p->Children();
    key.push_back(static_cast<uint64_t>(std::find(sib.begin(), sib.end(), at) - sib.begin()));
    at = p;
  }
  key.push_back(at->Id());
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

const std::vector<UiGraphic*>& Canvas::Elements() const {
  // Hierarchy versions start above 0 once anything exists, so 0 never matches a real one.
  const uint64_t version = GetWorld().HierarchyVersion() + 1;
  if (elementsVersion_ != version) {
    elements_.clear();
    if (IsVisible()) CollectGraphics(Object(), true, elements_);
    elementsVersion_ = version;
  }
  return elements_;
}

void Canvas::OnEnabled() {
  World& world = GetWorld();
  auto* live = world.GetService<LiveCanvases>();
  if (!live) {
    world.SetService(std::make_shared<LiveCanvases>());
    live = world.GetService<LiveCanvases>();
  }
  auto at = std::upper_bound(live->list.begin(), live->list.end(), Order(),
                             [](uint64_t order, const Canvas* c) { return order < c->Order(); });
  if (at == live->list.begin() || *(at - 1) != this) live->list.insert(at, this);
}

void Canvas::OnDisabled() {
  if (auto* live = GetWorld().GetService<LiveCanvases>()) std::erase(live->list, this);
}

std::vector<Canvas*> Canvas::InDrawOrder(const World& world) {
  struct Entry {
    Canvas* canvas;
    std::vector<uint64_t> key;
  };
  std::vector<Entry> entries;
  auto* live = world.GetService<LiveCanvases>();
  if (!live) return {};
  // The order stands while the hierarchy and every listed canvas's sort order do.
  const uint64_t version = world.HierarchyVersion() + 1;
  if (live->orderVersion == version) {
    bool same = true;
    for (size_t i = 0; i < live->ordered.size() && same; ++i)
      same = live->ordered[i]->sortOrder == live->orderedSorts[i];
    if (same) return live->ordered;
  }
  for (auto* c : live->list)
    if (!c->IsDestroyed() && c->IsVisible() && !c->Object().IsDestroyed())
      entries.push_back({c, HierarchyKey(c->Object())});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
    return a.key < b.key;
  });
  live->ordered.clear();
  live->orderedSorts.clear();
  for (auto& e : entries) {
    live->ordered.push_back(e.canvas);
    live->orderedSorts.push_back(e.canvas->sortOrder);
  }
  live->orderVersion = version;
  return live->ordered;
}

}  // namespace eng
