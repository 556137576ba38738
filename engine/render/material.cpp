/*
 * Keeps a material's properties in a flat vector searched front to back, beside a process-wide
 * table that turns names into small ids. Reads fall back to defaults, while writes go through
 * findOrAdd, which refuses a change of kind and adds what is missing. A material on disk is asked
 * for with load, which goes to the engine's asset cache; loadFile checks the path, has fromJson
 * build the properties, then checks that the textures they name exist. A failure comes back as
 * null with a message in `error`, and the half-built material is dropped.
 */
#include "engine/render/material.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/json_file.h"
#include "engine/core/json_values.h"
#include "engine/core/log.h"
#include "engine/render/procedural_textures.h"

namespace cb {
namespace fs = std::filesystem;

namespace {

// Each phrase carries its article because findOrAdd puts it straight into a sentence: "is a
// texture, not a float".
const char* kindName(Material::PropertyKind k) {
    switch (k) {
        case Material::PropertyKind::Float: return "a float";
        case Material::PropertyKind::Color: return "a colour";
        case Material::PropertyKind::Texture: return "a texture";
    }
    return "?";
}

// The reverse of the section-to-kind choice in fromJson. The two must agree, or a duplicate-name
// error would point at the wrong section.
const char* sectionName(Material::PropertyKind k) {
    switch (k) {
        case Material::PropertyKind::Float: return "floats";
        case Material::PropertyKind::Color: return "colors";
        case Material::PropertyKind::Texture: return "textures";
    }
    return "?";
}

// Fills only the keys present, so a texture without "scale" keeps its default of 1, 1. An unknown
// key is an error, so a misspelt one is not silently ignored. On failure `t` may already hold some
// of the values; fromJson discards it.
bool readTexture(const Json& j, Material::Texture& t, std::string& error) {
    if (!j.is_object()) {
        error = cat("expected an object with \"path\", \"offset\" and \"scale\", got ", describe(j));
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        std::string err;
        bool ok = true;
        if (key == "path") ok = readValue(ValueKind::String, *it, &t.path, err);
        else if (key == "offset") ok = readValue(ValueKind::Vec2, *it, &t.offset, err);
        else if (key == "scale") ok = readValue(ValueKind::Vec2, *it, &t.scale, err);
        else err = "there is no such key (expected path, offset, scale)", ok = false;
        if (!ok) {
            error = cat("'", key, "': ", err);
            return false;
        }
    }
    return true;
}

// Paths name a file inside the data folder; anything reaching outside it is
// refused rather than read.
bool checkDataPath(const std::string& path, const char* what, std::string& error) {
    const fs::path p(path);
    if (path.empty() || p.is_absolute()) {
        error = cat("the ", what, " path '", path, "' must be relative to the data folder");
        return false;
    }
    // Whole path components are compared, so 'textures/a..b.png' passes while 'textures/../x.png'
    // is refused, even though the latter would still end inside the folder.
    for (const auto& part : p)
        if (part == "..") {
            error = cat("the ", what, " path '", path, "' may not leave the data folder");
            return false;
        }
    return true;
}

}  // namespace

namespace {
// The two containers mirror each other: ids maps a name to its number and names[number] gives the
// name back. Entries are only added, which keeps ids handed out earlier valid. std::less<> allows
// lookup by string_view without building a string.
struct PropertyNames {
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::string> names{""};  // by id; 0 is no property
};
// A function-local static is built on first use, so an id requested while another source file's
// globals are being initialised still finds the table ready.
PropertyNames& propertyNames() {
    static PropertyNames n;
    return n;
}
}  // namespace

Material::PropertyId Material::propertyId(std::string_view name) {
    PropertyNames& n = propertyNames();
    if (auto it = n.ids.find(name); it != n.ids.end()) return PropertyId{it->second};
    // The size before the append is the new entry's index. The first name registered gets 1, since
    // the empty string already fills slot 0.
    const int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return PropertyId{id};
}

// Searching by name does not register it, so asking about a property that does not exist leaves
// the id table as it was.
const Material::Property* Material::find(std::string_view property) const {
    for (const Property& p : properties_)
        if (p.name == property) return &p;
    return nullptr;
}

const Material::Property* Material::find(PropertyId property) const {
    for (const Property& p : properties_)
        if (p.id == property) return &p;
    return nullptr;
}

// Returns the property to write to, or null when the kind differs or the id was not handed out.
// The pointer leads into properties_, so adding another property may invalidate it; the setters
// use it at once and do not keep it.
Material::Property* Material::findOrAdd(PropertyId property, PropertyKind kind) {
    for (Property& p : properties_) {
        if (p.id != property) continue;
        if (p.kind == kind) return &p;
        Log::error(cat("material '", path.empty() ? name : path, "': property '", p.name, "' is ",
                       kindName(p.kind), ", not ", kindName(kind), "; the value is not set"));
        return nullptr;
    }
    const std::vector<std::string>& names = propertyNames().names;
    // A default-constructed id has value 0 and stops here, as does a number past the table. With
    // two names registered the table holds three entries, so only 1 and 2 pass.
    if (property.value <= 0 || static_cast<std::size_t>(property.value) >= names.size()) {
        Log::error(cat("material '", path.empty() ? name : path, "': no property has id ", property.value));
        return nullptr;
    }
    Property& p = properties_.emplace_back();
    p.name = names[static_cast<std::size_t>(property.value)];
    p.id = property;
    p.kind = kind;
    return &p;
}

bool Material::hasProperty(std::string_view property) const { return find(property) != nullptr; }

// The kind is tested as well as the presence, so asking for a colour as a float gives the same 0
// as a missing property, and nothing is logged.
float Material::getFloat(std::string_view property) const {
    const Property* p = find(property);
    return p && p->kind == PropertyKind::Float ? p->number : 0.0f;
}

// Registers the name if it is new, even when findOrAdd then refuses the value. Callers that set a
// property often can keep the id and skip this lookup.
void Material::setFloat(std::string_view property, float value) { setFloat(propertyId(property), value); }

float Material::getFloat(PropertyId property) const {
    const Property* p = find(property);
    return p && p->kind == PropertyKind::Float ? p->number : 0.0f;
}

void Material::setFloat(PropertyId property, float value) {
    if (Property* p = findOrAdd(property, PropertyKind::Float)) p->number = value;
}

Color Material::getColor(std::string_view property) const {
    const Property* p = find(property);
    return p && p->kind == PropertyKind::Color ? p->color : Color{0, 0, 0, 0};
}

void Material::setColor(std::string_view property, const Color& value) { setColor(propertyId(property), value); }

Color Material::getColor(PropertyId property) const {
    const Property* p = find(property);
    return p && p->kind == PropertyKind::Color ? p->color : Color{0, 0, 0, 0};
}

void Material::setColor(PropertyId property, const Color& value) {
    if (Property* p = findOrAdd(property, PropertyKind::Color)) p->color = value;
}

Vec2 Material::getTextureOffset(std::string_view property) const {
    const Property* p = find(property);
    return p && p->kind == PropertyKind::Texture ? p->texture.offset : Vec2(0, 0);
}

void Material::setTextureOffset(std::string_view property, const Vec2& offset) {
    setTextureOffset(propertyId(property), offset);
}

Vec2 Material::getTextureOffset(PropertyId property) const {
    const Property* p = find(property);
    return p && p->kind == PropertyKind::Texture ? p->texture.offset : Vec2(0, 0);
}

// When this adds the property, it starts with an empty texture path and a scale of 1, 1.
void Material::setTextureOffset(PropertyId property, const Vec2& offset) {
    if (Property* p = findOrAdd(property, PropertyKind::Texture)) p->texture.offset = offset;
}

Vec2 Material::getTextureScale(std::string_view property) const {
    const Property* p = find(property);
    return p && p->kind == PropertyKind::Texture ? p->texture.scale : Vec2(1, 1);
}

void Material::setTextureScale(std::string_view property, const Vec2& scale) {
    if (Property* p = findOrAdd(propertyId(property), PropertyKind::Texture)) p->texture.scale = scale;
}

std::string Material::getTexturePath(std::string_view property) const {
    const Property* p = find(property);
    return p && p->kind == PropertyKind::Texture ? p->texture.path : std::string();
}

// The property vector is copied by value, so later changes to either material do not reach the
// other.
std::shared_ptr<Material> Material::clone() const { return std::make_shared<Material>(*this); }

// Strict by design of its checks: the first unknown key, wrong type or repeated name ends the
// parse with null. An empty object is valid and gives a material with the default shader and no
// properties.
std::shared_ptr<Material> Material::fromJson(const Json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = cat("expected an object with \"shader\", \"floats\", \"colors\" and \"textures\", got ", describe(doc));
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    // The JSON library's default object type iterates its keys in sorted order, so colors come
    // first, then floats, shader and textures, whatever order the text has. properties_ is filled
    // in that order too.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& section = it.key();
        if (section == "shader") {
            if (!it->is_string() || it->get<std::string>().empty()) {
                error = cat("'shader': expected a shader name, got ", describe(*it));
                return nullptr;
            }
            m->shader = it->get<std::string>();
            continue;
        }
        PropertyKind kind;
        if (section == "floats") kind = PropertyKind::Float;
        else if (section == "colors") kind = PropertyKind::Color;
        else if (section == "textures") kind = PropertyKind::Texture;
        else {
            error = cat("unknown key '", section, "' (expected shader, floats, colors, textures)");
            return nullptr;
        }
        if (!it->is_object()) {
            error = cat("'", section, "': expected an object of named properties, got ", describe(*it));
            return nullptr;
        }
        for (auto p = it->begin(); p != it->end(); ++p) {
            const std::string where = cat("'", section, "': property '", p.key(), "'");
            if (p.key().empty()) {
                error = cat("'", section, "': a property has an empty name");
                return nullptr;
            }
            // Catches a name shared between sections. With "_Tint" under both "colors" and
            // "floats", the colour is read first, so the error is raised at the float and names
            // 'colors'.
            if (const Property* other = m->find(p.key())) {
                error = cat(where, ": the name is already used in '", sectionName(other->kind), "'");
                return nullptr;
            }
            // Built here and appended only once its value has been read. findOrAdd is not needed,
            // since the check above has ruled out an existing property of that name.
            Property prop;
            prop.name = p.key();
            prop.id = propertyId(prop.name);
            prop.kind = kind;
            std::string err;
            bool ok = true;
            switch (kind) {
                case PropertyKind::Float: ok = readValue(ValueKind::Float, *p, &prop.number, err); break;
                case PropertyKind::Color: ok = readValue(ValueKind::Color, *p, &prop.color, err); break;
                case PropertyKind::Texture: ok = readTexture(*p, prop.texture, err); break;
            }
            if (!ok) {
                error = cat(where, ": ", err);
                return nullptr;
            }
            m->properties_.push_back(std::move(prop));
        }
    }
    return m;
}

// The path is checked before the disk is touched, and the textures after parsing, so a material
// that is returned had its image files present at that moment.
std::shared_ptr<Material> Material::loadFile(const std::string& path, std::string& error) {
    if (!checkDataPath(path, "material", error)) return nullptr;
    if (fs::path(path).extension() != ".json") {
        // One spelling per material keeps the cache from holding two copies
        // of the same file that would then drift apart.
        error = cat("material paths name the .json file, as in 'materials/Water.json', not '", path, "'");
        return nullptr;
    }
    // With no engine running, the folder is "data" under the working directory, so a material can
    // be read without one.
    const fs::path dataDir = Engine::exists() ? fs::path(Engine::current().config().dataDir) : fs::path("data");
    const fs::path file = dataDir / path;
    // The error_code overload returns false instead of throwing when the lookup fails, so that
    // case ends in `error` like the others.
    std::error_code statError;
    if (!fs::is_regular_file(file, statError)) {
        error = cat("cannot read '", path, "' in the data folder");
        return nullptr;
    }
    Json doc;
    if (!readJsonFile(file, path, doc, error)) return nullptr;
    auto m = fromJson(doc, error);
    if (!m) return nullptr;
    for (const Property& p : m->properties_) {
        if (p.kind != PropertyKind::Texture || p.texture.path.empty()) continue;
        // Tested before the file checks because these names are painted by code and have no file
        // in the data folder.
        if (isProceduralTexture(p.texture.path)) {
            if (proceduralTextureExists(p.texture.path)) continue;
            error = cat("'textures': property '", p.name, "': there is no procedural texture '", p.texture.path,
                        "' (asphalt, paving, facade, grass, water)");
            return nullptr;
        }
        std::string err;
        if (!checkDataPath(p.texture.path, "texture", err)) {
            error = cat("'textures': property '", p.name, "': ", err);
            return nullptr;
        }
        std::error_code ec;
        if (!fs::is_regular_file(dataDir / p.texture.path, ec)) {
            error = cat("'textures': property '", p.name, "': there is no image '", p.texture.path,
                        "' in the data folder");
            return nullptr;
        }
    }
    // fromJson knows nothing of the file, so both are filled in here: 'materials/Water.json' gives
    // the name 'Water'.
    m->name = fs::path(path).stem().string();
    m->path = path;
    return m;
}

// Goes to the current engine without the exists() test that loadFile makes, so an engine must be
// up. `error` is written only on failure and keeps its old text otherwise.
std::shared_ptr<Material> Material::load(const std::string& path, std::string& error) {
    std::string err;
    auto m = Engine::current().assets().get<Material>(path, err);
    if (!m) error = cat("material '", path, "' cannot be loaded: ", err);
    return m;
}

}  // namespace cb
