#pragma once
#include "platform/assets/FieldReader.h"
#include "platform/assets/LoadSession.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
#include <vector>

namespace bramble {

// Turns the object entries of one file (a scene, a template) or the fields of a data asset into the
// pre-resolved form. Two passes: the first lays out every object and id, so that the second can
// resolve references anywhere in the file. Stops at the first fault, recorded in the session.
class FileCompiler final : public ReferenceResolver {
  public:
    enum class Kind { Scene, Template, Asset };
    // `root` starts every object path: the scene's, template's or asset's name.
    FileCompiler(LoadSession& session, Kind kind, std::string file, std::string root);

    bool compileObjects(const nlohmann::json& list, CompiledTree& out); // a scene's "objects"
    bool compileRoot(const nlohmann::json& entry, CompiledTree& out);   // a template's "root"
    bool compileAsset(const TypeInfo& type, const nlohmann::json& fields, DataAsset& asset);

    bool object(const std::string& id, int& index, std::string& error) override;
    bool component(const std::string& id, const std::string& type, const FieldType& field, int& object,
                   int& comp, std::string& error) override;
    bool templateRef(const std::string& name, FieldValue& out, std::string& error) override;
    bool asset(const std::string& name, const FieldType& field, FieldValue& out, std::string& error) override;
    bool material(const std::string& name, FieldValue& out, std::string& error) override;
    int layer(const std::string& name) override;

  private:
    struct Entry {
        const nlohmann::json* json;
        int index;
        std::string path;
        bool placement;
    };
    bool declare(const nlohmann::json& e, int parent, const std::string& parentPath, int depth);
    bool fill(const Entry& e);
    bool checkSettings();
    bool readProps(const nlohmann::json& e, CompiledObject& o, const std::string& path);
    bool readFields(const nlohmann::json& fields, const TypeInfo& type, CompiledComponent& c,
                    const std::string& path);
    bool checkKeys(const nlohmann::json& e, std::initializer_list<const char*> keys, const std::string& path,
                   const char* what);
    int findChild(int from, std::string_view path) const;
    bool fail(const std::string& path, const std::string& field, std::string message);

    LoadSession& s_;
    Kind kind_;
    std::string file_, root_;
    CompiledTree* tree_ = nullptr;
    std::map<std::string, int, std::less<>> ids_;
    std::vector<Entry> entries_;
};

} // namespace bramble
