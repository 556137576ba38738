#pragma once
// A texture shown as it is, without a sprite (downloaded pictures).
#include <memory>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/texture.h"

namespace cb {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    // Non-empty: shows what the camera with this targetTexture drew (the
    // minimap) instead of `texture`.
    std::string renderTexture;
    Vec4 uvRect{0, 0, 1, 1};  // x, y, width, height of the texture shown, in 0..1
    void fields(FieldVisitor& f) override;
};

}  // namespace cb
