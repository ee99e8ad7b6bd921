#include "platform/assets/LoadSession.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/FileCompiler.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bramble {

using nlohmann::json;

namespace {
constexpr int formatVersion = 1;
constexpr int maxFileDepth = 32; // templates placing templates placing ...

// A name another file gives a template or a data asset (`what`); false, failing the load, if it can't
// be one.
bool checkName(LoadSession& s, std::string_view name, const std::string& what) {
    if (validAssetName(name)) return true;
    s.fail("", "", "", "\"" + std::string(name) + "\" is not a valid " + what + " name");
    return false;
}

// Reads <folder>/<name>.json, the file of the template or data asset (`what`) `name`; `file` is what
// messages call it. False, failing the load, when it is missing, nested too deep or bad.
bool readNamed(LoadSession& s, std::string_view name, const std::string& folder, const std::string& what,
               std::string& file, json& doc) {
    std::string path = s.db.assetDir() + "/" + folder + "/" + std::string(name) + ".json";
    file = folder + "/" + std::string(name) + ".json";
    if (!std::filesystem::is_regular_file(path)) {
        s.fail(file, "", "", "no " + what + " named \"" + std::string(name) + "\"");
        return false;
    }
    if (s.depth >= maxFileDepth) {
        s.fail(file, "", "", what + "s nest more than 32 files deep");
        return false;
    }
    return s.readFile(path, file, doc);
}
} // namespace

// Joins the parts that aren't empty with ": ", so file "templates/a.json", field "root" and
// message "m" give "templates/a.json: root: m". With neededBy holding x and y, " (needed by x,
// needed by y)" follows.
std::string LoadError::text() const {
    std::string t = file;
    for (auto* part : {&path, &field})
        if (!part->empty()) t += (t.empty() ? "" : ": ") + *part;
    t += (t.empty() ? "" : ": ") + message;
    for (size_t i = 0; i < neededBy.size(); ++i)
        t += (i == 0 ? " (needed by " : ", needed by ") + neededBy[i];
    if (!neededBy.empty()) t += ")";
    return t;
}

bool validAssetName(std::string_view name) {
    // Names become paths below the asset folder: no way out of it, and nothing a shell or OS treats
    // specially.
    if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
    size_t start = 0;
    // Checks each piece between slashes. For "a/b" the pieces are "a" and "b"; the last one sets
    // start to 4, past the size of 3, which ends the loop. "a//b" has an empty piece and is
    // refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        auto part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // count as control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':' || c == 0x7f) return false;
    return true;
}

// Defined here because the header only declares Component, and destroying the unique_ptrs in
// `samples` needs the full type.
LoadSession::~LoadSession() = default;

void LoadSession::fail(std::string file, std::string path, std::string field, std::string message) {
    if (error) return; // the first fault is the one reported
    error = LoadError{std::move(file), std::move(path), std::move(field), std::move(message), {}};
}

std::string LoadSession::displayName(const std::string& path) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Compares the paths as text, without touching the disk. A path outside the asset folder comes
    // out starting with ".." and is returned unchanged.
    auto rel = fs::path(path).lexically_relative(fs::path(db.assetDir()));
    if (!rel.empty() && !db.assetDir().empty() && *rel.begin() != "..") return rel.generic_string();
    return path;
}

bool LoadSession::parse(std::string_view text, const std::string& file, json& out) {
    try {
        out = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        std::string what = e.what();
        // The library's messages open with a tag such as "[json.exception.parse_error.101] "; only
        // the words after it are kept.
        if (auto at = what.find("] "); what.rfind("[json.exception", 0) == 0 && at != std::string::npos)
            what = what.substr(at + 2);
        fail(file, "", "", what);
        return false;
    }
    if (!out.is_object()) {
        fail(file, "", "", std::string("a file is a JSON object, got ") + describeJson(out));
        return false;
    }
    auto v = out.find("version");
    if (v == out.end()) {
        fail(file, "", "version", "the file has no format version (\"version\": 1)");
        return false;
    }
    // The number must be written as an integer: 1.0 is parsed as a float and is refused here.
    if (!v->is_number_integer() || v->get<int64_t>() < 1) {
        fail(file, "", "version", "the format version is a whole number from 1");
        return false;
    }
    if (v->get<int64_t>() > formatVersion) {
        fail(file, "", "version",
             "format version " + std::to_string(v->get<int64_t>()) + " is newer than this game reads (" +
                 std::to_string(formatVersion) + ")");
        return false;
    }
    return true;
}

bool LoadSession::readFile(const std::string& path, const std::string& file, json& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(file, "", "", "the file can't be read");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file, out);
}

const Component* LoadSession::sample(const TypeInfo& type) {
    // operator[] puts in a null pointer on the first request, which the next line fills. The
    // session keeps ownership, so the returned pointer lasts no longer than the session.
    auto& c = samples[&type];
    if (!c) c = type.createComponent();
    return c.get();
}

std::shared_ptr<FileTemplate> LoadSession::findTemplate(std::string_view name) {
    if (!checkName(*this, name, "template")) return nullptr;
    if (auto it = db.templates_.find(name); it != db.templates_.end()) return it->second;
    if (auto it = templates.find(name); it != templates.end()) return it->second;
    std::string file;
    json doc;
    if (!readNamed(*this, name, "templates", "template", file, doc)) return nullptr;
    auto root = doc.find("root");
    if (root == doc.end()) {
        fail(file, "", "root", "a template file has a \"root\" object");
        return nullptr;
    }
    for (auto& [k, v] : doc.items())
        if (k != "version" && k != "root" && !(k.size() && k[0] == '_')) {
            fail(file, "", k, "unknown key in a template file");
            return nullptr;
        }
    auto t = std::make_shared<FileTemplate>(std::string(name));
    templates.emplace(std::string(name), t);
    ++depth;
    bool ok = FileCompiler(*this, FileCompiler::Kind::Template, file, std::string(name))
                  .compileRoot(*root, t->tree);
    --depth;
    if (!ok) return nullptr;
    t->ready = true;
    return t;
}

std::shared_ptr<DataAsset> LoadSession::findAsset(std::string_view name) {
    if (!checkName(*this, name, "data asset")) return nullptr;
    if (auto it = db.assets_.find(name); it != db.assets_.end()) return it->second;
    if (auto it = assets.find(name); it != assets.end()) return it->second;
    std::string file;
    json doc;
    if (!readNamed(*this, name, "data", "data asset", file, doc)) return nullptr;
    for (auto& [k, v] : doc.items())
        if (k != "version" && k != "type" && k != "fields" && !(k.size() && k[0] == '_')) {
            fail(file, std::string(name), k, "unknown key in a data asset file");
            return nullptr;
        }
    auto type = doc.find("type");
    if (type == doc.end() || !type->is_string()) {
        fail(file, std::string(name), "type", "a data asset names its class (\"type\": \"VineStyle\")");
        return nullptr;
    }
    const TypeInfo* info = db.types().find(type->get<std::string>());
    if (!info || !info->isAsset) {
        fail(file, std::string(name), "type",
             "unknown data asset class \"" + type->get<std::string>() + "\"");
        return nullptr;
    }
    auto a = info->createAsset();
    a->assetName = std::string(name);
    assets.emplace(std::string(name), a);
    assetsLoading.emplace(name);
    bool ok = true;
    if (auto fields = doc.find("fields"); fields != doc.end()) {
        ++depth;
        ok = FileCompiler(*this, FileCompiler::Kind::Asset, file, std::string(name))
                 .compileAsset(*info, *fields, *a);
        --depth;
    }
    assetsLoading.erase(assetsLoading.find(name));
    return ok ? a : nullptr;
}

void LoadSession::commit() {
    if (error) return;
    // Only the shared pointers are copied, so objects already handed out during the load are the
    // same ones the database now holds. An entry of the same name is replaced.
    for (auto& [n, t] : templates)
        db.templates_[n] = t;
    for (auto& [n, a] : assets)
        db.assets_[n] = a;
    templates.clear();
    assets.clear();
}

} // namespace bramble
