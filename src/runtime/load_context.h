#pragma once
// load_context.h: what a field loader may ask of the scene loader while it reads a file.
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "engine/ref.h"

namespace cm {

class GameObject;
class World;
struct TypeInfo;
struct OpInfo;

class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual World& world() = 0;
    // The object with this id in the file being read; null when there is none.
    virtual GameObject* object(std::string_view id) = 0;
    virtual AssetRef asset(std::string_view kind, std::string_view name) = 0;
    virtual TemplateRef find_template(std::string_view name) = 0;
    virtual const TypeInfo* type(std::string_view name) = 0;
    // Records a load error at the current site: file, object id, field and what was expected.
    virtual void fail(std::string_view what) = 0;

    // The field being read, for error messages and for reference sites.
    RefSite site;
    std::string_view field_path;
};

}  // namespace cm
