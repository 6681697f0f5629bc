// The drawing of background resources, as the background members of the drawing hooks.
#pragma once

void BackgroundDraw_InstallHooks();
