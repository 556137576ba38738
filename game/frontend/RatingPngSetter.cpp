/*
 * Sets the rating image to a random fill, not a stored score.
 */
#include "game/frontend/RatingPngSetter.h"

namespace cb {

void RatingPngSetter::OnEnable() {
    if (ratingImage) ratingImage->setFillAmount(Random::range(0.83f, 1.0f));
}

}  // namespace cb
