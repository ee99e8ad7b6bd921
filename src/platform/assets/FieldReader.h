#pragma once
#include "platform/assets/CompiledTree.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace bramble {

// What a field value may name; the file being read answers. Each returns false with a message.
class ReferenceResolver {
  public:
    virtual ~ReferenceResolver() = default;
    virtual bool object(const std::string& id, int& index, std::string& error) = 0;
    virtual bool component(const std::string& id, const std::string& type, const FieldType& field,
                           int& object, int& component, std::string& error) = 0;
    virtual bool templateRef(const std::string& name, FieldValue& out, std::string& error) = 0;
    virtual bool asset(const std::string& name, const FieldType& field, FieldValue& out,
                       std::string& error) = 0;
    virtual bool material(const std::string& name, FieldValue& out, std::string& error) = 0;
    virtual int layer(const std::string& name) = 0; // -1 when unknown
};

// Converts one file value to a field of type `t`. On failure `label` gets the list position
// appended ("speeds" -> "speeds[2]") and `error` says what was wrong.
bool readFieldValue(const FieldType& t, const nlohmann::json& j, FieldValue& out, ReferenceResolver& refs,
                    std::string& label, std::string& error);

// Small readers shared with object entries; false with a message.
bool readFloat(const nlohmann::json& j, float& out); // finite, in float range
bool readVec3(const nlohmann::json& j, glm::vec3& out, std::string& error);
bool readEuler(const nlohmann::json& j, glm::quat& out, std::string& error); // [x, y, z] degrees
glm::quat eulerDegrees(const glm::vec3& deg);
const char* describeJson(const nlohmann::json& j); // "a number", "text", ...

} // namespace bramble
