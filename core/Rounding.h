#pragma once
// The program's rounding lives with the platform layer, where the composition libraries reach it.
#include "platform/Rounding.h"
