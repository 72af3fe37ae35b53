#include "json_members.h"

namespace JsonMembers {

const std::string* text(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

std::string textOrEmpty(const nlohmann::json& object, const char* key) {
  const std::string* value = text(object, key);
  return value ? *value : std::string();
}

}  // namespace JsonMembers
