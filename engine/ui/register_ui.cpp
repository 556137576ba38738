#include "engine/ui/register_ui.h"

#include "engine/core/type_of.h"
#include "engine/ui/ui_elements.h"

namespace cb {

void registerUiComponents() {
    registerComponent<Image>("Image");
    registerComponent<Text>("Text");
    registerComponent<Button>("Button");
}

}  // namespace cb
