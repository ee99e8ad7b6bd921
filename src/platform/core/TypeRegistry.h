#pragma once
#include "platform/core/Settings.h"

#include <map>

namespace bramble {

// A class that files may name: a component type or a data-asset type, with its declared settings.
struct TypeInfo {
    std::string name;
    bool isAsset = false;
    std::vector<FieldInfo> fields;
    std::vector<SettingCheck> checks; // limits across fields, run on every loaded copy
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::shared_ptr<DataAsset>()> createAsset;
    std::function<void*(Component*)> componentSelf; // the declaring class's object inside a Component
    std::function<void*(DataAsset*)> assetSelf;
    const FieldInfo* field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class T>
concept DeclaresSettings = requires(Settings<T>& s) {
    T::declareSettings(s);
};

// Every class that scene, template and data files may name. Modules register their classes once at
// start-up (see registerPlatformTypes and registerGameTypes).
class TypeRegistry {
  public:
    static TypeRegistry& global();

    template <class T> void registerComponent(std::string name) {
        TypeInfo info;
        info.name = std::move(name);
        info.createComponent = [] { return std::make_unique<T>(); };
        info.componentSelf = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        declare<T>(info);
        put(std::move(info));
    }

    template <class T> void registerAsset(std::string name) {
        TypeInfo info;
        info.name = std::move(name);
        info.isAsset = true;
        info.createAsset = [] { return std::make_shared<T>(); };
        info.assetSelf = [](DataAsset* a) -> void* { return dynamic_cast<T*>(a); };
        declare<T>(info);
        put(std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const std::map<std::string, TypeInfo, std::less<>>& all() const { return types_; }

  private:
    // The settings T declares; none if it declares none.
    template <class T> static void declare(TypeInfo& info) {
        if constexpr (DeclaresSettings<T>) {
            Settings<T> s;
            T::declareSettings(s);
            info.fields = std::move(s.fields());
            info.checks = std::move(s.checks());
        }
    }
    void put(TypeInfo info) { types_[info.name] = std::move(info); }
    std::map<std::string, TypeInfo, std::less<>> types_;
};

// Names a component class for files and logs. Put inside the class body.
#define BRAMBLE_COMPONENT(Name)                                                                              \
  public:                                                                                                    \
    const char* typeName() const override {                                                                  \
        return #Name;                                                                                        \
    }

} // namespace bramble
