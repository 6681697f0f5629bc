// Script builtins that drive the calling instance's skeleton pose and draw skeleton sprites.
#pragma once

void InitSkeletonFunctions();
