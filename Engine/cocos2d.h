#pragma once
// Convenience header: the engine's public headers.

#include "base/AutoreleasePool.h"
#include "base/CCConsole.h"
#include "base/CCVector.h"
#include "base/Ref.h"
#include "base/ccTypes.h"
#include "math/Mat4.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "2d/CCNode.h"
