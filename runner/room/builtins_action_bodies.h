// The action builtins kept apart from their registration: the drawing, particle, window and
// shell actions.
#pragma once
#include "code/builtin_call.h"

// Runs the body of the named builtin of another family on these arguments, as its script call
// would; its result when a real, else 0 (also when no such builtin is registered).
double Action_Forward(const char* name, CInstance* self, ScriptValue* args, int count);

// The action particle system and its 16 type and 16 emitter slots back to -1 (nothing freed).
void ActionParticles_Reset();

BUILTIN_BODY(F_ActionDrawVariable);
BUILTIN_BODY(F_ActionDrawScore);
BUILTIN_BODY(F_ActionDrawLife);
BUILTIN_BODY(F_ActionDrawLifeImages);
BUILTIN_BODY(F_ActionDrawHealth);
BUILTIN_BODY(F_ActionHighscoreShow);
BUILTIN_BODY(F_ActionPartsystCreate);
BUILTIN_BODY(F_ActionPartsystDestroy);
BUILTIN_BODY(F_ActionPartsystClear);
BUILTIN_BODY(F_ActionParttypeCreateOld);
BUILTIN_BODY(F_ActionParttypeCreate);
BUILTIN_BODY(F_ActionParttypeColour);
BUILTIN_BODY(F_ActionParttypeLife);
BUILTIN_BODY(F_ActionParttypeSpeed);
BUILTIN_BODY(F_ActionParttypeGravity);
BUILTIN_BODY(F_ActionParttypeSecondary);
BUILTIN_BODY(F_ActionPartemitCreate);
BUILTIN_BODY(F_ActionPartemitDestroy);
BUILTIN_BODY(F_ActionPartemitBurst);
BUILTIN_BODY(F_ActionPartemitStream);
BUILTIN_BODY(F_ActionWebpage);
BUILTIN_BODY(F_ActionDrawSprite);
BUILTIN_BODY(F_ActionDrawBackground);
BUILTIN_BODY(F_ActionDrawText);
BUILTIN_BODY(F_ActionDrawTextTransformed);
BUILTIN_BODY(F_ActionDrawRectangle);
BUILTIN_BODY(F_ActionDrawGradientHor);
BUILTIN_BODY(F_ActionDrawGradientVert);
BUILTIN_BODY(F_ActionDrawEllipse);
BUILTIN_BODY(F_ActionDrawEllipseGradient);
BUILTIN_BODY(F_ActionDrawLine);
BUILTIN_BODY(F_ActionDrawArrow);
BUILTIN_BODY(F_ActionColour);
BUILTIN_BODY(F_ActionFont);
BUILTIN_BODY(F_ActionFullscreen);
BUILTIN_BODY(F_ActionSnapshot);
BUILTIN_BODY(F_ActionEffect);
