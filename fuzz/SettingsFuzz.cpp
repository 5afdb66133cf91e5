// Arbitrary text as settings.json. Loading either adds the object's values or changes nothing and
// gives one error line naming the source; every getter answers every key without throwing, the
// same text loaded again gives the same keys, and an override always wins over the file's value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Settings.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "SettingsFuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::Settings settings([](const std::string&) {});
  std::string error;
  if (!settings.LoadText(text, "fuzz.json", &error)) {
    Check(error.find("fuzz.json") != std::string::npos, "an error line does not name the source");
    Check(settings.Keys().empty(), "a refused file left values");
    return 0;
  }
  const auto keys = settings.Keys();
  for (const std::string& key : keys) {
    (void)settings.GetString(key);
    (void)settings.GetFloat(key);
    (void)settings.GetInt(key);
    (void)settings.GetBool(key);
    (void)settings.GetStringList(key);
  }
  Check(settings.LoadText(text, "fuzz.json", &error), "the same text loads once, not twice");
  Check(settings.Keys() == keys, "loading the same text again changed the keys");
  for (const std::string& key : keys) {
    settings.Set(key, "override");
    Check(settings.GetString(key) == "override", "an override lost to the file");
  }
  Check(settings.LoadText(text, "fuzz.json", &error), "the text no longer loads");
  for (const std::string& key : keys) Check(settings.GetString(key) == "override", "a file beat an override");
  return 0;
}
