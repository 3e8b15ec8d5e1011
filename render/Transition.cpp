/*
 * Takes a transition's opacity from its life phase through the LifePhaseAlpha helper.
 */
#include "render/Transition.h"

#include "render/LifePhaseAlpha.h"

float CTransition::Opacity() const { return LifePhaseAlpha(*this); }
