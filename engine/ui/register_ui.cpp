/*
 * Registers the UI component types by name and installs the loaders that turn a path into a
 * Texture or Sprite, each forwarding to that type's static load.
 */
#include "engine/ui/register_ui.h"

#include "engine/core/type_of.h"
#include "engine/ui/ui_elements.h"

namespace cb {

void registerUiComponents() {
    registerComponent<Canvas>("Canvas");
    registerComponent<RectTransform>("RectTransform");
    registerComponent<Image>("Image");
    registerComponent<RawImage>("RawImage");
    registerComponent<Text>("Text");
    registerComponent<Icon>("Icon");
    registerComponent<Shadow>("Shadow");
    registerComponent<Button>("Button");
    registerComponent<Toggle>("Toggle");
    registerComponent<Slider>("Slider");
    registerComponent<InputField>("InputField");
    // Loaders are per asset kind, not per engine: the cache is the engine's.
    setAssetLoader<Texture>([](const std::string& path, std::string& error) { return Texture::load(path, error); });
    // The path may name an image file or a sprite file; Sprite::load takes both.
    setAssetLoader<Sprite>([](const std::string& path, std::string& error) { return Sprite::load(path, error); });
}

}  // namespace cb
