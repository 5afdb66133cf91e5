#pragma once
// JSON text for records and tools. nlohmann's header is slow to compile: include this header only in
// the .cpp files that read or write JSON, never from another header that many files include.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Objects keep their members in insertion order, so a record is written in its declared field order.
using Json = nlohmann::ordered_json;

// Compact text when indent < 0, else pretty-printed with that many spaces. Doubles are written with
// enough digits to read back bit-exact; a float field widened to double reads back as the same float.
// NaN and infinities are written as null (JSON has no such numbers): do not save them. Invalid UTF-8 in
// a string is replaced by U+FFFD instead of throwing.
std::string DumpJson(const Json& value, int indent = -1);

// Parses one JSON value (the whole text, no comments). On failure returns nullopt and, if error is not
// null, sets it to one line naming the position and the reason. Throws nothing.
std::optional<Json> ParseJson(std::string_view text, std::string* error);

// The first member name given twice in the text's top-level object (a parse keeps only the last),
// or nothing. Throws nothing.
std::optional<std::string> DuplicateMember(std::string_view text);

// Typed readers for record loaders. Each reads obj[key]; on success stores it in out and returns true.
// On failure leaves out as it was, returns false and, if err is not null, sets it to one line such as
// "member 'gold' is missing" or "member 'level' is not an integer".
// ReadInt: a JSON integer, or a float with no fraction, within the 32-bit range.
bool ReadInt(const Json& obj, const char* key, int& out, std::string* err);
// ReadDouble: any finite JSON number (integer or float); null, strings and non-finite are rejected.
bool ReadDouble(const Json& obj, const char* key, double& out, std::string* err);
// ReadFloat: as ReadDouble, and also rejects magnitudes beyond the float range (rounds otherwise).
bool ReadFloat(const Json& obj, const char* key, float& out, std::string* err);
bool ReadBool(const Json& obj, const char* key, bool& out, std::string* err);
bool ReadString(const Json& obj, const char* key, std::string& out, std::string* err);
// ReadIntArray: an array whose every element passes the ReadInt rules; out is replaced as a whole.
bool ReadIntArray(const Json& obj, const char* key, std::vector<int>& out, std::string* err);

}  // namespace eng
