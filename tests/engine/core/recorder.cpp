/*
 * Holds the one journal all recorders share and registers the test components under the names
 * scene data uses.
 */
#include "tests/engine/core/recorder.h"

#include "engine/core/type_of.h"
#include "engine/ui/register_ui.h"

namespace cb::test {

Journal& journal() {
    static Journal j;
    return j;
}

void registerTestComponents() {
    registerComponent<Recorder>("Recorder");
    registerComponent<Linker>("Linker");
    registerUiComponents();
}

}  // namespace cb::test
