/*
 * Binds Shadow's two fields to data, requiring a finite offset.
 */
#include "engine/ui/shadow.h"

namespace cb {

void Shadow::fields(FieldVisitor& f) {
    f("effectColor", effectColor);
    f("effectDistance", effectDistance, finite());
}

}  // namespace cb
