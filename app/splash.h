// The welcome box: shown when the frame first opens and from "About Vantor
// Templates Demo". Runs on the caller's thread and returns when the user
// closes it; there is no timer.
#pragma once

#include "platform/runtime/window.h"

const rt::WindowDef& SplashDef();
void SPLASH();
