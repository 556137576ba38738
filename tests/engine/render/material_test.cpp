/*
 * Checks materials from the file to the renderer: reading named properties, refusing bad content
 * with a precise reason, and sharing. Material::load resolves a path in the data folder and hands
 * out one shared object per file, while fromJson builds a material from parsed JSON alone. Both
 * return null and fill the error string on failure. Properties can be reached by name or by id,
 * and a renderer keeps the shared material until material() is called on it, which gives it a copy
 * of its own.
 */
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/material.h"
#include "tests/engine/render/render_fixture.h"

namespace cb::test {

using MaterialTest = RenderTest;

TEST_F(MaterialTest, LoadsNamedPropertiesFromItsFile) {
    std::string error;
    auto m = Material::load("materials/Shared.json", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, "Shared");
    EXPECT_EQ(m->path, "materials/Shared.json");
    EXPECT_EQ(m->shader, "Water");
    for (const char* p : {"_Glossiness", "_Color", "_MainTex"}) EXPECT_TRUE(m->hasProperty(p)) << p;
    EXPECT_FALSE(m->hasProperty("_Rotation"));
    EXPECT_FLOAT_EQ(m->getFloat("_Glossiness"), 0.25f);
    // color() is a shortcut for the _Color property.
    EXPECT_EQ(m->color(), (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(m->getTextureOffset("_MainTex"), Vec2(0.5f, 0));
    EXPECT_EQ(m->getTextureScale("_MainTex"), Vec2(2, 2));
    EXPECT_EQ(m->getTexturePath("_MainTex"), "materials/ripple.png");

    // What a material lacks reads as nothing; setting it adds it.
    EXPECT_EQ(m->getFloat("_Rotation"), 0.0f);
    EXPECT_EQ(m->getColor("_Tint"), (Color{0, 0, 0, 0}));
    EXPECT_EQ(m->getTextureScale("_Detail"), Vec2(1, 1));
    m->setFloat("_Rotation", 12.5f);
    EXPECT_TRUE(m->hasProperty("_Rotation"));
    EXPECT_FLOAT_EQ(m->getFloat("_Rotation"), 12.5f);

    // A property keeps its kind: the wrong setter is refused and reported.
    m->setFloat("_MainTex", 3);
    EXPECT_TRUE(Log::contains("material 'materials/Shared.json': property '_MainTex' is a texture, not a float",
                              LogLevel::Error));
    // The refused call left the texture's values alone, and reading a texture as a float gives the
    // same 0 as a missing property.
    EXPECT_EQ(m->getTextureOffset("_MainTex"), Vec2(0.5f, 0));
    EXPECT_EQ(m->getFloat("_MainTex"), 0.0f);
}

// An id belongs to the name and not to one material, so it can be looked up before any material
// has the property and then used in place of the string.
TEST_F(MaterialTest, PropertiesByIdAreTheSameAsByName) {
    std::string error;
    auto m = Material::load("materials/Shared.json", error);
    ASSERT_TRUE(m) << error;
    const Material::PropertyId tex = Material::propertyId("_MainTex");
    EXPECT_EQ(tex, Material::propertyId(std::string("_MainTex"))) << "one id per name";
    EXPECT_NE(tex, Material::propertyId("_Glossiness"));
    EXPECT_EQ(m->getTextureOffset(tex), Vec2(0.5f, 0)) << "a property read from the file has its id";
    m->setTextureOffset(tex, Vec2(0.25f, 1));
    EXPECT_EQ(m->getTextureOffset("_MainTex"), Vec2(0.25f, 1));

    // No material has this name yet, but it already gets an id, and the first set through that id
    // creates the property as a float.
    const Material::PropertyId spin = Material::propertyId("_SpinById");
    m->setFloat(spin, 4);
    EXPECT_FLOAT_EQ(m->getFloat("_SpinById"), 4) << "setting by id adds the property under its name";
    // The kind fixed by the first set holds for access by id too, so this call is refused and the
    // 4 stays.
    m->setColor(spin, Color{1, 1, 1, 1});
    EXPECT_TRUE(Log::contains("property '_SpinById' is a float, not a colour", LogLevel::Error));
    EXPECT_FLOAT_EQ(m->getFloat(spin), 4);
    // A default-made id has the value 0, which belongs to no property, so the call is reported and
    // adds nothing.
    m->setFloat(Material::PropertyId{}, 1);
    EXPECT_TRUE(Log::contains("no property has id 0", LogLevel::Error));
}

TEST_F(MaterialTest, RenderersNamingOneFileShareOneMaterial) {
    loadFixture("render_materials");
    auto* a = find<MeshRenderer>("PondA");
    auto* b = find<MeshRenderer>("PondB");
    ASSERT_EQ(b->materials.size(), 2u);
    EXPECT_EQ(b->materials[1]->name, "Plain");
    // Compares pointers, not contents. sharedMaterial() is the first entry of the list, so the
    // second material on PondB plays no part.
    ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial());
    std::string error;
    // Loading the path again gives the object the renderers already hold, so a change through any
    // of them is seen by all.
    EXPECT_EQ(Material::load("materials/Shared.json", error), a->sharedMaterial());

    // The water scrolls by moving the shared offset once per frame.
    a->sharedMaterial()->setTextureOffset("_MainTex", {0.75f, 0.1f});
    EXPECT_EQ(b->sharedMaterial()->getTextureOffset("_MainTex"), Vec2(0.75f, 0.1f));

    // A renderer's own copy leaves the shared one alone, and stays its own.
    Material& own = a->material();
    own.setColor({1, 0, 0, 1});
    EXPECT_EQ(&a->material(), &own);
    EXPECT_EQ(own.getTextureOffset("_MainTex"), Vec2(0.75f, 0.1f)) << "copied with the current values";
    EXPECT_EQ(b->sharedMaterial()->color(), (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(a->sharedMaterial().get(), &own);

    // A copy of the object shares that copy until it asks for its own.
    GameObject* clone = instantiate(*a->gameObject());
    auto* c = clone->getComponent<MeshRenderer>();
    EXPECT_EQ(c->sharedMaterial().get(), &own);
    c->material().setColor({0, 0, 1, 1});
    EXPECT_EQ(own.color(), (Color{1, 0, 0, 1}));

    // A renderer without materials gets a blank one to colour.
    MeshRenderer* bare = makeBox("bare", {0, 0, 0});
    bare->material().setColor({0.9f, 0.9f, 0.8f, 1});
    ASSERT_EQ(bare->materials.size(), 1u);
    EXPECT_EQ(bare->sharedMaterial()->color(), (Color{0.9f, 0.9f, 0.8f, 1}));
}

TEST_F(MaterialTest, MalformedContentIsRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each entry breaks one rule, and the text is the part of the message that must appear. The
    // duplicate name entry stops at the opening quote, so it doesn't pin which section is named as
    // the first user.
    const Case cases[] = {
        {R"([1, 2])", "expected an object"},
        {R"({"floatz": {}})", "unknown key 'floatz'"},
        {R"({"shader": 3})", "'shader': expected a shader name"},
        {R"({"floats": [1]})", "'floats': expected an object of named properties"},
        {R"({"floats": {"_Rotation": "fast"}})", "'floats': property '_Rotation': expected a number"},
        {R"({"colors": {"_Color": "#GG0000"}})", "'colors': property '_Color': expected a colour"},
        {R"({"colors": {"_Color": [1, 0]}})", "'colors': property '_Color': expected a colour"},
        {R"({"textures": {"_MainTex": "water.png"}})", "'textures': property '_MainTex': expected an object"},
        {R"({"textures": {"_MainTex": {"offset": [0]}}})", "property '_MainTex': 'offset': expected a 2-vector"},
        {R"({"textures": {"_MainTex": {"tiling": [1, 1]}}})", "property '_MainTex': 'tiling': there is no such key"},
        {R"({"floats": {"_X": 1}, "colors": {"_X": [1, 1, 1]}})", "property '_X': the name is already used in '"},
        {R"({"floats": {"": 1}})", "'floats': a property has an empty name"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from an earlier case can't satisfy the check.
        std::string error;
        EXPECT_FALSE(Material::fromJson(nlohmann::json::parse(c.json), error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave: " << error;
    }
}

TEST_F(MaterialTest, FilesThatCannotBeUsedAreRefusedWithTheReason) {
    struct Case {
        const char* path;
        const char* error;
    };
    // Each path trips one check. The absolute path ends in .json, so the missing extension isn't
    // what refuses it, and materials/Shared fails on the extension alone even though Shared.json
    // exists. The last file is valid JSON but names an image that isn't there.
    const Case cases[] = {
        {"materials/Nowhere.json", "cannot read 'materials/Nowhere.json'"},
        {"materials/Shared", "material paths name the .json file"},
        {"/etc/passwd.json", "must be relative to the data folder"},
        {"../data/materials/Road.json", "may not leave the data folder"},
        {"materials/Broken.json", "not valid JSON"},
        {"materials/MissingImage.json", "there is no image 'materials/no_such_image.png'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Material::load(c.path, error)) << c.path;
        // The message must begin its explanation with the path as the caller gave it, followed by
        // the reason checked next.
        EXPECT_NE(error.find(cat("material '", c.path, "' cannot be loaded: ")), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.path << " gave: " << error;
    }
    std::string error;
    EXPECT_TRUE(Material::load("materials/Shared.json", error)) << "a failure leaves nothing behind: " << error;
}

// The error is built up by level: the object path from the root, the component, the field with its
// index, then the material's own message. Index 1 is the second entry, so the good first material
// must not hide the bad one.
TEST_F(MaterialTest, ABadMaterialStopsTheSceneNamingObjectFieldAndFault) {
    std::string error;
    Scene* s = engine().loadSceneFromJson(nlohmann::json::parse(R"({"objects": [{"name": "Lake", "children": [
            {"name": "Surface", "components": [{"type": "MeshRenderer",
                "materials": ["materials/Shared.json", "materials/Broken.json"]}]}]}]})"),
                                          "lake", LoadSceneMode::Additive, error);
    EXPECT_FALSE(s);
    EXPECT_NE(error.find("object 'Lake/Surface': component 'MeshRenderer': field 'materials[1]': material "
                         "'materials/Broken.json' cannot be loaded: materials/Broken.json: not valid JSON"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("line 1"), std::string::npos) << "the parser's position is kept: " << error;
    // The failed load must leave no half-built objects, not even the root that was fine by itself.
    EXPECT_EQ(engine().findByPath("Lake"), nullptr);
}

TEST_F(MaterialTest, TheGamesMaterialsLoad) {
    EngineConfig cfg = defaultConfig();
    cfg.dataDir = repoPath("data");
    // The data folder is part of the engine's configuration, so the engine is restarted to read
    // the game's own data instead of the fixtures.
    restart(cfg);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(repoPath("data/materials"))) {
        // Material paths are relative to the data folder, so the prefix is put back on the bare
        // file name. Every entry in the folder goes through load, so a file there without the
        // .json ending would fail this test.
        const std::string path = "materials/" + entry.path().filename().string();
        std::string error;
        EXPECT_TRUE(Material::load(path, error)) << error;
        ++count;
    }
    // Without a lower bound, an empty folder would pass with nothing checked.
    EXPECT_GE(count, 6);
    std::string error;
    auto sky = Material::load("materials/Sky.json", error);
    auto water = Material::load("materials/Water.json", error);
    ASSERT_TRUE(sky && water) << error;
    EXPECT_TRUE(sky->hasProperty("_Rotation"));
    sky->setFloat("_Rotation", 42);
    EXPECT_FLOAT_EQ(sky->getFloat("_Rotation"), 42);
    // Setting a property of the wrong kind is only logged, so the log is checked as well as the
    // value.
    EXPECT_EQ(Log::count("material", LogLevel::Error), 0u);
    ASSERT_TRUE(water->hasProperty("_MainTex"));
    water->setTextureOffset("_MainTex", {0.01f, 0.02f});
    EXPECT_EQ(water->getTextureOffset("_MainTex"), Vec2(0.01f, 0.02f));
}

}  // namespace cb::test
