#pragma once
// A material: named float, colour and texture properties that drawing reads.
// Materials are shared assets: every renderer naming the same file holds the
// same Material, so the water's scrolling offset or the sky's turn set once
// shows on all of them. Renderer::material() gives one renderer its own copy.
//
// File form (data/materials/<Name>.json):
//   { "shader": "Standard",
//     "floats":   { "_Rotation": 0 },
//     "colors":   { "_Color": "#FFFFFF" },
//     "textures": { "_MainTex": { "path": "textures/water.png", "offset": [0, 0], "scale": [1, 1] } } }
// Every key is optional; a property name may appear in one section only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/assets.h"
#include "engine/core/math.h"

namespace cb {

class Material final : public Asset {
public:
    static constexpr const char* kAssetKind = "material";

    enum class PropertyKind { Float, Color, Texture };
    struct Texture {
        std::string path;  // image under data/, empty when none is assigned yet
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };
    // A property name as a number: code that sets a property every frame finds
    // it by comparing numbers instead of strings. The same name gives the
    // same id for the life of the program.
    struct PropertyId {
        int value = 0;
        bool operator==(const PropertyId&) const = default;
    };
    static PropertyId propertyId(std::string_view name);

    struct Property {
        std::string name;
        PropertyId id;
        PropertyKind kind = PropertyKind::Float;
        float number = 0;
        Color color{0, 0, 0, 0};
        Texture texture;
    };

    std::string name;               // the file's name without folder and extension
    std::string shader = "Standard";

    bool hasProperty(std::string_view property) const;
    // Reading a property the material lacks gives 0, clear black, offset 0 and
    // scale 1. Setting one it lacks adds it; setting one of another kind is
    // refused with a logged error, so a typo cannot turn a texture into a number.
    float getFloat(std::string_view property) const;
    void setFloat(std::string_view property, float value);
    Color getColor(std::string_view property) const;
    void setColor(std::string_view property, const Color& value);
    // The main colour, "_Color".
    Color color() const { return getColor("_Color"); }
    void setColor(const Color& value) { setColor("_Color", value); }
    Vec2 getTextureOffset(std::string_view property) const;
    void setTextureOffset(std::string_view property, const Vec2& offset);
    Vec2 getTextureScale(std::string_view property) const;
    void setTextureScale(std::string_view property, const Vec2& scale);
    std::string getTexturePath(std::string_view property) const;
    // The same, by id.
    float getFloat(PropertyId property) const;
    void setFloat(PropertyId property, float value);
    Color getColor(PropertyId property) const;
    void setColor(PropertyId property, const Color& value);
    Vec2 getTextureOffset(PropertyId property) const;
    void setTextureOffset(PropertyId property, const Vec2& offset);
    const std::vector<Property>& properties() const { return properties_; }

    // A separate material with the same properties (and the same path, so a
    // dump still names the file it came from).
    std::shared_ptr<Material> clone() const;

    // Builds a material from its JSON form; null with `error` saying what is wrong.
    static std::shared_ptr<Material> fromJson(const nlohmann::json& doc, std::string& error);
    // Reads `path` (relative to the data folder, "materials/Water.json"); the asset loader.
    static std::shared_ptr<Material> loadFile(const std::string& path, std::string& error);
    // The shared material at `path` from the current engine's asset cache.
    static std::shared_ptr<Material> load(const std::string& path, std::string& error);

private:
    const Property* find(std::string_view property) const;
    const Property* find(PropertyId property) const;
    Property* findOrAdd(PropertyId property, PropertyKind kind);
    std::vector<Property> properties_;
};

}  // namespace cb
