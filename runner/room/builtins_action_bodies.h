// The action builtins kept apart from their registration: the drawing, particle, window and
// shell actions.
#pragma once
#include "code/builtin_call.h"

#define ACTION_BODY(name) void name(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args)

// Runs the body of the named builtin of another family on these arguments, as its script call
// would; its result when a real, else 0 (also when no such builtin is registered).
double Action_Forward(const char* name, CInstance* self, ScriptValue* args, int count);

// The action particle system and its 16 type and 16 emitter slots back to -1 (nothing freed).
void ActionParticles_Reset();

ACTION_BODY(F_ActionDrawVariable);
ACTION_BODY(F_ActionDrawScore);
ACTION_BODY(F_ActionDrawLife);
ACTION_BODY(F_ActionDrawLifeImages);
ACTION_BODY(F_ActionDrawHealth);
ACTION_BODY(F_ActionHighscoreShow);
ACTION_BODY(F_ActionPartsystCreate);
ACTION_BODY(F_ActionPartsystDestroy);
ACTION_BODY(F_ActionPartsystClear);
ACTION_BODY(F_ActionParttypeCreateOld);
ACTION_BODY(F_ActionParttypeCreate);
ACTION_BODY(F_ActionParttypeColour);
ACTION_BODY(F_ActionParttypeLife);
ACTION_BODY(F_ActionParttypeSpeed);
ACTION_BODY(F_ActionParttypeGravity);
ACTION_BODY(F_ActionParttypeSecondary);
ACTION_BODY(F_ActionPartemitCreate);
ACTION_BODY(F_ActionPartemitDestroy);
ACTION_BODY(F_ActionPartemitBurst);
ACTION_BODY(F_ActionPartemitStream);
ACTION_BODY(F_ActionWebpage);
ACTION_BODY(F_ActionDrawSprite);
ACTION_BODY(F_ActionDrawBackground);
ACTION_BODY(F_ActionDrawText);
ACTION_BODY(F_ActionDrawTextTransformed);
ACTION_BODY(F_ActionDrawRectangle);
ACTION_BODY(F_ActionDrawGradientHor);
ACTION_BODY(F_ActionDrawGradientVert);
ACTION_BODY(F_ActionDrawEllipse);
ACTION_BODY(F_ActionDrawEllipseGradient);
ACTION_BODY(F_ActionDrawLine);
ACTION_BODY(F_ActionDrawArrow);
ACTION_BODY(F_ActionColour);
ACTION_BODY(F_ActionFont);
ACTION_BODY(F_ActionFullscreen);
ACTION_BODY(F_ActionSnapshot);
ACTION_BODY(F_ActionEffect);
